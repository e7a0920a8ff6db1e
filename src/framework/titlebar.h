// SPDX-License-Identifier: MIT
#pragma once

// The title bar a fixed-size window draws itself where the compositor draws none (on Wayland,
// a compositor that offers no decoration manager). Qt's own bar there offers maximize and
// minimize to every window and cuts a narrow dialog's title; this one has the title, whole, and a
// close button, and takes no part in the window's layout: it sits above the client area, which
// keeps every pixel where it was. A drag on it moves the window; a double click does nothing.
// Windows that may change size keep Qt's decoration.

#include <QAbstractButton>
#include <QPoint>
#include <QWidget>

namespace fw {

class TitleBar : public QWidget {
    Q_OBJECT
public:
    // Height in logical pixels; the client area starts this far down.
    static constexpr int kHeight = 18;

    // A bar across the top of window (a top-level widget), following its width, title and
    // activation; withClose adds the close button, which closes the window as its title bar's
    // close would.
    TitleBar(QWidget* window, bool withClose);

    // Where the title is drawn, and the part of it shown (elided only when it cannot fit).
    QRect TitleRect() const;
    QString ShownTitle() const;
    // The close button's place; empty when there is none.
    QRect CloseRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();

    QWidget* m_window;
    QAbstractButton* m_close = nullptr;
};

// Gives window (a fixed-size top level, not yet shown) the program's own title bar when
// drawsOwnTitleBars() says so: the window becomes frameless and the bar is made. Returns how far
// down the client area then starts (TitleBar::kHeight), or 0 when nothing changed. The caller
// makes room: a window of fixed size grows by that much, a window with a layout has it as a top
// contents margin.
int addOwnTitleBar(QWidget* window);

// Where the client area of a window starts: below its own title bar, or at 0, 0.
QPoint clientOrigin(const QWidget* window);

} // namespace fw
