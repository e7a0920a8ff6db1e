// SPDX-License-Identifier: MIT
// The game window driven as a player drives it: clicks, keys and clock ticks, with time and the
// secret codes chosen by the test, and the board read back from what is painted.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <array>
#include <memory>

#include "ui/puzzleapp.h"
#include "palette.h"
#include "ui/aboutdialog.h"
#include "ui/losedialog.h"
#include "ui/windialog.h"
#include "framework/f1filter.h"
#include "ui/difficultydialog.h"
#include "ui/settingsdialog.h"
#include "ui/maindialog.h"
#include "ui/maintemplate.h"
#include "framework/messagebox.h"
#include "settings/profile.h"

#include "fakesources.h"
#include "lockholder.h"
#include "qttestsupport.h"
#include "recordingservices.h"
#include "digitprobes.h"

using namespace mainwnd;
using namespace testsupport;
using namespace windowtest;

namespace {

using Row = std::array<std::int16_t, 4>;

// Games draw their codes in turn from this list: red yellow green blue, then dark red magenta
// blue green, then yellow red magenta dark red.
const std::vector<int> kCodes = {0, 1, 2, 3, 4, 5, 3, 2, 1, 0, 5, 4};
// The codes the first three games draw from kCodes, in order. Tests compare code() with these to
// tell which game is running.
const Row kFirstCode = {0, 1, 2, 3};
const Row kSecondCode = {4, 5, 3, 2};
const Row kThirdCode = {1, 0, 5, 4};
// Against the first code: no colour in its place, every colour elsewhere.
const Row kMiss = {1, 0, 3, 2};

// Counts the paint handler's runs: each runs the whole board's refresh.
class CountingMainDialog final : public CMainDialog {
public:
    using CMainDialog::CMainDialog;
    // Incremented before the base OnPaint runs. A test can then tell a partial update from a full
    // repaint of the board.
    int handlers = 0;

protected:
    void OnPaint() override
    {
        ++handlers;
        CMainDialog::OnPaint();
    }
};

class PaintCounter final : public QObject {
public:
    // Counts only Paint events on the objects this filter is installed on. Returning false lets
    // every event go on to its target unchanged.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class MainDialogTest : public QObject {
    Q_OBJECT

private:
    // m_settings and m_services are created in init and deleted in cleanup, so each test function
    // starts with fresh settings and an empty service log.
    TempConfig* m_settings = nullptr;
    ServiceLog* m_services = nullptr;
    // The window reads time, random draws and ticks through these fakes. init resets the time and
    // the draws before each test.
    FakeTimeSource m_time;
    FakeRandomSource m_random;
    FakeTickSource m_ticks;
    // Created by open and deleted in cleanup. It stays null in a test that never calls open.
    CountingMainDialog* m_dlg = nullptr;
    // Closes a dialog that no test answers, so a wrong expectation fails instead of hanging.
    QTimer m_watchdog;
    // The modal widget seen at the last watchdog poll. m_stuckPolls counts how many polls in a row
    // it has stayed the same.
    QWidget* m_stuck = nullptr;
    int m_stuckPolls = 0;
    bool m_watchdogFired = false;

    // The settings are written before the window is built, so the window starts with that number
    // of guess rows and that countdown in minutes. For example, open(12, 1) gives twelve rows and
    // a "0100" countdown.
    void open(int guesses = 12, int minutes = 15)
    {
        QVERIFY(m_settings->writeSettings(guesses, 0, minutes, true));
        m_dlg = new CountingMainDialog(&m_time, &m_random, &m_ticks);
        m_dlg->show();
        // The test waits for activation so that keyTarget and the focus checks see the window's
        // own focus.
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
    }

    // Colour buttons have consecutive ids starting at kColorButton, so colour c is button
    // kColorButton + c.
    QWidget* colourButton(int c) const { return m_dlg->GetDlgItem(kColorButton + c); }
    // A key press for the window, where the keyboard would send it.
    QWidget* keyTarget() const
    {
        // Keys go to the focused widget, as a real keyboard would send them, and fall back to the
        // window when nothing has focus.
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : m_dlg;
    }
    void key(int c, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Key_1 to Key_6 are consecutive, so colour c is Key_1 + c. For example, colour 3 is the 4
        // key.
        QTest::keyClick(keyTarget(), Qt::Key(Qt::Key_1 + c), modifiers);
    }

    // The click lands at (12, 12), inside the 25 by 25 button rectangle asserted in the opening
    // test.
    void click(int c) { QTest::mouseClick(colourButton(c), Qt::LeftButton, {}, QPoint(12, 12)); }
    void enter(const Row& row)
    {
        for (std::int16_t c : row)
            click(c);
    }

    // Ticks with the clock moved on by seconds.
    void tick(int seconds = 1)
    {
        // The fake clock moves first, then the timer handler is called with id 1, the id that
        // TimerId reports. tick(0) refreshes the clocks without moving time, which is how tests
        // get the first digits painted.
        m_time.current += seconds;
        m_dlg->OnTimer(1);
    }

    // grab renders the window again through its paint code. The tests that want only what partial
    // updates drew use screen grabs instead.
    QImage board() const { return m_dlg->grab().toImage(); }
    // The top-left corner of a control in window coordinates. It is the origin for reading pegs
    // and digits off a grab.
    QPoint anchor(int id) const { return m_dlg->ControlRect(id).topLeft(); }

