// SPDX-License-Identifier: MIT
// The game read through Qt's accessibility interfaces, as a screen reader's bridge reads it:
// names and roles of the controls, the board's rows, the clocks and the scoreboard, the answer
// of the loss dialog, and the events that announce each change.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <array>
#include <vector>

#include "framework/accessibleitem.h"
#include "ui/difficultydialog.h"
#include "ui/losedialog.h"
#include "ui/maindialog.h"
#include "ui/maintemplate.h"
#include "ui/windialog.h"

#include "fakesources.h"
#include "qttestsupport.h"
#include "recordingservices.h"

using namespace mainwnd;
using namespace testsupport;

namespace {

// One accessibility update as recordEvent captured it; name and role are copied then, because the
// object may change or be destroyed afterwards.
struct Event {
    QAccessible::Event type;
    QObject* object;
    QString name;  // the object's name as the event left it
    QAccessible::Role role;
};

// Filled by recordEvent; open(), takeEvents, cleanup and the tests clear it before the actions
// they check.
std::vector<Event> g_events;

void recordEvent(QAccessibleEvent* event)
{
    // An event with no interface is kept with an empty name and NoRole.
    QAccessibleInterface* iface = event->accessibleInterface();
    g_events.push_back({event->type(), event->object(), iface ? iface->text(QAccessible::Name) : QString(),
                        iface ? iface->role() : QAccessible::NoRole});
}

// What screen readers were given to speak since the events were last cleared: notifications
// shown, each standing in a status bar that is a top-level object (spoken without the window's
// name and texts around it).
QStringList spoken()
{
    QStringList said;
    for (const Event& e : g_events) {
        // Only a Notification object being shown counts as speech; every other event is skipped.
        if (e.type != QAccessible::ObjectShow || e.role != QAccessible::Notification)
            continue;
        QAccessibleInterface* note = QAccessible::queryAccessibleInterface(e.object);
        QAccessibleInterface* bar = note ? note->parent() : nullptr;
        // A well-placed notification sits under a status bar whose parent is the application and
        // has an empty rectangle on screen; anything else is prefixed "(misplaced) ", so a
        // comparison fails while showing the text.
        if (!bar || bar->role() != QAccessible::StatusBar || !bar->parent()
            || bar->parent()->role() != QAccessible::Application || !note->rect().isEmpty())
            said << QStringLiteral("(misplaced) ") + e.name;
        else
            said << e.name;
    }
    return said;
}

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The direct child of iface with that role and name, or nullptr.
QAccessibleInterface* childNamed(QAccessibleInterface* iface, QAccessible::Role role, const QString& name)
{
    // Looks only at direct children, in order, and returns the first match.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// The direct child of iface with that role whose name starts with prefix, or nullptr.
QAccessibleInterface* childStarting(QAccessibleInterface* iface, QAccessible::Role role, const QString& prefix)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && child->role() == role && child->text(QAccessible::Name).startsWith(prefix))
            return child;
    }
    return nullptr;
}

// Rows are numbered from 1: rowOfEmpties(3) is "Row 3: empty, empty, empty, empty".
QString rowOfEmpties(int n)
{
    return QStringLiteral("Row %1: empty, empty, empty, empty").arg(n);
}

// Games draw their codes in turn: red yellow green blue, then dark red magenta blue green.
const std::vector<int> kCodes = {0, 1, 2, 3, 4, 5, 3, 2};

} // namespace

