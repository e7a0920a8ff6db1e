// SPDX-License-Identifier: MIT
#include "framework/application.h"

#include "framework/accessibleitem.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace fw {
namespace {

QColor s_background(192, 192, 192);
QColor s_text(0, 0, 0);

// Fusion draws the same everywhere; two hints bring it nearer the classic controls.
class CodefuseStyle : public QProxyStyle {
public:
    CodefuseStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        switch (hint) {
        case SH_ComboBox_Popup:  // a list dropped below the box, its height from the template
            return 0;
        case SH_UnderlineShortcut:  // mnemonics always shown
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }

    // The classic dialog manager marked the control with the focus from the start; Qt marks it
    // only after the keyboard has moved the focus (State_KeyboardFocusChange). The mark here is
    // the classic one, a dotted line in the text colour around the focused control's text.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameFocusRect || !(option->state & State_HasFocus)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(option->palette.color(QPalette::WindowText), 1);
        pen.setDashPattern({1.0, 1.0});
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    // Fusion marks a focused push button only by tinting its frame; the dotted line goes inside.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus))
            return;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }

    // A group box's caption sits a little in from the left on the frame's top line, which
    // runs through the middle of the text.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox))
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QFontMetrics& fm = option->fontMetrics;
        const QRect r = option->rect;
        switch (sub) {
        case SC_GroupBoxLabel:
            if (box->text.isEmpty())
                return {};
            return {r.left() + 8, r.top(), fm.horizontalAdvance(box->text) + 4, fm.height()};
        case SC_GroupBoxFrame:
            return r.adjusted(0, fm.height() / 2, 0, 0);
        case SC_GroupBoxContents:
            return r.adjusted(1, fm.height(), -1, -1);
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }

    // A group box is a plain line in the text colour with its caption on the top edge. Fusion's
    // own tints the inside, which would show under the board's pictures and break their grey.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // A drop-down list draws its own focus mark, again only after a key; from the start here.
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control == CC_ComboBox && combo && (combo->state & State_HasFocus)) {
            QStyleOptionComboBox marked(*combo);
            marked.state |= State_KeyboardFocusChange;
            QProxyStyle::drawComplexControl(control, &marked, painter, widget);
            return;
        }
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        QRegion clip(option->rect);
        clip -= label;
        painter->setClipRegion(clip);
        painter->setPen(option->palette.color(QPalette::WindowText));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        painter->setClipping(false);
        drawItemText(painter, label.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                     option->palette, option->state & State_Enabled, box->text, QPalette::WindowText);
        painter->restore();
    }
};

} // namespace

void prepareApplication()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    const QByteArray scale = qgetenv("CODEFUSE_SCALE").trimmed();
    if (scale == "1" || scale == "2" || scale == "3") {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        qputenv("QT_SCALE_FACTOR", scale);
    }
}

void setupApplication()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->property("codefuseSetUp").toBool())
        return;
    app->setProperty("codefuseSetUp", true);
    QApplication::setStyle(new CodefuseStyle);
    QApplication::setFont(dialogFont());
    InstallAccessibleItems();
}

QFont dialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

void SetDialogBkColor(const QColor& background, const QColor& text)
{
    s_background = background;
    s_text = text;
}

QColor dialogBkColor() { return s_background; }
QColor dialogTextColor() { return s_text; }

QPalette dialogPalette(QPalette pal)
{
    for (auto role : {QPalette::Window, QPalette::Button})
        pal.setColor(role, dialogBkColor());
    for (auto role : {QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, dialogTextColor());
    return pal;
}

QString applicationName()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty() && !QCoreApplication::arguments().isEmpty())
        name = QFileInfo(QCoreApplication::arguments().constFirst()).completeBaseName();
    return name;
}

} // namespace fw
