// SPDX-License-Identifier: MIT
#include "framework/application.h"

#include "framework/accessibleitem.h"
#include "framework/datafiles.h"
#include "framework/platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

#include <algorithm>
#include <cmath>
#include <optional>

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
        // Four filled one-pixel strips rather than a pen's outline: at a scale of k each strip
        // covers exactly k device pixels, where a pen's line would straddle two logical pixels.
        // Each strip leaves out the caption's box, as pieces rather than through a clip region:
        // the painter fills plain rectangles much faster than clipped ones.
        const QColor line = option->palette.color(QPalette::WindowText);
        const QRect strips[] = {
            {frame.left(), frame.top(), frame.width(), 1},
            {frame.left(), frame.bottom(), frame.width(), 1},
            {frame.left(), frame.top(), 1, frame.height()},
            {frame.right(), frame.top(), 1, frame.height()},
        };
        for (const QRect& strip : strips) {
            const QRect inBox = strip & option->rect;
            if (!inBox.intersects(label)) {
                painter->fillRect(inBox, line);
                continue;
            }
            for (const QRect& piece : QRegion(inBox) - label)
                painter->fillRect(piece, line);
        }
        drawItemText(painter, label.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                     option->palette, option->state & State_Enabled, box->text, QPalette::WindowText);
        painter->restore();
    }
};

} // namespace

// The desktop's scale as Qt would have applied it: the global factor, times the screen's own
// (QT_SCREEN_SCALE_FACTORS, or else its DPI), times the window system's (a Wayland output's
// scale). prepareApplication() takes the first two out of Qt's hands; they are kept here.
namespace {
qreal s_globalFactor = 1;
bool s_dpiScaling = true;
QByteArray s_savedScaleFactor;
QByteArray s_savedHighDpi;
QHash<QString, int> s_wholeScales;  // by screen name: the scale every window on it is drawn at

// QT_SCREEN_SCALE_FACTORS: "f1;f2" by screen order, or "name=f;..." by name.
std::optional<qreal> screenFactorFromEnvironment(const QScreen* screen, qsizetype index)
{
    const QList<QByteArray> entries = qgetenv("QT_SCREEN_SCALE_FACTORS").split(';');
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& entry = entries[i];
        const qsizetype eq = entry.lastIndexOf('=');
        bool ok = false;
        qreal factor = 0;
        if (eq > 0) {
            if (QString::fromLocal8Bit(entry.left(eq)) != screen->name())
                continue;
            factor = entry.mid(eq + 1).toDouble(&ok);
        } else {
            if (i != index)
                continue;
            factor = entry.toDouble(&ok);
        }
        if (ok && factor > 0)
            return factor;
    }
    return std::nullopt;
}

qreal desktopFactor(const QScreen* screen, qsizetype index)
{
    const QPlatformScreen* platform = screen->handle();
    qreal factor = s_globalFactor * platform->devicePixelRatio();
    if (const auto own = screenFactorFromEnvironment(screen, index))
        return factor * *own;
    if (s_dpiScaling && platform->logicalBaseDpi().first > 0)
        factor *= qreal(platform->logicalDpi().first) / qreal(platform->logicalBaseDpi().first);
    return factor;
}

void applyWholeScales()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens[i];
        const QString name = screen->name();
        auto known = s_wholeScales.constFind(name);
        int whole = known != s_wholeScales.cend() ? *known : forcedScale();
        if (!whole)
            whole = wholeScale(desktopFactor(screen, i));
        s_wholeScales.insert(name, whole);
        // Qt's share of the scale: what the window system does not already do itself.
        const qreal qtFactor = qreal(whole) / screen->handle()->devicePixelRatio();
        if (!qFuzzyCompare(QHighDpiScaling::factor(screen), qtFactor))
            QHighDpiScaling::setScreenFactor(screen, qtFactor);
    }
}

} // namespace

int wholeScale(qreal desktopFactor)
{
    if (!(desktopFactor > 0))
        return 1;
    return std::max(1, static_cast<int>(std::floor(desktopFactor + 0.5)));
}

int forcedScale()
{
    const QByteArray scale = qgetenv("CODEFUSE_SCALE").trimmed();
    return scale == "1" || scale == "2" || scale == "3" ? scale.toInt() : 0;
}

void prepareApplication()
{
    // Qt would apply the global and the DPI factors as they come, fractions included; the
    // program applies the whole number nearest to the product instead (applyWholeScales).
    s_savedScaleFactor = qgetenv("QT_SCALE_FACTOR");
    s_savedHighDpi = qgetenv("QT_ENABLE_HIGHDPI_SCALING");
    bool ok = false;
    const qreal global = s_savedScaleFactor.toDouble(&ok);
    s_globalFactor = ok && global > 0 ? global : 1;
    s_dpiScaling = s_savedHighDpi.isEmpty() || s_savedHighDpi.toInt() > 0;
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void setupApplication()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->property("codefuseSetUp").toBool())
        return;
    app->setProperty("codefuseSetUp", true);
    // Qt has read them: the environment goes back as it was, for anything started from here.
    if (!s_savedHighDpi.isNull())
        qputenv("QT_ENABLE_HIGHDPI_SCALING", s_savedHighDpi);
    else
        qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    if (!s_savedScaleFactor.isNull())
        qputenv("QT_SCALE_FACTOR", s_savedScaleFactor);
    applyWholeScales();
    keepFixedSizeWindowsUnmaximized();
    // A screen plugged in later gets its own whole scale; Qt then also re-applies the screen
    // factors of the environment to every screen, which this undoes.
    QObject::connect(app, &QGuiApplication::screenAdded, app, [] { applyWholeScales(); });
    QApplication::setStyle(new CodefuseStyle);
    // Qt keeps up to 10 MB of drawn pixmaps by default, and every outcome dialog's icons add
    // new ones, so a long run crept up to that. The game's own pictures need well under this.
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);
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
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? programBaseName() : name;
}

QString programBaseName() { return QFileInfo(programPath()).completeBaseName(); }

} // namespace fw
