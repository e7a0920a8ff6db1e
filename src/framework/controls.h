// SPDX-License-Identifier: MIT
#pragma once

// The control classes the template builder makes where Qt's own differ from the classic ones.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <functional>

namespace fw {

// A check box with three states in which a click only toggles between checked and unchecked:
// state 2 (Qt::PartiallyChecked) can be set by the program, and a click on it checks the box.
class CCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

// A group box draws only its frame and title; inside, the dialog shows through. Its mask leaves
// the inside out, so that pictures drawn there (a clock's digits every second) do not make it
// paint again.
class CGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // In logical pixels, from the style's layout: it changes with the size, font and style only.
    void UpdateMask();
};

// What an owner-drawn button is to show, handed to its drawing hook.
struct DrawItemState {
    bool selected = false;  // pressed
    bool focus = false;
    bool disabled = false;
};

// A button that draws nothing itself: its owner supplies the drawing (SetDrawItem or a
// subclass overriding DrawItem). A double click reports the second press as doubleClicked()
// and not as a click, as owner-drawn buttons always did; the dialog turns that into
// BN_DOUBLECLICKED.
class COwnerDrawButton : public QAbstractButton {
    Q_OBJECT
public:
    using DrawItemFn = std::function<void(QPainter&, const QRect&, const DrawItemState&)>;

    explicit COwnerDrawButton(QWidget* parent = nullptr);

    void SetDrawItem(DrawItemFn fn);

signals:
    void doubleClicked();

protected:
    // Paints the button into rect (its whole area); the default calls the hook, if any.
    virtual void DrawItem(QPainter& painter, const QRect& rect, const DrawItemState& state);

    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    DrawItemFn m_drawItem;
};

// SS_ICON: the icon at 32 x 32 logical pixels at the control's top-left, scaled without smoothing.
class CIconStatic : public QWidget {
    Q_OBJECT
public:
    explicit CIconStatic(const QIcon& icon, QWidget* parent = nullptr);
    const QIcon& icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

} // namespace fw