// init gives each test its own settings folder and service log and resets the shared fake sources;
// open() builds the main dialog on them, and cleanup tears all of it down.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // Made in init and deleted in cleanup, so every test function starts with a fresh settings
    // folder and a newly installed ServiceLog.
    TempConfig* m_settings = nullptr;
    ServiceLog* m_services = nullptr;
    FakeTimeSource m_time;
    FakeRandomSource m_random;
    FakeTickSource m_ticks;
    // Made by open() or by the test itself; cleanup deletes it, and null is fine there.
    CMainDialog* m_dlg = nullptr;

    void open(int guesses = 12)
    {
        // Duplicates off, a 15-minute limit and sound off, with the given number of guesses.
        QVERIFY(m_settings->writeSettings(guesses, 0, 15, false));
        m_dlg = new CMainDialog(&m_time, &m_random, &m_ticks);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        // Drops the events of building and showing the window, so tests see only those of their
        // own actions.
        g_events.clear();
    }

    void click(int c)
    {
        // (12, 12) lands inside the colour button rather than on its edge.
        QTest::mouseClick(m_dlg->GetDlgItem(kColorButton + c), Qt::LeftButton, {}, QPoint(12, 12));
    }

    void tick(int seconds)
    {
        // Moves the fake clock and then runs the dialog's timer handler as the timer would;
        // tick(0) delivers a tick without time passing.
        m_time.current += seconds;
        m_dlg->OnTimer(1);
    }

    QAccessibleInterface* window() const { return accessible(m_dlg); }
    QAccessibleInterface* board() const
    {
        // Looks the board up by name each time, so it reflects the window's children as they are
        // now.
        return childNamed(window(), QAccessible::List, QStringLiteral("Board"));
    }
    QString rowName(int r) const
    {
        // r counts from 0, while the fallback text counts from 1, like the rows' own names.
        QAccessibleInterface* row = board()->child(r);
        return row ? row->text(QAccessible::Name) : QStringLiteral("(no row %1)").arg(r + 1);
    }
    QString textNamed(const QString& prefix) const
    {
        QAccessibleInterface* text = childStarting(window(), QAccessible::StaticText, prefix);
        return text ? text->text(QAccessible::Name) : QString();
    }

    // The events sent since the last call, as (type, name) for the objects that match.
    std::vector<std::pair<QAccessible::Event, QString>> takeEvents(const std::function<bool(const Event&)>& match)
    {
        std::vector<std::pair<QAccessible::Event, QString>> out;
        for (const Event& e : g_events) {
            if (match(e))
                out.emplace_back(e.type, e.name);
        }
        g_events.clear();
        return out;
    }
    std::vector<std::pair<QAccessible::Event, QString>> takeEventsOf(QAccessibleInterface* iface)
    {
        // A null iface matches only events whose object is null.
        QObject* object = iface ? iface->object() : nullptr;
        return takeEvents([object](const Event& e) { return e.object == object; });
    }