    // The peg painted in a hole: its colour number, -1 for an empty hole, -2 for anything else.
    int pegAt(const QImage& image, int hole) const
    {
        // The hole's corner must be background grey. Its centre at (11, 11) is grey when the hole
        // is empty, or else one of the kPegRgb colours. Any other corner or centre gives -2, so a
        // shifted or wrongly coloured drawing fails instead of passing as empty.
        const QPoint at = anchor(kPegAnchor + hole);
        const QColor corner = image.pixelColor(at);
        const QColor centre = image.pixelColor(at + QPoint(11, 11));
        if (corner.rgb() != palette::kGrey)
            return -2;
        if (centre.rgb() == palette::kGrey)
            return -1;
        for (int c = 0; c < kColorCount; ++c) {
            if (centre.rgb() == palette::kPegRgb[c])
                return c;
        }
        return -2;
    }

    // The remaining time as painted, "mmss", with '-' for a position that shows no digit.
    QString paintedCountdown(const QImage& image) const
    {
        QString text;
        // The four countdown digit positions, minutes then seconds. 1063, between them, is the
        // colon, which the opening test checks separately.
        for (int id : {1061, 1062, 1064, 1065}) {
            const int d = LargeDigitAt(image, anchor(id));
            // Example: 14:58 left reads "1458". Before the first tick no digit is drawn and the
            // result is "----".
            text += d >= 0 ? QChar(u'0' + d) : QChar(u'-');
        }
        return text;
    }

    Row code() const
    {
        Row row;
        // Copies the running game's secret code so tests can compare it with kFirstCode and the
        // others.
        std::copy(std::begin(m_dlg->Game().m_code), std::end(m_dlg->Game().m_code), row.begin());
        return row;
    }

    QString played() const { return m_dlg->GetDlgItemText(kGamesPlayedText); }
    QString won() const { return m_dlg->GetDlgItemText(kGamesWonText); }

    void verifyEmptyBoard()
    {
        // An empty board has every hole empty and no exact-count digit on any row.
        const QImage image = board();
        for (int hole = 0; hole < kHoleCount; ++hole)
            QCOMPARE(pegAt(image, hole), -1);
        for (int r = 0; r < kRowCount; ++r)
            QCOMPARE(SmallDigitAt(image, anchor(kExactAnchor + r)), -1);
    }

private slots:
    void init()
    {
        m_settings = new TempConfig;
        m_services = new ServiceLog;
        // Every test starts at 10:20:30, which the opening test reads back off the clock digits.
        m_time.current = FakeTimeSource::AtTimeOfDay(10, 20, 30);
        // Draws restart at the head of kCodes, so the first game a test plays has kFirstCode.
        m_random.values = kCodes;
        m_random.draws = 0;
        m_watchdogFired = false;
        m_watchdog.setInterval(100);
        // Every 100 ms the watchdog looks at the active modal widget. If the same widget, other
        // than the main window, stays modal for more than 80 polls in a row (about eight seconds),
        // it is rejected and the flag is set for cleanup to report.
        m_watchdog.callOnTimeout([this] {
            QWidget* top = QApplication::activeModalWidget();
            m_stuckPolls = (top && top == m_stuck) ? m_stuckPolls + 1 : 0;
            m_stuck = top;
            if (top && top != m_dlg && m_stuckPolls > 80) {
                m_watchdogFired = true;
                if (auto* dialog = qobject_cast<QDialog*>(top))
                    dialog->reject();
            }
        });
        m_watchdog.start();
    }

