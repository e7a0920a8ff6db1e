// SPDX-License-Identifier: MIT
#include "framework/application.h"

#include "framework/dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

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

QString applicationName()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty() && !QCoreApplication::arguments().isEmpty())
        name = QFileInfo(QCoreApplication::arguments().constFirst()).completeBaseName();
    return name;
}

int AfxMessageBox(const QString& text, unsigned flags)
{
    setupApplication();
    QMessageBox box(topmostDialog());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(applicationName());
    box.setText(text);
    box.setFont(dialogFont());

    QPalette pal = box.palette();
    for (auto role : {QPalette::Window, QPalette::Button})
        pal.setColor(role, dialogBkColor());
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, dialogTextColor());
    box.setPalette(pal);

    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }

    struct Choice { QMessageBox::StandardButton button; int id; };
    std::vector<Choice> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(choices.front().button);
    if (choices.size() == 1)
        box.setEscapeButton(choices.front().button);

    const int answer = box.exec();
    for (const Choice& c : choices) {
        if (answer == c.button)
            return c.id;
    }
    return choices.size() == 1 ? choices.front().id : IDCANCEL;
}

} // namespace fw
