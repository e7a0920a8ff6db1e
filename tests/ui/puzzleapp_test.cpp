// SPDX-License-Identifier: MIT
// The application object: runs the game window to its end and answers F1 through it.

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

#include "ui/puzzleapp.h"
#include "framework/application.h"
#include "framework/f1filter.h"
#include "settings/profile.h"
#include "ui/maindialog.h"

#include "qttestsupport.h"
#include "recordingservices.h"
#include "digitprobes.h"

using namespace testsupport;
using namespace windowtest;

// Each test builds its own service log; the events list records every help request and sound the
// app makes.
class PuzzleAppTest : public QObject {
    Q_OBJECT

private slots:
    void initInstanceRunsTheGameWindowToItsEndAndWritesNothing()
    {
        TempConfig settings;
        // The profile bytes are read right after writing, so the end of the test can prove that
        // InitInstance wrote nothing.
        QVERIFY(settings.writeSettings(12, 0, 15, false));
        const QString iniPath = QString::fromStdString(ProfileFilePath());
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray before = ini.readAll();
        ini.close();
        ServiceLog services;
        // These non-default colours let the test see that InitInstance sets them back to grey and
        // black.
        fw::SetDialogBkColor(QColor(1, 2, 3), QColor(4, 5, 6));

        CPuzzleApp app;
        // Routes F1 to the app's help index, which works only while a main window is set.
        std::unique_ptr<fw::F1Filter> filter(fw::installF1Filter([&app] { app.ShowHelpIndex(); }));
        bool mainWndWasTheGameWindow = false;
        bool activated = false;
        std::vector<std::string> afterF1;
        WhenModal<CMainDialog> play([&](CMainDialog* game) {
            mainWndWasTheGameWindow = app.m_pMainWnd == game;
            activated = QTest::qWaitForWindowActive(game);
            // F1 is sent to the focused widget, or to the game window if nothing has focus.
            QTest::keyClick(game->focusWidget() ? game->focusWidget() : game, Qt::Key_F1);
            afterF1 = services.events;
            QTest::mouseClick(game->GetDlgItem(mainwnd::IDC_EXIT), Qt::LeftButton);
        });
        // InitInstance returns only after the game window ends, and it returns false.
        QCOMPARE(app.InitInstance(), false);

        QVERIFY(play.ran());
        QVERIFY(mainWndWasTheGameWindow);
        QVERIFY(activated);
        QVERIFY(app.m_pMainWnd == nullptr);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(fw::dialogBkColor(), QColor(192, 192, 192));
        QCOMPARE(fw::dialogTextColor(), QColor(0, 0, 0));
        QVERIFY(afterF1 == std::vector<std::string>{"help index"});
        // Sound effects are off: only the help requests of Exit follow.
        QVERIFY((services.events == std::vector<std::string>{"help index", "help quit"}));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), before);
    }

    void helpIndexNeedsAMainWindow()
    {
        ServiceLog services;
        CPuzzleApp app;
        // With no main window, the request is dropped and nothing is logged.
        app.ShowHelpIndex();
        QVERIFY(services.events.empty());
    }
};

QTEST_MAIN(PuzzleAppTest)
#include "puzzleapp_test.moc"