    void cleanup()
    {
        m_watchdog.stop();
        // Removes the timeout callback, so the next init's callOnTimeout does not leave two
        // lambdas running.
        m_watchdog.disconnect();
        // A dialog the watchdog had to reject fails the test here, before the window is deleted.
        QVERIFY2(!m_watchdogFired, "a dialog was left open");
        delete m_dlg;
        m_dlg = nullptr;
        delete m_services;
        delete m_settings;
        // Once the window is gone, no modal widget may remain.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void opensWithEmptyBoardScoreAndOnlyColonsOnTheClocks()
    {
        open();
        // Opening plays exactly one sound, and the services record nothing else.
        QVERIFY(m_services->events == std::vector<std::string>{"sound first.wav"});
        QCOMPARE(m_dlg->TimerId(), std::int16_t(1));
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Codefuse"));
        QVERIFY(!m_dlg->windowIcon().isNull());
        QCOMPARE(QApplication::focusWidget(), m_dlg->GetDlgItem(IDC_DIFFICULTY));
        QCOMPARE(played(), QStringLiteral("0"));
        QCOMPARE(won(), QStringLiteral("0 (0%)"));
        for (int r = 0; r < kRowCount; ++r)
            QVERIFY(!m_dlg->GetDlgItem(kRowNumber + r)->isHidden());
        for (int c = 0; c < kColorCount; ++c) {
            const QRect rect = m_dlg->ControlRect(kColorButton + c);
            // Example: colour 2 sits at (2 × (13 + 32), 2 × 188) = (90, 376). Each button is 16
            // units right of the last, and all coordinates are doubled.
            QCOMPARE(rect, QRect(QPoint(2 * (13 + 16 * c), 2 * 188), QSize(25, 25)));
        }
        verifyEmptyBoard();

        QImage image = board();
        QCOMPARE(paintedCountdown(image), QStringLiteral("----"));
        // The colon of the countdown is there before any digit.
        QCOMPARE(image.pixelColor(anchor(1063) + QPoint(5, 12)), QColor(255, 0, 0));

        // Only once the clock is ticked do the digits appear. The countdown then shows the full 15
        // minutes.
        tick(0);
        image = board();
        QCOMPARE(paintedCountdown(image), QStringLiteral("1500"));
        QCOMPARE(LargeDigitAt(image, anchor(1053)), 1);  // 10:20:30
        QCOMPARE(LargeDigitAt(image, anchor(1054)), 0);
        // 1060 is the last digit of the seconds and 1059 the tens of seconds. A later test sees
        // 1060 go from 1 to 2 when 10:20:31 becomes 10:20:32.
        QCOMPARE(LargeDigitAt(image, anchor(1060)), 0);
        QCOMPARE(LargeDigitAt(image, anchor(1059)), 3);
    }

    void pegsAndFeedbackArePaintedWhereTheyBelong()
    {
        open();
        // Against red yellow green blue: red and green in place, yellow and blue elsewhere.
        enter({0, 3, 2, 1});
        // A fifth click starts row 2, which stays incomplete and so shows no score.
        click(5);
        const QImage image = board();
        // Holes 0 to 3 are row 1 and hole 4 is the first hole of row 2.
        const int expected[] = {0, 3, 2, 1, 5, -1, -1, -1};
        for (int hole = 0; hole < 8; ++hole)
            QCOMPARE(pegAt(image, hole), expected[hole]);
        QCOMPARE(SmallDigitAt(image, anchor(kExactAnchor)), 2);
        QCOMPARE(SmallDigitAt(image, anchor(kColorOnlyAnchor)), 2);
        QCOMPARE(SmallDigitAt(image, anchor(kExactAnchor + 1)), -1);  // row 2 not complete
        // The headers stand above their columns.
        QCOMPARE(image.pixelColor(anchor(1066) + QPoint(9, 4)), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(anchor(1067) + QPoint(4, 4)), QColor(255, 0, 0));
    }

    void aColourClickShowsItsPegWithoutRepaintingTheWholeBoard()
    {
        open();
        // grabWindow copies what is on screen without running the paint code, so it shows only
        // what the click's own updates drew.
        const auto shown = [this] { return m_dlg->screen()->grabWindow(m_dlg->winId()).toImage(); };
        // The test waits for the first paint, so the baseline count already includes the window's
        // initial exposure.
        QTRY_VERIFY(m_dlg->handlers > 0);
        const int handlers = m_dlg->handlers;
        // The press, the release, the focus moving to the button and the peg: none of them
        // needs the paint handler, which would draw every picture again.
        click(4);
        QTRY_COMPARE(pegAt(shown(), 0), 4);
        click(5);
        QTRY_COMPARE(pegAt(shown(), 1), 5);
        // Two pegs reached the screen with no further call to OnPaint.
        QCOMPARE(m_dlg->handlers, handlers);
    }

    void aTickDrawsOnlyTheChangedDigitsAndLeavesTheBoardAsAFullRepaintWould()
    {
        open();
        // Row 1 full and one peg on row 2 give the board content, so the pixel comparison would
        // catch a tick that erased pegs or scores.
        enter(kMiss);
        click(1);
        // tick(0) then tick() leaves the clocks at 10:20:31 and 14:59 before the baseline grab.
        tick(0);
        tick();
        const QImage before = board();
        // The digits lie inside the "Time" group box, which has nothing new to draw.
        PaintCounter groupBoxPaints;
        // The filter is installed on every group box. Any paint of one would mean the tick
        // repainted the whole box rather than just the digits.
        for (QGroupBox* box : m_dlg->findChildren<QGroupBox*>())
            box->installEventFilter(&groupBoxPaints);
        const auto shown = [this] { return m_dlg->screen()->grabWindow(m_dlg->winId()).toImage(); };
        // 10:20:31 and 14:59 become 10:20:32 and 14:58: one digit on each clock.
        tick();
        // QTRY waits for the on-screen digit, since the partial update may land after tick
        // returns.
        QTRY_COMPARE(LargeDigitAt(shown(), anchor(1060)), 2);
        QCOMPARE(groupBoxPaints.paints, 0);
        const QImage after = board();
        QRegion changed;
        // Collects every pixel that differs between the two grabs. That region must be non-empty
        // and lie entirely within the two 24 by 35 digit cells at 1060 and 1065.
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != before.pixel(x, y))
                    changed += QRect(x, y, 1, 1);
            }
        }
        const QRegion digits = QRegion(QRect(anchor(1060), QSize(24, 35))) + QRect(anchor(1065), QSize(24, 35));
        QVERIFY(!changed.isEmpty());
        QVERIFY((changed - digits).isEmpty());
        QCOMPARE(LargeDigitAt(after, anchor(1060)), 2);
        // 1065 is the last countdown digit, going from 14:59 to 14:58.
        QCOMPARE(LargeDigitAt(after, anchor(1065)), 8);

