// SPDX-License-Identifier: MIT
// The title bar the program draws itself where the compositor draws none, on every fixed-size
// window of the game, at the whole scale the run gives (CODEFUSE_SCALE): the title whole, the
// client area pixel for pixel and place for place as without the bar, a close button that closes
// as the window's own close does and is no stop of the Tab order, a bar a click or double click
// on which changes nothing, and a screen reader's view of it. Drawn offscreen with the choice
// made by hand, as selectDisplay makes it on such a compositor.

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/messagebox.h"
#include "framework/platform.h"
#include "framework/resources.h"
#include "framework/titlebar.h"
#include "ui/aboutdialog.h"
#include "ui/difficultydialog.h"
#include "ui/losedialog.h"
#include "ui/maintemplate.h"
#include "ui/settingsdialog.h"
#include "ui/windialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include <memory>

using namespace fw;

namespace {

const DlgTemplate& windowTemplate(int index)
{
    switch (index) {
    case 0: return mainwnd::MainDialogTemplate();
    case 1: return CDifficultyDialog::DialogTemplate();
    case 2: return CSettingsDialog::DialogTemplate();
    case 3: return CAboutDialog::DialogTemplate();
    case 4: return CWinDialog::DialogTemplate();
    default: return CLoseDialog::DialogTemplate();
    }
}

std::unique_ptr<CDialog> makeWindow(const DlgTemplate& t, bool ownBar)
{
    setDrawsOwnTitleBars(ownBar);
    auto window = std::make_unique<CDialog>(t);
    setDrawsOwnTitleBars(false);
    return window;
}

// The window as shown and active, in device pixels, with a picture drawn on its surface.
QImage shown(CDialog& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    window.DrawPicture(QPoint(40, 30), LoadBitmap(134));
    QImage shot = window.grab().toImage();
    shot.setDevicePixelRatio(1);
    window.hide();
    return shot;
}

TitleBar* barOf(QWidget& window)
{
    return window.findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QAccessibleInterface* childWithRole(QAccessibleInterface* parent, QAccessible::Role role)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i); child && child->role() == role)
            return child;
    return nullptr;
}

} // namespace

class TitleBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        k = std::max(1, qEnvironmentVariableIntValue("CODEFUSE_SCALE"));
    }

    void eachWindowHasItsWholeTitleAboveAnUnchangedClientArea_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const char* name : {"game", "difficulty", "settings", "about", "win", "lose"})
            QTest::newRow(name) << index++;
    }

    void eachWindowHasItsWholeTitleAboveAnUnchangedClientArea()
    {
        QFETCH(int, index);
        const DlgTemplate& t = windowTemplate(index);
        auto plain = makeWindow(t, false);
        auto own = makeWindow(t, true);

        QVERIFY(!barOf(*plain));
        QVERIFY(!(plain->windowFlags() & Qt::FramelessWindowHint));
        TitleBar* bar = barOf(*own);
        QVERIFY(bar);
        QVERIFY(own->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(own->size(), plain->size() + QSize(0, TitleBar::kHeight));
        QCOMPARE(own->minimumSize(), own->maximumSize());
        QCOMPARE(bar->geometry(), QRect(0, 0, own->width(), TitleBar::kHeight));

        // The title whole, with room to spare, at the window's own width.
        QVERIFY(!own->windowTitle().isEmpty());
        QCOMPARE(bar->ShownTitle(), own->windowTitle());
        QVERIFY2(bar->fontMetrics().horizontalAdvance(own->windowTitle()) < bar->TitleRect().width(),
                 qPrintable(own->windowTitle()));
        QVERIFY(bar->TitleRect().right() < bar->CloseRect().left() || bar->CloseRect().isEmpty());

        for (const DlgControl& c : t.controls)
            if (c.id != IDC_STATIC)
                QCOMPARE(own->ControlRect(c.id), plain->ControlRect(c.id));

        const QImage before = shown(*plain);
        const QImage after = shown(*own);
        QVERIFY(!before.isNull() && !after.isNull());
        QCOMPARE(after.size(), before.size() + QSize(0, TitleBar::kHeight * k));
        QCOMPARE(after.copy(QRect(QPoint(0, TitleBar::kHeight * k), before.size())), before);
        // The bar is the bar's colour from its first device row to its last.
        const QRgb barColour = after.pixel(1, 0);
        QVERIFY(barColour == qRgb(0, 0, 128) || barColour == qRgb(128, 128, 128));
        QCOMPARE(after.pixel(1, TitleBar::kHeight * k - 1), barColour);
    }

    void theCloseButtonClosesAsTheWindowsOwnCloseDoes()
    {
        auto own = makeWindow(CSettingsDialog::DialogTemplate(), true);
        int ended = -1;
        connect(own.get(), &QDialog::finished, this, [&ended](int result) { ended = result; });
        own->show();
        QVERIFY(QTest::qWaitForWindowExposed(own.get()));
        auto* close = barOf(*own)->findChild<QAbstractButton*>();
        QVERIFY(close);
        QCOMPARE(close->geometry(), barOf(*own)->CloseRect());
        QCOMPARE(close->focusPolicy(), Qt::NoFocus);

        // A click on the bar beside the button, and a double click, change nothing.
        const QPoint onBar(bar(*own)->TitleRect().center());
        QTest::mouseClick(barOf(*own), Qt::LeftButton, {}, onBar);
        QTest::mouseDClick(barOf(*own), Qt::LeftButton, {}, onBar);
        QTest::qWait(50);
        QVERIFY(own->isVisible());
        QCOMPARE(own->windowState(), Qt::WindowNoState);

        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        QTRY_VERIFY(!own->isVisible());
        QCOMPARE(ended, int(IDCANCEL));
    }

    void aWindowWithoutACloseCommandHasNoCloseButton()
    {
        DlgTemplate t;
        t.caption = "No system menu";
        t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION;
        t.cx = 120;
        t.cy = 40;
        auto own = makeWindow(t, true);
        QVERIFY(barOf(*own));
        QVERIFY(!barOf(*own)->findChild<QAbstractButton*>());
        QVERIFY(barOf(*own)->CloseRect().isEmpty());
        QCOMPARE(barOf(*own)->ShownTitle(), QStringLiteral("No system menu"));
    }

    void aScreenReaderFindsATitleBarWithItsTitleAndACloseButton()
    {
        auto own = makeWindow(CAboutDialog::DialogTemplate(), true);
        own->show();
        QVERIFY(QTest::qWaitForWindowExposed(own.get()));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(own.get());
        QAccessibleInterface* bar = childWithRole(window, QAccessible::TitleBar);
        QVERIFY(bar);
        QCOMPARE(bar->text(QAccessible::Name), own->windowTitle());
        QCOMPARE(bar->childCount(), 1);
        QCOMPARE(bar->child(0)->role(), QAccessible::PushButton);
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("Close"));
        // The only title bar; the window's own children are as they were, after it.
        int bars = 0;
        for (int i = 0; i < window->childCount(); ++i)
            bars += window->child(i)->role() == QAccessible::TitleBar;
        QCOMPARE(bars, 1);
        own->hide();
    }

    void aMessageBoxHasTheBarAboveItsOwnLayout()
    {
        struct Seen {
            QSize size;
            QRect text;
            QString shownTitle;
            QString title;
        };
        Seen seen[2];
        for (bool ownBar : {false, true}) {
            setDrawsOwnTitleBars(ownBar);
            setMessageBoxAnswerer([&seen, ownBar](QMessageBox& box) {
                QCoreApplication::processEvents();
                Seen& s = seen[ownBar];
                s.size = box.size();
                if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    s.text = label->geometry();
                s.title = box.windowTitle();
                if (TitleBar* bar = barOf(box))
                    s.shownTitle = bar->ShownTitle();
                return IDOK;
            });
            AfxMessageBox(QStringLiteral("The settings could not be written."), MB_OK | MB_ICONEXCLAMATION);
        }
        setDrawsOwnTitleBars(false);
        setMessageBoxAnswerer({});
        QVERIFY(seen[0].shownTitle.isEmpty());
        QCOMPARE(seen[1].shownTitle, seen[1].title);
        QCOMPARE(seen[1].size, seen[0].size + QSize(0, TitleBar::kHeight));
        QVERIFY(seen[0].text.isValid());
        QCOMPARE(seen[1].text, seen[0].text.translated(0, TitleBar::kHeight));
    }

private:
    static TitleBar* bar(QWidget& window) { return barOf(window); }
    int k = 1;
};

int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    setupApplication();
    TitleBarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "titlebar_test.moc"