private slots:
    void initTestCase()
    {
        // The bridge comes up once the event loop has run; then the events go to the recorder
        // instead of the bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
        QAccessible::installUpdateHandler(recordEvent);
    }

    void init()
    {
        m_settings = new TempConfig;
        m_services = new ServiceLog;
        // Starts at 10:20:30, which the clock reads as 10:20.
        m_time.current = FakeTimeSource::AtTimeOfDay(10, 20, 30);
        m_random.values = kCodes;
        // With draws reset, the first game's code is red, yellow, green, blue.
        m_random.draws = 0;
    }

    void cleanup()
    {
        // The dialog goes first, while the services it may call are still installed.
        delete m_dlg;
        m_dlg = nullptr;
        delete m_services;
        delete m_settings;
        g_events.clear();
    }

    void colourButtonsAreNamedForTheirColoursAndSayWhatTheyDo_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("peg");
        // Colour numbers 0 to 5 follow the peg order of kPegRgb.
        QTest::newRow("1") << 0 << "Red" << "a red peg";
        QTest::newRow("2") << 1 << "Yellow" << "a yellow peg";
        QTest::newRow("3") << 2 << "Green" << "a green peg";
        QTest::newRow("4") << 3 << "Blue" << "a blue peg";
        QTest::newRow("5") << 4 << "Dark red" << "a dark red peg";
        QTest::newRow("6") << 5 << "Magenta" << "a magenta peg";
    }
    void colourButtonsAreNamedForTheirColoursAndSayWhatTheyDo()
    {
        QFETCH(int, colour);
        QFETCH(QString, name);
        QFETCH(QString, peg);
        open();
        QAccessibleInterface* button = accessible(m_dlg->GetDlgItem(kColorButton + colour));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), name);
        const QString description = button->text(QAccessible::Description);
        QVERIFY2(description.contains(peg), qPrintable(description));
        // The key is the colour number plus one: Red is "Key 1".
        QVERIFY2(description.contains(QStringLiteral("Key %1").arg(colour + 1)), qPrintable(description));
        // Found among the window's children by that name.
        QVERIFY(childNamed(window(), QAccessible::Button, name));
    }

    void difficultyListsAreLabelledByTheTextBeforeThem_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("guesses") << int(IDC_GUESSES) << "Maximum Guesses:";
        QTest::newRow("time limit") << int(IDC_TIMELIMIT) << "Time Limit:";
    }
    void difficultyListsAreLabelledByTheTextBeforeThem()
    {
        QFETCH(int, id);
        QFETCH(QString, label);
        // The settings file is written before the dialog is built.
        QVERIFY(m_settings->writeSettings(12, 0, 15, false));
        CDifficultyDialog dlg;
        QAccessibleInterface* list = accessible(dlg.GetDlgItem(id));
        QCOMPARE(list->role(), QAccessible::ComboBox);
        const auto labels = list->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), label);
        // The label shows its text as before: no mnemonic, nothing underlined.
        auto* text = qobject_cast<QLabel*>(labels.first().first->object());
        QVERIFY(text);
        QCOMPARE(text->text(), label);
        QCOMPARE(text->buddy(), dlg.GetDlgItem(id));
    }

    void textsNotBeforeAListLabelNothing()
    {
        QVERIFY(m_settings->writeSettings(12, 0, 15, false));
        CDifficultyDialog dlg;
        for (QLabel* label : dlg.findChildren<QLabel*>()) {
            // The "minutes" text after the time list must not be a buddy, so it labels nothing.
            if (label->text() == QLatin1String("minutes"))
                QCOMPARE(label->buddy(), nullptr);
        }
        QVERIFY(accessible(dlg.GetDlgItem(IDC_DUPLICATES))->relations(QAccessible::Label).isEmpty());
    }

    void boardListsOneRowPerAllowedGuess_data()
    {
        QTest::addColumn<int>("guesses");
        QTest::newRow("12") << 12;
        QTest::newRow("8") << 8;
        // One guess is the smallest board.
        QTest::newRow("1") << 1;
    }
    void boardListsOneRowPerAllowedGuess()
    {
        QFETCH(int, guesses);
        open(guesses);
        QAccessibleInterface* list = board();
        QVERIFY(list);
        QCOMPARE(list->childCount(), guesses);
        for (int r = 0; r < guesses; ++r) {
            QAccessibleInterface* row = list->child(r);
            QCOMPARE(row->role(), QAccessible::ListItem);
            QCOMPARE(row->text(QAccessible::Name), rowOfEmpties(r + 1));
            QCOMPARE(row->parent()->object(), list->object());
            // Each row must report the same index both ways, parent to child and child to parent.
            QCOMPARE(list->indexOfChild(row), r);
            // It stands over its row of the board.
            QVERIFY(row->rect().contains(m_dlg->mapToGlobal(m_dlg->ControlRect(kPegAnchor + 4 * r).center())));
            QVERIFY(!row->state().invisible);
        }
        QCOMPARE(list->parent()->object(), m_dlg);
        // The board is the third child from the end of the window's children.
        QCOMPARE(window()->indexOfChild(list), window()->childCount() - 3);
    }

    void rowsReadTheirPegsAndOnceCompleteTheirScore()
    {
        open();
        // A screen reader has read the board before the first peg: until then it has no rows.
        QVERIFY(board());
        g_events.clear();
        // Against red yellow green blue: red and green in place, yellow and blue elsewhere.
        const int pegs[] = {0, 3, 2, 1, 5};
        const char* const names[] = {
            "Row 1: red, empty, empty, empty",
            "Row 1: red, blue, empty, empty",
            "Row 1: red, blue, green, empty",
            "Row 1: red, blue, green, yellow \u2014 2 in place, 2 elsewhere",
            "Row 2: magenta, empty, empty, empty",
        };
        for (int i = 0; i < 5; ++i) {
            click(pegs[i]);
            QAccessibleInterface* row = board()->child(i < 4 ? 0 : 1);
            QCOMPARE(row->text(QAccessible::Name), QString::fromUtf8(names[i]));
            // One announcement per peg, of that row only.
            const auto events = takeEvents([](const Event& e) { return qobject_cast<fw::CAccessibleItem*>(e.object); });
            QCOMPARE(events.size(), std::size_t(1));
            QCOMPARE(events[0].first, QAccessible::NameChanged);
            QCOMPARE(events[0].second, QString::fromUtf8(names[i]));
        }
        // The third row has had no pegs.
        QCOMPARE(rowName(2), rowOfEmpties(3));
    }

    // A window nobody has read makes no items; the first look finds them as the game stands.
    void itemsAreMadeWhenFirstAskedForAsTheGameStands()
    {
        open();
        click(0);
        click(3);
        tick(0);
        // Before anything asks for the window's interface, the dialog has no item children at all.
        QVERIFY(m_dlg->findChildren<fw::CAccessibleItem*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        QCOMPARE(rowName(0), QStringLiteral("Row 1: red, blue, empty, empty"));
        QCOMPARE(rowName(1), rowOfEmpties(2));
        QCOMPARE(board()->childCount(), 12);
        // The time of day reads to the minute: 10:20:30 shows as 10:20.
        QCOMPARE(textNamed(QStringLiteral("Current time")), QStringLiteral("Current time: 10:20"));
        QCOMPARE(textNamed(QStringLiteral("Time remaining")), QStringLiteral("Time remaining: 15 minutes"));
    }

    void countdownIsAnnouncedOncePerMinuteAndTheTimeOfDayReadsToTheMinute()
    {
        open();
        // Before the first tick the countdown text carries no value.
        QCOMPARE(textNamed(QStringLiteral("Time remaining")), QStringLiteral("Time remaining"));
        tick(0);
        QCOMPARE(textNamed(QStringLiteral("Current time")), QStringLiteral("Current time: 10:20"));
        QCOMPARE(textNamed(QStringLiteral("Time remaining")), QStringLiteral("Time remaining: 15 minutes"));
        QAccessibleInterface* remaining = childStarting(window(), QAccessible::StaticText, QStringLiteral("Time remaining"));
        QVERIFY(remaining);
        g_events.clear();

        struct Step {
            int seconds;
            const char* remaining;  // nullptr: no announcement
        };
        // From 15:00 the announced count is the whole minutes left, said only when it changes:
        // 14:59 to 14:00 are all "14 minutes", 13:59 becomes 13; 779 more seconds leave 1:00, one
        // more leaves 0:59, and 30 more leave 0:29 with nothing new said.
        const Step steps[] = {
            {1, "Time remaining: 14 minutes"},  // 14:59
            {1, nullptr},                       // 14:58
            {57, nullptr},                      // 14:01
            {1, nullptr},                       // 14:00
            {1, "Time remaining: 13 minutes"},  // 13:59
            {12 * 60 + 59, "Time remaining: 1 minute"},
            {1, "Time remaining: less than a minute"},
            {30, nullptr},
        };
        for (const Step& step : steps) {
            tick(step.seconds);
            // Only events of the remaining-time text count; the clock and the board may send their
            // own.
            const auto events = takeEventsOf(remaining);
            if (step.remaining) {
                QCOMPARE(events.size(), std::size_t(1));
                QCOMPARE(events[0].first, QAccessible::NameChanged);
                QCOMPARE(events[0].second, QString::fromLatin1(step.remaining));
            } else {
                QVERIFY(events.empty());
            }
        }
        // 10:20:30 plus 14 minutes 30 seconds.
        QCOMPARE(textNamed(QStringLiteral("Current time")), QStringLiteral("Current time: 10:35"));
    }

    void aWinIsReadOnTheScoreboardAndANewGameEmptiesTheRows()
    {
        open();
        tick(0);
        QAccessibleInterface* played = accessible(m_dlg->GetDlgItem(kGamesPlayedText));
        QAccessibleInterface* won = accessible(m_dlg->GetDlgItem(kGamesWonText));
        // Read after their own labels, "Games Played:" and "Games Won:", so said once each.
        QCOMPARE(played->role(), QAccessible::StaticText);
        QCOMPARE(played->text(QAccessible::Name), QStringLiteral("0"));
        QCOMPARE(won->text(QAccessible::Name), QStringLiteral("0 (0%)"));

        QString rowBehind;
        // The win dialog opens from inside the fourth click; this reads row 1 behind it and then
        // closes the dialog with OK.
        WhenModal<CWinDialog> answer([&](CWinDialog* win) {
            rowBehind = rowName(0);
            QTest::mouseClick(win->GetDlgItem(fw::IDOK), Qt::LeftButton);
        });
        g_events.clear();
        // Red, yellow, green, blue matches the first code, so the fourth click wins.
        for (int c : {0, 1, 2, 3})
            click(c);
        QVERIFY(answer.ran());
        // Read before the dialog opened, and again as the new game began.
        QCOMPARE(rowBehind, QString::fromUtf8("Row 1: red, yellow, green, blue \u2014 4 in place, 0 elsewhere"));
        QCOMPARE(rowName(0), rowOfEmpties(1));
        // As the window shows them, from the next paint on.
        QTRY_COMPARE(played->text(QAccessible::Name), QStringLiteral("1"));
        QTRY_COMPARE(won->text(QAccessible::Name), QStringLiteral("1 (100%)"));
        bool playedAnnounced = false, wonAnnounced = false, rowEmptied = false;
        // Searches every event since the clear for the announcement of each of the three changes.
        for (const Event& e : g_events) {
            if (e.type != QAccessible::NameChanged)
                continue;
            playedAnnounced |= e.object == played->object() && e.name == QLatin1String("1");
            wonAnnounced |= e.object == won->object() && e.name == QLatin1String("1 (100%)");
            // board()->child(0) is looked up again for each event, so it is the row as it stands
            // after the new game.
            rowEmptied |= e.object == board()->child(0)->object() && e.name == rowOfEmpties(1);
        }
        QVERIFY(playedAnnounced);
        QVERIFY(wonAnnounced);
        QVERIFY(rowEmptied);
    }

    void aNewGameWithFewerOrMoreRowsWithdrawsOrAddsThem()
    {
        open(12);
        QAccessibleInterface* list = board();
        std::vector<QObject*> rows;
        // The row objects are kept to compare with those the new game withdraws.
        for (int r = 0; r < 12; ++r)
            rows.push_back(list->child(r)->object());

        QVERIFY(m_settings->writeSettings(8, 0, 15, false));
        QTest::mouseClick(m_dlg->GetDlgItem(IDC_NEWGAME), Qt::LeftButton);
        // After the new game with 8 guesses, rows 9 to 12 must be gone from the board.
        QCOMPARE(list->childCount(), 8);
        std::vector<QObject*> withdrawn;
        for (const Event& e : g_events) {
            if (e.type == QAccessible::ObjectDestroyed)
                withdrawn.push_back(e.object);
        }
        // Withdrawn last row first: rows 12, 11, 10 and 9, in that order.
        QCOMPARE(withdrawn, std::vector<QObject*>(rows.rbegin(), rows.rbegin() + 4));
        g_events.clear();

        QVERIFY(m_settings->writeSettings(12, 0, 15, false));
        QTest::mouseClick(m_dlg->GetDlgItem(IDC_NEWGAME), Qt::LeftButton);
        QCOMPARE(list->childCount(), 12);
        std::vector<QString> added;
        for (const Event& e : g_events) {
            if (e.type == QAccessible::ObjectCreated)
                added.push_back(e.name);
        }
        // Going back to 12 adds rows 9 to 12 in ascending order, each named as empty.
        QCOMPARE(added, (std::vector<QString>{rowOfEmpties(9), rowOfEmpties(10), rowOfEmpties(11), rowOfEmpties(12)}));
    }

    // Each action, and the one message a screen reader is handed for it.
    void playIsSpokenPegByPegWithTheRowAndTheClockOnRequest()
    {
        open();
        struct Step {
            const char* action;
            std::function<void()> act;
            QString said;
        };
        // Spoken, the scored row ends with a full stop.
        const QString row = QString::fromUtf8("Row 1: red, blue, green, yellow \u2014 2 in place, 2 elsewhere.");
        // Key 1, a click on colour 3, keypad 3 and key 2 enter red, blue, green and yellow, the
        // same row as in the earlier test; tick(0) then tick(61) leaves 13:59 of the 15 minutes;
        // Escape, like New Game, starts a new game.
        const Step steps[] = {
            {"key R before any row", [this] { QTest::keyClick(m_dlg, Qt::Key_R); }, "No row scored yet."},
            {"key T before the first tick", [this] { QTest::keyClick(m_dlg, Qt::Key_T); }, "Time left: 15 minutes."},
            {"key 1", [this] { QTest::keyClick(m_dlg, Qt::Key_1); }, "red"},
            {"a click", [this] { click(3); }, "blue"},
            {"key 3 on the keypad", [this] { QTest::keyClick(m_dlg, Qt::Key_3, Qt::KeypadModifier); }, "green"},
            {"key 2 ending the row", [this] { QTest::keyClick(m_dlg, Qt::Key_2); }, row},
            {"key R", [this] { QTest::keyClick(m_dlg, Qt::Key_R); }, row},
            {"key T after 61 seconds", [this] { tick(0); tick(61); QTest::keyClick(m_dlg, Qt::Key_T); },
             "Time left: 13 minutes 59 seconds."},
            // Two pegs, said once: a message is said once per turn of the event loop.
            {"a double click", [this] {
                 // Through the window, as the system delivers it.
                 QTest::mouseDClick(m_dlg->windowHandle(), Qt::LeftButton, {},
                                    m_dlg->ControlRect(kColorButton + 5).center());
                 // Index 5 is the second peg of row 2, so both clicks of the double click entered
                 // magenta.
                 QCOMPARE(m_dlg->Game().m_guesses[5], 5);
             }, "magenta"},
            {"New Game", [this] { QTest::mouseClick(m_dlg->GetDlgItem(IDC_NEWGAME), Qt::LeftButton); },
             "New game: 12 guesses, 15 minutes."},
            {"Escape", [this] { QTest::keyClick(m_dlg, Qt::Key_Escape); }, "New game: 12 guesses, 15 minutes."},
            {"key R in the new game", [this] { QTest::keyClick(m_dlg, Qt::Key_R); }, "No row scored yet."},
        };
        for (const Step& step : steps) {
            g_events.clear();
            step.act();
            // Waits for the first message; processEvents then lets any later one arrive, so a
            // second message would fail the comparison.
            QTRY_VERIFY2(!spoken().isEmpty(), step.action);
            QCoreApplication::processEvents();
            QCOMPARE(spoken(), QStringList{step.said});
        }

    }

    void warningsComeAsTheTimeLeftPassesEachMarkOnce()
    {
        // A 6-minute limit, so the countdown passes every warning mark.
        QVERIFY(m_settings->writeSettings(12, 0, 6, false));
        m_dlg = new CMainDialog(&m_time, &m_random, &m_ticks);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        // The first tick starts the countdown at 6:00.
        tick(0);
        struct Step {
            int seconds;      // the clock moves on by this much
            const char* said; // nullptr: nothing
        };
        // 59 seconds leave 5:01; the later steps leave 5:00, 4:59, 2:00, 1:00, 0:31, 0:30, 0:11,
        // 0:10 and 0:01, with a message only at 5 minutes, 2 minutes, 1 minute, 30 seconds and 10
        // seconds.
        const Step steps[] = {
            {59, nullptr},                  // 5:01 left
            {1, "5 minutes left."},         // 5:00
            {1, nullptr},                   // 4:59
            {2 * 60 + 59, "2 minutes left."},
            {60, "1 minute left."},
            {29, nullptr},                  // 0:31
            {1, "30 seconds left."},
            {19, nullptr},                  // 0:11
            {1, "10 seconds left."},
            {9, nullptr},                   // 0:01
        };
        for (const Step& step : steps) {
            g_events.clear();
            tick(step.seconds);
            QCoreApplication::processEvents();
            QCOMPARE(spoken(), step.said ? QStringList{QString::fromLatin1(step.said)} : QStringList{});
        }
        // A clock that jumps past several marks says the last one passed.
        QTest::keyClick(m_dlg, Qt::Key_Escape);
        // Escape has started a new game; this tick starts its 6 minutes.
        tick(0);
        QCoreApplication::processEvents();
        g_events.clear();
        // Jumping 5:40 passes the 5-minute, 2-minute, 1-minute and 30-second marks at once.
        tick(5 * 60 + 40);  // 0:20 left
        QCoreApplication::processEvents();
        QCOMPARE(spoken(), QStringList{QStringLiteral("30 seconds left.")});
    }

    void difficultyListsSpeakTheirValuesAndEasiestItsChoice()
    {
        // 8 guesses, duplicates on and a 10-minute limit, so the easiest choice changes guesses
        // and the check box.
        QVERIFY(m_settings->writeSettings(8, 1, 10, false));
        CDifficultyDialog dlg;
        QStringList afterDown, afterEnd, afterEasiest, afterNothingNew;
        QString guessesValue;
        // These checks run inside the dialog's modal loop, which DoModal below starts.
        WhenModal<CDifficultyDialog> act([&](CDifficultyDialog* d) {
            auto* guesses = d->GetDlgItemAs<QComboBox>(IDC_GUESSES);
            auto* minutes = d->GetDlgItemAs<QComboBox>(IDC_TIMELIMIT);
            // Its value is offered as text, which screen readers read when the list has the focus.
            QAccessibleInterface* list = accessible(guesses);
            guessesValue = list->textInterface() ? list->textInterface()->text(0, list->textInterface()->characterCount())
                                                 : QStringLiteral("(no text)");
            QCOMPARE(list->role(), QAccessible::ComboBox);
            QCOMPARE(list->text(QAccessible::Value), QStringLiteral("8"));
            g_events.clear();
            // Down moves the guesses list from 8 to 9; the new value is spoken after the list's
            // label.
            QTest::keyClick(guesses, Qt::Key_Down);
            QTRY_VERIFY(!spoken().isEmpty());
            afterDown = spoken();
            g_events.clear();
            // End moves the time limit to its last value, 15.
            QTest::keyClick(minutes, Qt::Key_End);
            QTRY_VERIFY(!spoken().isEmpty());
            afterEnd = spoken();
            g_events.clear();
            // Alt+E triggers the dialog's easiest choice by its mnemonic.
            QTest::keyClick(d, Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(!spoken().isEmpty());
            afterEasiest = spoken();
            QVERIFY(!d->GetDlgItemAs<QCheckBox>(IDC_DUPLICATES)->isChecked());
            g_events.clear();
            // A second press changes nothing, yet all three values are still spoken.
            QTest::keyClick(d, Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(!spoken().isEmpty());
            afterNothingNew = spoken();
            // Rejecting ends the DoModal call below.
            d->reject();
        });
        dlg.DoModal();
        QVERIFY(act.ran());
        QCOMPARE(guessesValue, QStringLiteral("8"));
        QCOMPARE(afterDown, QStringList{QStringLiteral("Maximum Guesses: 9")});
        QCOMPARE(afterEnd, QStringList{QStringLiteral("Time Limit: 15")});
        // Guesses and the check box changed, the time limit not; all three are said, once each.
        const QString easiest =
            QStringLiteral("Maximum Guesses: 12. Time Limit: 15. Allow duplicate colors in code: not checked.");
        QCOMPARE(afterEasiest, QStringList{easiest});
        QCOMPARE(afterNothingNew, QStringList{easiest});
    }

    void lossDialogReadsTheAnswerOnceAndWhetherTimeRanOut_data()
    {
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<QString>("text");
        QTest::newRow("guesses") << false << "Better luck next time.";
        QTest::newRow("time") << true << "Time is up. Better luck next time.";
    }
    void lossDialogReadsTheAnswerOnceAndWhetherTimeRanOut()
    {
        QFETCH(bool, timeUp);
        QFETCH(QString, text);
        // By the peg order, 4, 5, 4, 2 read as dark red, magenta, dark red, green.
        const std::int16_t code[] = {4, 5, 4, 2};
        CLoseDialog dlg(code, nullptr, timeUp);
        QAccessibleInterface* answer =
            childNamed(accessible(&dlg), QAccessible::StaticText,
                       QStringLiteral("The correct answer was: dark red, magenta, dark red, green"));
        QVERIFY(answer);
        QCOMPARE(answer->parent()->object(), &dlg);
        // The text above it leaves the answer's words to the answer; on screen it is unchanged.
        QAccessibleInterface* above = childNamed(accessible(&dlg), QAccessible::StaticText, text);
        QVERIFY(above);
        // On screen the label keeps its full text.
        QCOMPARE(qobject_cast<QLabel*>(above->object())->text(),
                 QStringLiteral("Better luck next time.  The correct answer was:"));
    }

    void aLossOnTimeOpensTheDialogWithTheAnswerOfTheGameLost()
    {
        open();
        tick(0);
        QString answerRead, remainingRead;
        // The loss dialog opens from inside tick(15 * 60); this reads both texts while it is up
        // and then closes it with OK.
        WhenModal<CLoseDialog> answer([&](CLoseDialog* lose) {
            QAccessibleInterface* text = childStarting(accessible(lose), QAccessible::StaticText,
                                                       QStringLiteral("The correct answer was:"));
            answerRead = text ? text->text(QAccessible::Name) : QString();
            // This is the main window's countdown, read while the loss dialog is up.
            remainingRead = textNamed(QStringLiteral("Time remaining"));
            QTest::mouseClick(lose->GetDlgItem(fw::IDOK), Qt::LeftButton);
        });
        // Exactly 15 minutes after the first tick, the limit is used up.
        tick(15 * 60);
        QVERIFY(answer.ran());
        QCOMPARE(answerRead, QStringLiteral("The correct answer was: red, yellow, green, blue"));
        QCOMPARE(remainingRead, QStringLiteral("Time remaining: none"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