        // Invalidate(true) forces a full repaint. The result must match the partially updated
        // board pixel for pixel.
        m_dlg->Invalidate(true);
        QCOMPARE(board(), after);
    }

    void winAnnouncesCountsAndStartsAFreshGame_data()
    {
        QTest::addColumn<int>("guesses");
        QTest::addColumn<int>("missedRows");
        // missedRows rows of kMiss come before the winning row. "row 12 of 12" wins on the last
        // allowed row, and "row 1 of 1" wins with a single guess allowed.
        QTest::newRow("row 1 of 12") << 12 << 0;
        QTest::newRow("row 12 of 12") << 12 << 11;
        QTest::newRow("row 1 of 1") << 1 << 0;
    }

    void winAnnouncesCountsAndStartsAFreshGame()
    {
        QFETCH(int, guesses);
        QFETCH(int, missedRows);
        open(guesses);
        tick(0);
        for (int r = 0; r < missedRows; ++r)
            enter(kMiss);

        int exactBehind = -1, colourOnlyBehind = -1;
        QString playedBehind, wonBehind;
        // WhenModal runs the lambda while the win dialog is modal, before enter returns, so
        // everything read inside is the state under the dialog.
        WhenModal<CWinDialog> answer([&](CWinDialog* win) {
            const QImage image = board();
            // The winning row is row missedRows, the one that received kFirstCode.
            exactBehind = SmallDigitAt(image, anchor(kExactAnchor + missedRows));
            colourOnlyBehind = SmallDigitAt(image, anchor(kColorOnlyAnchor + missedRows));
            tick();  // a repaint under the dialog shows the new score
            playedBehind = played();
            wonBehind = won();
            QTest::mouseClick(win->GetDlgItem(fw::IDOK), Qt::LeftButton);
        });
        enter(kFirstCode);
        QVERIFY(answer.ran());
        // All four are in place and none is elsewhere.
        QCOMPARE(exactBehind, 4);
        QCOMPARE(colourOnlyBehind, 0);
        // The score is already updated while the win dialog is still showing.
        QCOMPARE(playedBehind, QStringLiteral("1"));
        QCOMPARE(wonBehind, QStringLiteral("1 (100%)"));

        // After the dialog closes, no outcome is showing and the second game has drawn
        // kSecondCode.
        QCOMPARE(m_dlg->Game().m_outcomeShowing, std::int16_t(0));
        QVERIFY(code() == kSecondCode);
        verifyEmptyBoard();
        tick(0);
        QCOMPARE(paintedCountdown(board()), QStringLiteral("1500"));
        QCOMPARE(played(), QStringLiteral("1"));
        QCOMPARE(won(), QStringLiteral("1 (100%)"));
    }

    void lossOnGuessesShowsTheCodeOfTheEndedGame()
    {
        open(1);
        Row shown{};
        std::array<int, 4> painted{};
        QString playedUnder;
        WhenModal<CLoseDialog> answer([&](CLoseDialog* lose) {
            std::copy(lose->Code().begin(), lose->Code().end(), shown.begin());
            const QImage image = lose->grab().toImage();
            for (int i = 0; i < 4; ++i) {
                const QPoint at = lose->ControlRect(mainwnd::kPegAnchor + i).topLeft();
                const QColor centre = image.pixelColor(at + QPoint(11, 11));
                // Looks up each painted centre in kPegRgb. The index found is the colour number; a
                // colour not in the table gives the table's length.
                painted[i] = int(std::find(std::begin(palette::kPegRgb), std::end(palette::kPegRgb),
                                           centre.rgb()) -
                                 std::begin(palette::kPegRgb));
            }
            tick();  // counted before the dialog opened: the next repaint under it shows it
            playedUnder = played();
            lose->reject();
        });
        // With one guess allowed, the single wrong row loses at once.
        enter(kMiss);
        QVERIFY(answer.ran());
        // The loss dialog shows the ended game's code, while code() already holds kSecondCode once
        // the dialog is closed.
        QVERIFY(shown == kFirstCode);
        QVERIFY((painted == std::array<int, 4>{0, 1, 2, 3}));
        QCOMPARE(playedUnder, QStringLiteral("1"));
        QVERIFY(code() == kSecondCode);
        QCOMPARE(played(), QStringLiteral("1"));
        QCOMPARE(won(), QStringLiteral("0 (0%)"));
        verifyEmptyBoard();
        // With one guess allowed, only row 1's number is shown.
        QVERIFY(m_dlg->GetDlgItem(kRowNumber + 1)->isHidden());
    }

    void lossOnTimeIsCountedOnceAndTheClocksGoOnUnderIt()
    {
        open(12, 1);
        tick(0);
        // Two pegs make the board non-empty, so verifyEmptyBoard later proves that the loss
        // cleared it.
        enter({0, 1});
        int playedUnder = -1;
        QString countdownUnder;
        WhenModal<CLoseDialog> answer([&](CLoseDialog* lose) {
            // Later ticks under the dialog repaint but count no second loss.
            tick();
            tick();
            playedUnder = m_dlg->Game().m_gamesPlayed;
            countdownUnder = QString::fromLatin1(m_dlg->Game().m_remainingTimeText);
            lose->accept();
        });
        // After 59 seconds one second is left and there is no loss yet. The next second reaches
        // zero and opens the loss dialog from inside tick.
        tick(59);
        QVERIFY(!answer.ran());
        tick(1);
        QVERIFY(answer.ran());
        // Still 1: the two ticks under the dialog count no second loss.
        QCOMPARE(playedUnder, 1);
        // The countdown text stays at 0000 under the dialog.
        QCOMPARE(countdownUnder, QStringLiteral("0000"));
        QCOMPARE(played(), QStringLiteral("1"));
        QCOMPARE(won(), QStringLiteral("0 (0%)"));
        verifyEmptyBoard();
        tick(0);
        // The new game shows the full minute, "0100".
        QCOMPARE(paintedCountdown(board()), QStringLiteral("0100"));
    }

    // The window's own one-second timer, which ends the game here: its next ticks must still
    // reach the window while the loss dialog runs inside that very tick.
    void realTimerKeepsTickingUnderTheLossDialogItOpened()
    {
        // No tick is called by hand here. The window's real timer has to notice that the clock is
        // 60 seconds on and open the loss itself.
        open(12, 1);
        m_time.current += 60;
        QString before, after;
        WhenModal<CLoseDialog> answer([&](CLoseDialog* lose) {
            before = QString::fromLatin1(m_dlg->Game().m_currentTimeText);
            m_time.current += 1;
            // The lambda calls no tick, so only a real timer firing inside the dialog's loop can
            // change this text.
            QTRY_VERIFY_WITH_TIMEOUT(QString::fromLatin1(m_dlg->Game().m_currentTimeText) != before, 3000);
            after = QString::fromLatin1(m_dlg->Game().m_currentTimeText);
            lose->accept();
        });
        QTRY_VERIFY_WITH_TIMEOUT(answer.ran(), 3000);
        // The start time plus 60 and plus 61 seconds.
        QCOMPARE(before, QStringLiteral("102130"));
        QCOMPARE(after, QStringLiteral("102131"));
        QCOMPARE(m_dlg->Game().m_gamesPlayed, std::int16_t(1));
    }

    void timeRunningOutUnderTheWinDialogCountsOnlyTheWin()
    {
        open(12, 1);
        tick(0);
        bool lossOpened = false;
        QString countdownUnder;
        WhenModal<CWinDialog> answer([&](CWinDialog* win) {
            // 66 seconds pass the one-minute limit while the win is showing. No loss dialog may
            // open over it, and the countdown stops at 0000.
            tick(61);
            tick(5);
            lossOpened = dynamic_cast<CLoseDialog*>(QApplication::activeModalWidget()) != nullptr;
            countdownUnder = QString::fromLatin1(m_dlg->Game().m_remainingTimeText);
            win->accept();
        });
        enter(kFirstCode);
        QVERIFY(answer.ran());
        QVERIFY(!lossOpened);
        QCOMPARE(countdownUnder, QStringLiteral("0000"));
        QCOMPARE(played(), QStringLiteral("1"));
        QCOMPARE(won(), QStringLiteral("1 (100%)"));
        tick(0);
        QCOMPARE(paintedCountdown(board()), QStringLiteral("0100"));
    }

    void scoreAfterALossAndThenAWin()
    {
        open(1);
        // Game 1 is lost in its one guess. Game 2 is then won on its first row, since its code is
        // kSecondCode.
        WhenModal<CLoseDialog> loss([](CLoseDialog* d) { d->accept(); });
        enter(kMiss);
        QVERIFY(loss.ran());
        WhenModal<CWinDialog> win([](CWinDialog* d) { d->accept(); });
        enter(kSecondCode);
        QVERIFY(win.ran());
        // As shown by the repaint that the new game asked for.
        QTRY_COMPARE(played(), QStringLiteral("2"));
        // One win out of two games shows as 50%.
        QCOMPARE(won(), QStringLiteral("1 (50%)"));
    }

    void newGameClearsTheBoardAndCountsNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("New Game button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("Enter with a colour button focused") << 2;
    }

    void newGameClearsTheBoardAndCountsNothing()
    {
        QFETCH(int, way);
        open();
        tick(0);
        enter(kMiss);
        // A peg on row 2 and 30 seconds gone give each way of starting over a board and a clock to
        // clear.
        click(4);
        tick(30);
        // Cleared so the check below proves that starting over plays no sound and asks for no
        // help.
        m_services->events.clear();
        switch (way) {
        case 0:
            QTest::mouseClick(m_dlg->GetDlgItem(IDC_NEWGAME), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case 2:
            // The click on colour 4 left its button focused. Return there must start a new game
            // instead of pressing the button again.
            QCOMPARE(QApplication::focusWidget(), colourButton(4));
            QTest::keyClick(colourButton(4), Qt::Key_Return);
            break;
        }
        QVERIFY(m_dlg->isVisible());
        QVERIFY(m_services->events.empty());
        // The abandoned game is not counted, yet a new code is drawn all the same.
        QCOMPARE(m_dlg->Game().m_gamesPlayed, std::int16_t(0));
        verifyEmptyBoard();
        QVERIFY(code() == kSecondCode);
        tick(0);
        QCOMPARE(played(), QStringLiteral("0"));
        QCOMPARE(paintedCountdown(board()), QStringLiteral("1500"));
    }

    void doubleClickPlacesTwoPegs()
    {
        open();
        const QPoint centre = m_dlg->ControlRect(kColorButton + 2).center();
        // The double click goes to the window handle at the button's centre. It must place colour
        // 2 twice and leave button 2 as the focused colour button.
        QTest::mouseDClick(m_dlg->windowHandle(), Qt::LeftButton, {}, centre);
        const QImage image = board();
        QCOMPARE(pegAt(image, 0), 2);
        QCOMPARE(pegAt(image, 1), 2);
        QCOMPARE(pegAt(image, 2), -1);
        QCOMPARE(m_dlg->FindFocusedColorButton(), std::int16_t(2));
    }

    void doubleClickWithNothingToPlaceDoesNothing()
    {
        open();
        // No colour button has the focus yet.
        m_dlg->RepeatColorClick();
        QCOMPARE(pegAt(board(), 0), -1);

        // A full board: the guess count lowered behind the window's back.
        enter(kMiss);
        // The window now sees one guess allowed while row 1 is already full. The double click
        // finds no free hole: hole 4 stays empty, no dialog opens and no game is counted.
        QVERIFY(m_settings->writeSettings(1, 0, 15, true));
        const QPoint centre = m_dlg->ControlRect(kColorButton).center();
        QTest::mouseDClick(m_dlg->windowHandle(), Qt::LeftButton, {}, centre);
        QVERIFY(QApplication::activeModalWidget() == m_dlg);
        QCOMPARE(m_dlg->Game().m_guesses[4], kEmptyHole);
        QCOMPARE(m_dlg->Game().m_gamesPlayed, std::int16_t(0));
    }

    void spaceBarPressesTheFocusedColourButton()
    {
        open();
        click(3);
        auto* button = colourButton(3);
        QCOMPARE(QApplication::focusWidget(), button);
        const auto& pictures = m_dlg->ColorButton(3);
        const auto asShown = [&] { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        // The focus does not show.
        QCOMPARE(asShown(), pictures.UpPicture().convertToFormat(QImage::Format_RGB32));

        // Pressing Space shows the down picture but places nothing. The release then places in
        // hole 1, and a full click places again in hole 2.
        QTest::keyPress(button, Qt::Key_Space);
        QCOMPARE(asShown(), pictures.DownPicture().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(pegAt(board(), 1), -1);  // placed on release
        QTest::keyRelease(button, Qt::Key_Space);
        QCOMPARE(asShown(), pictures.UpPicture().convertToFormat(QImage::Format_RGB32));
        QTest::keyClick(button, Qt::Key_Space);
        const QImage image = board();
        QCOMPARE(pegAt(image, 1), 3);
        QCOMPARE(pegAt(image, 2), 3);
        QCOMPARE(pegAt(image, 3), -1);
    }

    void keysOneToSixPlaceTheirColours_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("focusOnColourButton");
        QTest::newRow("top row, focus on a command button") << int(Qt::NoModifier) << false;
        QTest::newRow("keypad, focus on a command button") << int(Qt::KeypadModifier) << false;
        QTest::newRow("top row, focus on a colour button") << int(Qt::NoModifier) << true;
    }

    void keysOneToSixPlaceTheirColours()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, focusOnColourButton);
        open();
        int first = 0;
        if (focusOnColourButton) {
            click(5);
            first = 1;
        }
        QWidget* focus = QApplication::focusWidget();
        // Eight keys across two rows, checked hole by hole below.
        const Row keys[] = {kMiss, {4, 5, 0, 1}};
        for (const Row& row : keys)
            for (std::int16_t c : row)
                key(c, Qt::KeyboardModifiers(modifiers));
        const QImage image = board();
        // Key i fills hole first + i. first is 1 when a clicked magenta already occupies hole 0.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(pegAt(image, first + i), keys[i / 4][i % 4]);
        QCOMPARE(pegAt(image, first + 8), -1);
        // A key is not a click on the button: the focus stays where it was.
        QCOMPARE(QApplication::focusWidget(), focus);
        // Row 1 is scored as clicks would have it: against red yellow green blue, the keyed
        // yellow red blue green has all four elsewhere; with magenta clicked first, magenta
        // yellow red blue has yellow and blue in place and red elsewhere.
        QCOMPARE(SmallDigitAt(image, anchor(kExactAnchor)), focusOnColourButton ? 2 : 0);
        QCOMPARE(SmallDigitAt(image, anchor(kColorOnlyAnchor)), focusOnColourButton ? 1 : 4);
    }

    void otherKeysAndModifiedDigitsPlaceNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("0") << int(Qt::Key_0) << int(Qt::NoModifier);
        QTest::newRow("7") << int(Qt::Key_7) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier);
        QTest::newRow("Alt+2") << int(Qt::Key_2) << int(Qt::AltModifier);
        QTest::newRow("Shift+3") << int(Qt::Key_3) << int(Qt::ShiftModifier);
    }

    void otherKeysAndModifiedDigitsPlaceNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        open();
        // Each key goes to the focused widget. None of them may fill hole 0 or open a dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_dlg->Game().m_guesses[0], kEmptyHole);
        QVERIFY(QApplication::activeModalWidget() == m_dlg);
    }

    void aHeldKeyRepeats()
    {
        open();
        QWidget* focus = QApplication::focusWidget();
        const auto send = [focus](QEvent::Type type, bool autoRepeat) {
            QKeyEvent event(type, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"), autoRepeat);
            QApplication::sendEvent(focus, &event);
        };
        // One real press and two auto-repeat presses, then a release, give three pegs of colour 3:
        // the repeats place pegs as well.
        send(QEvent::KeyPress, false);
        send(QEvent::KeyPress, true);
        send(QEvent::KeyPress, true);
        send(QEvent::KeyRelease, false);
        const QImage image = board();
        for (int hole = 0; hole < 3; ++hole)
            QCOMPARE(pegAt(image, hole), 3);
        QCOMPARE(pegAt(image, 3), -1);
    }

    void keysWinAndLoseAsClicksDo()
    {
        open(1);
        m_services->events.clear();
        // Game 1 is won by top-row keys and game 2 is lost by keypad keys. Each outcome dialog is
        // closed with Return on its focused widget.
        WhenModal<CWinDialog> win([](CWinDialog* dlg) { QTest::keyClick(dlg->focusWidget(), Qt::Key_Return); });
        for (std::int16_t c : kFirstCode)
            key(c);
        QVERIFY(win.ran());
        QCOMPARE(m_dlg->Game().m_gamesWon, std::int16_t(1));

        std::vector<std::int16_t> shownCode;
        WhenModal<CLoseDialog> lose([&](CLoseDialog* dlg) {
            shownCode.assign(dlg->Code().begin(), dlg->Code().end());
            QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
        });
        for (std::int16_t c : kMiss)
            key(c, Qt::KeypadModifier);
        QVERIFY(lose.ran());
        // The loss shows game 2's code, and the sound log holds exactly the win sound followed by
        // the loss sound.
        QVERIFY(shownCode == std::vector<std::int16_t>(kSecondCode.begin(), kSecondCode.end()));
        QCOMPARE(m_dlg->Game().m_gamesPlayed, std::int16_t(2));
        QVERIFY(m_services->events == (std::vector<std::string>{"sound win.wav", "sound lose.wav"}));
        verifyEmptyBoard();
    }

    // The classic dialog manager: on a button a mnemonic letter needs no Alt.
    void aPlainMnemonicLetterOnAButtonRunsItsCommand()
    {
        open();
        // Focus starts on the Difficulty button, so the plain A is received by a button.
        QCOMPARE(QApplication::focusWidget(), m_dlg->GetDlgItem(IDC_DIFFICULTY));
        WhenModal<CAboutDialog> about([](CAboutDialog* dlg) { dlg->done(fw::IDOK); });
        QTest::keyClick(keyTarget(), Qt::Key_A);
        QTRY_VERIFY(about.ran());
        // The test waits for About to be gone, then reactivates the window so the next click and
        // keys reach it.
        QTRY_VERIFY(QApplication::activeModalWidget() == m_dlg);
        m_dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        // From a colour button too: N is New Game.
        click(2);
        // One click places colour 2 in hole 0. N must then clear it, as New Game does.
        QCOMPARE(m_dlg->Game().m_guesses[0], std::int16_t(2));
        QTRY_COMPARE(QApplication::focusWidget(), colourButton(2));
        QTest::keyClick(keyTarget(), Qt::Key_N);
        QTRY_COMPARE(m_dlg->Game().m_guesses[0], kEmptyHole);
    }

    void leavingPlaysTheLastSoundAndQuitsHelp_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::addColumn<std::vector<std::string>>("events");
        // Either way out plays the last sound, then tells help to quit, with no other events.
        QTest::newRow("Exit") << false << std::vector<std::string>{"sound last.wav", "help quit"};
        // Closing is Exit: the help engine is told to quit once.
        QTest::newRow("closing the window") << true << std::vector<std::string>{"sound last.wav", "help quit"};
    }

    void leavingPlaysTheLastSoundAndQuitsHelp()
    {
        QFETCH(bool, byClosing);
        QFETCH(std::vector<std::string>, events);
        open();
        m_services->events.clear();
        if (byClosing)
            m_dlg->close();
        else
            QTest::mouseClick(m_dlg->GetDlgItem(IDC_EXIT), Qt::LeftButton);
        QVERIFY(m_services->events == events);
        QVERIFY(!m_dlg->isVisible());
        // Leaving ends the window's dialog with IDOK.
        QCOMPARE(m_dlg->result(), int(fw::IDOK));
        // Every recorded help request names the main window as its requester.
        for (QWidget* requester : m_services->helpRequesters)
            QCOMPARE(requester, m_dlg);
    }

    void helpButtonAsksForTheIndex()
    {
        open();
        m_services->events.clear();
        QTest::mouseClick(m_dlg->GetDlgItem(IDC_HELP), Qt::LeftButton);
        QVERIFY(m_services->events == std::vector<std::string>{"help index"});
        QVERIFY(m_dlg->isVisible());
    }

    void f1AsksTheApplicationForTheIndex_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("requests");
        QTest::newRow("F1") << int(Qt::NoModifier) << false << 1;
        QTest::newRow("Shift+F1") << int(Qt::ShiftModifier) << false << 0;
        QTest::newRow("Ctrl+F1") << int(Qt::ControlModifier) << false << 0;
        QTest::newRow("Alt+F1") << int(Qt::AltModifier) << false << 0;
        QTest::newRow("auto-repeat") << int(Qt::NoModifier) << true << 0;
    }

    void f1AsksTheApplicationForTheIndex()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(int, requests);
        open();
        // A CPuzzleApp whose main window is the dialog, so that ShowHelpIndex has a window to ask
        // on behalf of. The filter calls it on F1.
        CPuzzleApp app;
        app.m_pMainWnd = m_dlg;
        std::unique_ptr<fw::F1Filter> filter(fw::installF1Filter([&app] { app.ShowHelpIndex(); }));
        m_services->events.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
        // The event is sent straight to the focused widget so the autoRepeat flag can be set. Each
        // help request adds one service event.
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QCOMPARE(int(m_services->events.size()), requests);
        if (requests)
            QCOMPARE(m_services->helpRequesters.front(), m_dlg);
    }

    void difficultyOkStartsANewGameWithTheNewRowCount()
    {
        open();
        tick(0);
        enter({0, 1});
        tick(10);
        WhenModal<CDifficultyDialog> answer([](CDifficultyDialog* d) {
            // Index 7 gives eight rows: rows 0 to 7 stay visible and the rest are hidden.
            d->GetDlgItemAs<QComboBox>(IDC_GUESSES)->setCurrentIndex(7);
            QTest::mouseClick(d->GetDlgItem(fw::IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(m_dlg->GetDlgItem(IDC_DIFFICULTY), Qt::LeftButton);
        QVERIFY(answer.ran());
        for (int r = 0; r < kRowCount; ++r)
            QCOMPARE(m_dlg->GetDlgItem(kRowNumber + r)->isHidden(), r >= 8);
        verifyEmptyBoard();
        // Starting over through Difficulty counts the abandoned game neither as played nor as
        // lost.
        QCOMPARE(m_dlg->Game().m_gamesPlayed, std::int16_t(0));
        tick(0);
        QCOMPARE(paintedCountdown(board()), QStringLiteral("1500"));
    }

    void difficultyOkWithNothingChangedStillStartsANewGame()
    {
        open();
        enter({0, 1});
        // Accepting with nothing changed still restarts: the board is empty and the second code is
        // drawn.
        WhenModal<CDifficultyDialog> answer([](CDifficultyDialog* d) { d->accept(); });
        QTest::mouseClick(m_dlg->GetDlgItem(IDC_DIFFICULTY), Qt::LeftButton);
        QVERIFY(answer.ran());
        verifyEmptyBoard();
        QVERIFY(code() == kSecondCode);
    }

    // Cancel of the Difficulty dialog, and the Settings and About dialogs whatever their
    // result, leave the game as it was: pegs, code and countdown.
    void dialogsThatLeaveTheGameAlone_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Difficulty, Cancel") << IDC_DIFFICULTY << false;
        QTest::newRow("Settings, OK") << IDC_SETTINGS << true;
        QTest::newRow("Settings, Cancel") << IDC_SETTINGS << false;
        QTest::newRow("About") << IDC_ABOUT << true;
    }

    void dialogsThatLeaveTheGameAlone()
    {
        QFETCH(int, command);
        QFETCH(bool, confirm);
        open();
        tick(0);
        enter({5, 4, 3});
        QString countdownUnder;
        // WhenModal on the base CDialog catches whichever dialog the command opens.
        WhenModal<fw::CDialog> answer([&](fw::CDialog* d) {
            // 20 seconds under the dialog take the countdown from 15:00 to 14:40.
            tick(20);  // the game goes on behind it
            countdownUnder = QString::fromLatin1(m_dlg->Game().m_remainingTimeText);
            if (confirm)
                QTest::mouseClick(d->GetDlgItem(fw::IDOK), Qt::LeftButton);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(m_dlg->GetDlgItem(command), Qt::LeftButton);
        QVERIFY(answer.ran());
        // The countdown reads 1440 both under the dialog and after it. Neither the dialog nor its
        // answer restarted the clock, and the first game goes on.
        QCOMPARE(countdownUnder, QStringLiteral("1440"));
        const QImage image = board();
        QCOMPARE(pegAt(image, 0), 5);
        QCOMPARE(pegAt(image, 1), 4);
        QCOMPARE(pegAt(image, 2), 3);
        QCOMPARE(paintedCountdown(image), QStringLiteral("1440"));
        QVERIFY(code() == kFirstCode);
    }

    // Another program holds the settings lock and keeps it: OK tries for a while, with the
    // game clock ticking on, then warns that the file is in use, and nothing is written.
    void aHeldSettingsLockWarnsWhileTheClockTicksOn_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("Difficulty") << IDC_DIFFICULTY;
        QTest::newRow("Settings") << IDC_SETTINGS;
    }

    void aHeldSettingsLockWarnsWhileTheClockTicksOn()
    {
        QFETCH(int, command);
        open();
        tick(0);
        const QString ini = QString::fromStdString(ProfileFilePath());
        const QByteArray before = TempConfig::readFile(ini);
        // Takes the settings lock on the config directory and holds it until the end of the test.
        SettingsLockHolder other(m_settings->configDir().toStdString());
        QVERIFY(other.locked());

        QStringList warnings;
        QString countdownAtWarning;
        // Answers every message box with OK, recording its text and the countdown at that moment.
        fw::setMessageBoxAnswerer([&](QMessageBox& box) {
            warnings << box.text();
            countdownAtWarning = QString::fromLatin1(m_dlg->Game().m_remainingTimeText);
            return fw::IDOK;
        });
        WhenModal<fw::CDialog> answer([&](fw::CDialog* d) {
            // Only the window's own one-second timer can show this while OK waits for the lock.
            m_time.current += 30;
            QTest::mouseClick(d->GetDlgItem(fw::IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(m_dlg->GetDlgItem(command), Qt::LeftButton);
        // Resets the answerer so that later tests get ordinary message boxes.
        fw::setMessageBoxAnswerer({});
        QVERIFY(answer.ran());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.front().contains(ini) && warnings.front().contains(QStringLiteral("in use by another program")),
                 qPrintable(warnings.front()));
        QCOMPARE(countdownAtWarning, QStringLiteral("1430"));
        // The settings file is byte for byte what it was before the dialog opened.
        QCOMPARE(TempConfig::readFile(ini), before);
    }

    void timeRunningOutUnderTheDifficultyDialogOpensTheLossOverIt()
    {
        open(12, 1);
        tick(0);
        bool ownedByDifficulty = false;
        bool lossRan = false, difficultyStayed = false;
        Row shown{};
        Row codeAfterLoss{};
        WhenModal<CDifficultyDialog> difficulty([&](CDifficultyDialog* d) {
            // Set up before tick(60) so that it catches the loss opened inside that tick.
            WhenModal<CLoseDialog> loss([&](CLoseDialog* lose) {
                // The loss opens over the Difficulty dialog, which owns it, and Difficulty stays
                // open through it.
                ownedByDifficulty = lose->parentWidget() == d;
                std::copy(lose->Code().begin(), lose->Code().end(), shown.begin());
                lose->accept();
            });
            tick(60);
            lossRan = loss.ran();
            difficultyStayed = d->isVisible();
            codeAfterLoss = code();
            QTest::mouseClick(d->GetDlgItem(fw::IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(m_dlg->GetDlgItem(IDC_DIFFICULTY), Qt::LeftButton);
        QVERIFY(difficulty.ran());
        QVERIFY(lossRan);
        QVERIFY(difficultyStayed);
        QVERIFY(ownedByDifficulty);
        QVERIFY(shown == kFirstCode);
        // The loss already started game 2 with kSecondCode. OK on Difficulty then starts game 3
        // with kThirdCode, and only the timed-out game is counted.
        QVERIFY(codeAfterLoss == kSecondCode);
        QVERIFY(code() == kThirdCode);
        QCOMPARE(m_dlg->Game().m_gamesPlayed, std::int16_t(1));
    }
};

QTEST_MAIN(MainDialogTest)
#include "maindialog_test.moc"
