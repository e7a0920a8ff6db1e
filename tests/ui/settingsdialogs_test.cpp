// SPDX-License-Identifier: MIT
// The Difficulty and Settings dialogs: what they show from the settings file, what each way of
// leaving them writes back, their templates, and the warning when the file cannot be written.

#include "framework/application.h"
#include "textfit.h"
#include "ui/difficultydialog.h"
#include "settings/profile.h"
#include "ui/settingsdialog.h"
#include "qttestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace fw;
using testsupport::MessageBoxWatcher;
using testsupport::TempConfig;
using testsupport::whenModal;

namespace {

enum class Leave { Ok, Enter, Cancel, Escape, Close, TickThenOk, EasiestThenOk, EasiestThenCancel, AltEThenOk };

// What a dialog showed when it opened.
struct Shown {
    QString guesses;
    QString minutes;
    Qt::CheckState check = Qt::Unchecked;
    int focusId = 0;
};

int idOf(const CDialog& dlg, const QWidget* w)
{
    for (const DlgControl& c : dlg.Template().controls) {
        if (c.id != IDC_STATIC && dlg.GetDlgItem(c.id) == w)
            return c.id;
    }
    return 0;
}

// Marks the test failed and returns from click alone when the id has no widget; the caller's next
// step still runs. The press lands 4 px in from the left edge, halfway down the control.
void click(CDialog* dlg, int id)
{
    QWidget* w = dlg->GetDlgItem(id);
    QVERIFY2(w, qPrintable(QStringLiteral("no control %1").arg(id)));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

// checkBoxId is used only by TickThenOk; each compound way changes one control and then presses OK
// or Cancel in the same modal run.
void leave(CDialog* dlg, Leave how, int checkBoxId)
{
    switch (how) {
    case Leave::Ok: click(dlg, IDOK); break;
    // Enter and Escape go to whichever widget has focus, so the dialog's own key handling picks
    // the result, as it would for a keyboard user.
    case Leave::Enter: QTest::keyClick(dlg->focusWidget(), Qt::Key_Return); break;
    case Leave::Cancel: click(dlg, IDCANCEL); break;
    case Leave::Escape: QTest::keyClick(dlg->focusWidget(), Qt::Key_Escape); break;
    // close() goes through the window's close event; the tables expect IDCANCEL and an untouched
    // file from it.
    case Leave::Close: dlg->close(); break;
    case Leave::TickThenOk:
        click(dlg, checkBoxId);
        click(dlg, IDOK);
        break;
    case Leave::EasiestThenOk:
        click(dlg, IDC_EASIEST);
        click(dlg, IDOK);
        break;
    case Leave::EasiestThenCancel:
        click(dlg, IDC_EASIEST);
        click(dlg, IDCANCEL);
        break;
    case Leave::AltEThenOk:
        // Alt+E reaches the "&Easiest" button through its mnemonic. The QTRY_COMPARE that follows
        // waits until the guesses box shows 12, so OK is not pressed before Easiest has taken
        // effect.
        QTest::keyClick(dlg->focusWidget(), Qt::Key_E, Qt::AltModifier);
        // A mnemonic presses its button as a click would, which takes a moment.
        QTRY_COMPARE(dlg->GetDlgItemAs<QComboBox>(IDC_GUESSES)->currentText(), QStringLiteral("12"));
        click(dlg, IDOK);
        break;
    }
}

// Runs a dialog modally, noting what it shows and leaving it the given way.
template <class Dialog>
int runAndLeave(Leave how, int checkBoxId, Shown& shown)
{
    // whenModal is set up before DoModal, so its callback runs inside the modal loop. It notes
    // what the dialog shows and then leaves it, and DoModal returns the result of that leaving.
    Dialog dlg;
    whenModal([&](QWidget* modal) {
        // Confirms the modal widget is this dialog and not some other box that opened first.
        QCOMPARE(modal, &dlg);
        // Waiting for activation makes focusWidget() and the key clicks in leave() reach this
        // dialog.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Each combo text is filled only when the dialog has that box; otherwise the caller's
        // earlier value stays in shown.
        if (auto* combo = dlg.template GetDlgItemAs<QComboBox>(IDC_GUESSES))
            shown.guesses = combo->currentText();
        if (auto* combo = dlg.template GetDlgItemAs<QComboBox>(IDC_TIMELIMIT))
            shown.minutes = combo->currentText();
        // The check state is read before leave() can change it, so it is the state the dialog
        // opened with.
        shown.check = dlg.template GetDlgItemAs<QCheckBox>(checkBoxId)->checkState();
        // focusId records the control that has focus when the dialog opens, as idOf reports it.
        shown.focusId = idOf(dlg, dlg.focusWidget());
        leave(&dlg, how, checkBoxId);
    });
    return dlg.DoModal();
}

QString iniPath()
{
    // Both the seeded file and the file checked afterwards use this path, so it must lie inside
    // the config folder that writeBefore creates.
    return QString::fromStdString(ProfileFilePath());
}

// Stands for "the file as it was before the dialog ran".
const QByteArray kUnchanged = QByteArrayLiteral("<unchanged>");

} // namespace

// These declarations let QTest::addColumn and QFETCH carry Leave and Qt::CheckState values.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Qt::CheckState)

class SettingsDialogsTest : public QObject {
    Q_OBJECT

    // A null file stands for "no settings file at all".
    bool writeBefore(const QByteArray& before) const
    {
        // A null before writes nothing and succeeds. Otherwise the folder is created first, and
        // the file is written only if that worked. A non-null empty array still writes an empty
        // file.
        return before.isNull() || (QDir().mkpath(m_config->configDir()) && TempConfig::writeFile(iniPath(), before));
    }
    static QByteArray expectedAfter(const QByteArray& before, const QByteArray& after)
    {
        // With before = three and after = kUnchanged the result is three. With before null it
        // stays null, which is what readFile gives for a missing file.
        return after == kUnchanged ? before : after;
    }

private slots:
    // init and cleanup run around every test function and every data row, so no row sees a file
    // left by another.
    void init() { m_config = std::make_unique<TempConfig>(); }
    void cleanup() { m_config.reset(); }

    // The keys are written in the order the dialogs write them: the three Difficulty keys come
    // first, and Settings then adds Sound Effects after them.
    void freshSystemWritesTheFiveLineFile()
    {
        QVERIFY(TempConfig::readFile(iniPath()).isNull());
        Shown shown;
        // On a fresh system the Difficulty dialog opens at 12 guesses and 15 minutes with
        // duplicates off, and focus starts in the guesses box.
        QCOMPARE(runAndLeave<CDifficultyDialog>(Leave::Ok, IDC_DUPLICATES, shown), IDOK);
        QCOMPARE(shown.guesses, QStringLiteral("12"));
        QCOMPARE(shown.minutes, QStringLiteral("15"));
        QCOMPARE(shown.check, Qt::Unchecked);
        QCOMPARE(shown.focusId, IDC_GUESSES);

        // shown is reused here; the Settings dialog has no combos, so guesses and minutes keep the
        // values from the first run.
        QCOMPARE(runAndLeave<CSettingsDialog>(Leave::TickThenOk, IDC_SOUNDEFFECTS, shown), IDOK);
        QCOMPARE(shown.check, Qt::Unchecked);
        QCOMPARE(shown.focusId, IDC_SOUNDEFFECTS);

        QCOMPARE(TempConfig::readFile(iniPath()),
                 QByteArrayLiteral("[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nTimeLimit=15\nSound Effects=1\n"));
    }

    void difficultyShowsAndWrites_data()
    {
        QTest::addColumn<QByteArray>("before");  // null: no file
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QString>("guesses");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<Qt::CheckState>("check");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("after");

        // A null array means no settings file at all, unlike an empty one.
        const QByteArray none;
        const QByteArray three = "[Codefuse]\nNumberOfGuesses=3\nDuplicates=1\nTimeLimit=2\n";
        const QByteArray fresh = "[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nTimeLimit=15\n";

        QTest::newRow("no file, OK writes the defaults")
            << none << Leave::Ok << "12" << "15" << Qt::Unchecked << IDOK << fresh;
        QTest::newRow("no file, Enter is OK")
            << none << Leave::Enter << "12" << "15" << Qt::Unchecked << IDOK << fresh;
        QTest::newRow("stored values, OK rewrites them unchanged")
            << three << Leave::Ok << "3" << "2" << Qt::Checked << IDOK << three;
        // An out-of-range guess count opens at 12. Keys missing from the file are added after
        // NumberOfGuesses, so the row still ends with the fresh layout.
        QTest::newRow("guesses 0 opens at 12 and OK writes 12")
            << QByteArray("[Codefuse]\nNumberOfGuesses=0\n") << Leave::Ok << "12" << "15" << Qt::Unchecked << IDOK
            << fresh;
        QTest::newRow("guesses 13 opens at 12 and OK writes 12")
            << QByteArray("[Codefuse]\nNumberOfGuesses=13\n") << Leave::Ok << "12" << "15" << Qt::Unchecked << IDOK
            << fresh;
        // A key that is already in the file keeps its place and the missing keys follow it, which
        // is why Duplicates comes first in this row's expected file.
        QTest::newRow("duplicates 5 opens unchecked and OK writes 0")
            << QByteArray("[Codefuse]\nDuplicates=5\n") << Leave::Ok << "12" << "15" << Qt::Unchecked << IDOK
            << QByteArray("[Codefuse]\nDuplicates=0\nNumberOfGuesses=12\nTimeLimit=15\n");
        QTest::newRow("duplicates 5, Cancel keeps 5")
            << QByteArray("[Codefuse]\nDuplicates=5\n") << Leave::Cancel << "12" << "15" << Qt::Unchecked
            << IDCANCEL << kUnchanged;
        // A stored 2 opens the tri-state box partly checked. In this dialog OK turns that into 0,
        // while Settings keeps a 2 (see its own table).
        QTest::newRow("duplicates 2 opens partly checked and OK writes 0")
            << QByteArray("[Codefuse]\nDuplicates=2\n") << Leave::Ok << "12" << "15" << Qt::PartiallyChecked
            << IDOK << QByteArray("[Codefuse]\nDuplicates=0\nNumberOfGuesses=12\nTimeLimit=15\n");
        // Clicking a partly checked box makes it checked, so OK writes 1.
        QTest::newRow("duplicates 2 ticked becomes checked and OK writes 1")
            << QByteArray("[Codefuse]\nDuplicates=2\n") << Leave::TickThenOk << "12" << "15"
            << Qt::PartiallyChecked << IDOK
            << QByteArray("[Codefuse]\nDuplicates=1\nNumberOfGuesses=12\nTimeLimit=15\n");
        QTest::newRow("no file, ticking allows duplicates")
            << none << Leave::TickThenOk << "12" << "15" << Qt::Unchecked << IDOK
            << QByteArray("[Codefuse]\nNumberOfGuesses=12\nDuplicates=1\nTimeLimit=15\n");
        // Easiest only sets the controls to 12, unchecked and 15; the file changes only when OK
        // follows.
        QTest::newRow("Easiest then OK writes 12, 0, 15")
            << three << Leave::EasiestThenOk << "3" << "2" << Qt::Checked << IDOK
            << QByteArray("[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nTimeLimit=15\n");
        QTest::newRow("Alt+E is Easiest")
            << three << Leave::AltEThenOk << "3" << "2" << Qt::Checked << IDOK
            << QByteArray("[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nTimeLimit=15\n");
        QTest::newRow("Easiest then Cancel writes nothing")
            << three << Leave::EasiestThenCancel << "3" << "2" << Qt::Checked << IDCANCEL << kUnchanged;
        // With no file and kUnchanged, the expected result is still no file.
        QTest::newRow("no file, Easiest then Cancel creates none")
            << none << Leave::EasiestThenCancel << "12" << "15" << Qt::Unchecked << IDCANCEL << kUnchanged;
        QTest::newRow("Escape writes nothing")
            << three << Leave::Escape << "3" << "2" << Qt::Checked << IDCANCEL << kUnchanged;
        QTest::newRow("closing the window writes nothing")
            << three << Leave::Close << "3" << "2" << Qt::Checked << IDCANCEL << kUnchanged;
    }

    void difficultyShowsAndWrites()
    {
        QFETCH(QByteArray, before);
        QFETCH(Leave, how);
        QFETCH(QString, guesses);
        QFETCH(QString, minutes);
        QFETCH(Qt::CheckState, check);
        QFETCH(int, result);
        QFETCH(QByteArray, after);

        // The file is seeded before the dialog is built, so the dialog reads the row's stored
        // values.
        QVERIFY(writeBefore(before));
        Shown shown;
        QCOMPARE(runAndLeave<CDifficultyDialog>(how, IDC_DUPLICATES, shown), result);
        QCOMPARE(shown.guesses, guesses);
        QCOMPARE(shown.minutes, minutes);
        QCOMPARE(shown.check, check);
        // Compares whole files byte for byte, so key order and line endings count.
        QCOMPARE(TempConfig::readFile(iniPath()), expectedAfter(before, after));
    }

    void settingsShowsAndWrites_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<Qt::CheckState>("check");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("after");

        const QByteArray none;
        const QByteArray on = "[Codefuse]\nSound Effects=1\n";
        const QByteArray off = "[Codefuse]\nSound Effects=0\n";
        const QByteArray five = "[Codefuse]\nSound Effects=5\n";
        const QByteArray two = "[Codefuse]\nSound Effects=2\n";

        // With no file, OK writes only Sound Effects=0; the Peg Symbols key is left out, as the
        // next table shows.
        QTest::newRow("no file, OK writes 0") << none << Leave::Ok << Qt::Unchecked << IDOK << off;
        QTest::newRow("no file, tick and OK writes 1") << none << Leave::TickThenOk << Qt::Unchecked << IDOK << on;
        // TickThenOk clicks the box once, so on a checked box it unticks.
        QTest::newRow("on, untick and OK writes 0") << on << Leave::TickThenOk << Qt::Checked << IDOK << off;
        QTest::newRow("on, Enter keeps 1") << on << Leave::Enter << Qt::Checked << IDOK << on;
        // A stored 5 opens unchecked here, and OK writes 0.
        QTest::newRow("5 opens unchecked and OK writes 0") << five << Leave::Ok << Qt::Unchecked << IDOK << off;
        QTest::newRow("5, Cancel keeps 5") << five << Leave::Cancel << Qt::Unchecked << IDCANCEL << kUnchanged;
        // Unlike the Difficulty dialog, a partly checked box here writes the stored 2 back on OK.
        QTest::newRow("2 opens partly checked and OK writes 2")
            << two << Leave::Ok << Qt::PartiallyChecked << IDOK << two;
        QTest::newRow("2 ticked becomes checked and OK writes 1")
            << two << Leave::TickThenOk << Qt::PartiallyChecked << IDOK << on;
        QTest::newRow("no file, Cancel creates none") << none << Leave::Cancel << Qt::Unchecked << IDCANCEL << kUnchanged;
        QTest::newRow("Escape writes nothing") << on << Leave::Escape << Qt::Checked << IDCANCEL << kUnchanged;
        QTest::newRow("closing the window writes nothing") << on << Leave::Close << Qt::Checked << IDCANCEL << kUnchanged;
    }

    void settingsShowsAndWrites()
    {
        QFETCH(QByteArray, before);
        QFETCH(Leave, how);
        QFETCH(Qt::CheckState, check);
        QFETCH(int, result);
        QFETCH(QByteArray, after);

        QVERIFY(writeBefore(before));
        Shown shown;
        QCOMPARE(runAndLeave<CSettingsDialog>(how, IDC_SOUNDEFFECTS, shown), result);
        QCOMPARE(shown.check, check);
        // In every row, focus starts on the sound effects box.
        QCOMPARE(shown.focusId, IDC_SOUNDEFFECTS);
        QCOMPARE(TempConfig::readFile(iniPath()), expectedAfter(before, after));
    }

    // The symbols key is written only when the box differs from the file, so the file of a
    // player who never touches the box stays byte for byte as it was.
    void pegSymbolsWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<Qt::CheckState>("check");
        QTest::addColumn<QByteArray>("after");

        const QByteArray none;
        const QByteArray soundOff = "[Codefuse]\nSound Effects=0\n";
        // Each of these files begins with Sound Effects=0, which Settings rewrites unchanged, so
        // only the Peg Symbols line can differ.
        const QByteArray on = "[Codefuse]\nSound Effects=0\nPeg Symbols=1\n";
        const QByteArray off = "[Codefuse]\nSound Effects=0\nPeg Symbols=0\n";
        const QByteArray five = "[Codefuse]\nSound Effects=0\nPeg Symbols=5\n";

        // The unchecked box matches the missing key, so no Peg Symbols line is added.
        QTest::newRow("no file, OK leaves the key out") << none << Leave::Ok << Qt::Unchecked << soundOff;
        QTest::newRow("no file, tick and OK writes 1") << none << Leave::TickThenOk << Qt::Unchecked << on;
        QTest::newRow("on, OK keeps the file") << on << Leave::Ok << Qt::Checked << kUnchanged;
        QTest::newRow("on, untick and OK writes 0") << on << Leave::TickThenOk << Qt::Checked << off;
        // For this key a stored 5 opens checked. Because the box matches the file, Enter leaves
        // the file as it was.
        QTest::newRow("5 means on and OK keeps it") << five << Leave::Enter << Qt::Checked << kUnchanged;
        QTest::newRow("off, Cancel writes nothing") << off << Leave::Cancel << Qt::Unchecked << kUnchanged;
    }

    void pegSymbolsWrittenOnlyWhenChanged()
    {
        QFETCH(QByteArray, before);
        QFETCH(Leave, how);
        QFETCH(Qt::CheckState, check);
        QFETCH(QByteArray, after);

        QVERIFY(writeBefore(before));
        Shown shown;
        // Only what was shown and the resulting file are checked here; the dialog's result is not.
        runAndLeave<CSettingsDialog>(how, IDC_PEGSYMBOLS, shown);
        QCOMPARE(shown.check, check);
        QCOMPARE(TempConfig::readFile(iniPath()), expectedAfter(before, after));
    }

    // The settings folder lies below a regular file, which no user, root included, can write into.
    void failedWriteWarnsOnceAndStillCloses_data()
    {
        // Each row picks which dialog runs against the unwritable config folder.
        QTest::addColumn<bool>("difficulty");
        QTest::newRow("Difficulty") << true;
        QTest::newRow("Settings") << false;
    }

    void failedWriteWarnsOnceAndStillCloses()
    {
        QFETCH(bool, difficulty);
        // The blocker is a regular file. The config folder is set below it, so creating the folder
        // or writing the file fails, and the warning carries the "Not a directory" text.
        const QString blocker = m_config->root() + QStringLiteral("/not-a-folder");
        const QByteArray blockerBytes = "keep me\n";
        QVERIFY(TempConfig::writeFile(blocker, blockerBytes));
        m_config->setConfigDir(blocker + QStringLiteral("/config"));

        // The watcher collects each message box shown while it exists, keeping its text and icon
        // for the checks below.
        MessageBoxWatcher watcher;
        Shown shown;
        const int result = difficulty ? runAndLeave<CDifficultyDialog>(Leave::Ok, IDC_DUPLICATES, shown)
                                      : runAndLeave<CSettingsDialog>(Leave::Ok, IDC_SOUNDEFFECTS, shown);
        // The dialog still returns IDOK after a failed write.
        QCOMPARE(result, IDOK);
        QCOMPARE(watcher.seen.size(), std::size_t(1));
        const QString text = watcher.seen.front().text;
        QVERIFY2(text.contains(iniPath()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Not a directory")), qPrintable(text));
        QCOMPARE(watcher.seen.front().icon, QMessageBox::Warning);
        // The failed write left the blocker's contents untouched.
        QCOMPARE(TempConfig::readFile(blocker), blockerBytes);
    }

    void templatesMatchTheirLayout_data()
    {
        QTest::addColumn<bool>("difficulty");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        // Column for the control's rectangle in dialog units.
        QTest::addColumn<QRect>("units");  // x, y, width, height in dialog units

        // Combos have no text to compare. Example: QRect(57, 12, 27, 50) becomes (114, 24, 54,
        // 100) in pixels, and the closed box must be shorter than 100.
        QTest::newRow("Difficulty: guesses box") << true << IDC_GUESSES << QString() << QRect(57, 12, 27, 50);
        QTest::newRow("Difficulty: time box") << true << IDC_TIMELIMIT << QString() << QRect(57, 34, 27, 52);
        QTest::newRow("Difficulty: check box")
            << true << IDC_DUPLICATES << "Allow duplicate colors in code" << QRect(7, 53, 111, 12);
        QTest::newRow("Difficulty: Easiest") << true << IDC_EASIEST << "&Easiest" << QRect(6, 76, 36, 12);
        QTest::newRow("Difficulty: OK") << true << IDOK << "OK" << QRect(27, 107, 29, 12);
        QTest::newRow("Difficulty: Cancel") << true << IDCANCEL << "Cancel" << QRect(62, 107, 35, 12);
        QTest::newRow("Settings: check box") << false << IDC_SOUNDEFFECTS << "&Sound Effects" << QRect(9, 15, 58, 12);
        QTest::newRow("Settings: peg symbols") << false << IDC_PEGSYMBOLS << "Peg s&ymbols" << QRect(9, 31, 58, 12);
        QTest::newRow("Settings: OK") << false << IDOK << "OK" << QRect(8, 54, 30, 12);
        QTest::newRow("Settings: Cancel") << false << IDCANCEL << "Cancel" << QRect(51, 54, 37, 12);
    }

    void templatesMatchTheirLayout()
    {
        QFETCH(bool, difficulty);
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QRect, units);

        std::unique_ptr<CDialog> dlg;
        if (difficulty)
            dlg = std::make_unique<CDifficultyDialog>();
        else
            dlg = std::make_unique<CSettingsDialog>();
        QWidget* w = dlg->GetDlgItem(id);
        QVERIFY(w);
        // The test expects 2 pixels per dialog unit on each axis.
        const QRect px(units.x() * 2, units.y() * 2, units.width() * 2, units.height() * 2);
        if (qobject_cast<QComboBox*>(w)) {
            // The template height holds the dropped list too; the closed box starts at its place.
            QCOMPARE(w->geometry().topLeft(), px.topLeft());
            QCOMPARE(w->width(), px.width());
            QVERIFY(w->height() < px.height());
        } else {
            QCOMPARE(w->geometry(), px);
            // The text is compared with its & mnemonic marker, as the template gives it.
            QCOMPARE(qobject_cast<QAbstractButton*>(w)->text(), text);
        }
    }

    void difficultyWindowLabelsAndLists()
    {
        CDifficultyDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Difficulty"));
        // 244 x 252 pixels is 122 x 126 dialog units at 2 pixels per unit.
        QCOMPARE(dlg.size(), QSize(244, 252));
        QCOMPARE(dlg.DefaultButtonId(), IDOK);
        QStringList labels;
        for (auto* label : dlg.findChildren<QLabel*>())
            labels << label->text();
        labels.sort();
        // The sort is case-sensitive, so the lowercase "minutes" comes last.
        QCOMPARE(labels, (QStringList{"Maximum Guesses:", "Time Limit:", "minutes"}));

        QStringList expected;
        // expected grows by one number each turn. At n == 12 it holds "1".."12" and is compared
        // with the guesses list; at n == 15 it holds "1".."15" and is compared with the time limit
        // list.
        for (int n = 1; n <= 15; ++n) {
            expected << QString::number(n);
            auto* list = dlg.GetDlgItemAs<QComboBox>(n <= 12 ? IDC_GUESSES : IDC_TIMELIMIT);
            if (n == 12 || n == 15) {
                QStringList items;
                for (int i = 0; i < list->count(); ++i)
                    items << list->itemText(i);
                QCOMPARE(items, expected);
            }
        }
        // textOverflows returns one line for each text that does not fit, so an empty list passes.
        const QStringList overflows = testing_fit::textOverflows(dlg);
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(QLatin1Char('\n'))));
        // The dialog was shown modelessly, so done() is what closes it.
        dlg.done(IDCANCEL);
    }

    void settingsWindow()
    {
        CSettingsDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Settings"));
        // 190 x 148 pixels is 95 x 74 dialog units.
        QCOMPARE(dlg.size(), QSize(190, 148));
        QCOMPARE(dlg.DefaultButtonId(), IDOK);
        // The four controls are the two check boxes, OK and Cancel; the template has no labels.
        QCOMPARE(dlg.Template().controls.size(), std::size_t(4));
        const QStringList overflows = testing_fit::textOverflows(dlg);
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(QLatin1Char('\n'))));
        dlg.done(IDCANCEL);
    }

    void tabVisitsTheControlsInOrder_data()
    {
        QTest::addColumn<bool>("difficulty");
        // The last id repeats the first, which shows that Tab wraps from Cancel back to the first
        // control.
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("Difficulty")
            << true << QList<int>{IDC_GUESSES, IDC_TIMELIMIT, IDC_DUPLICATES, IDC_EASIEST, IDOK, IDCANCEL, IDC_GUESSES};
        QTest::newRow("Settings")
            << false << QList<int>{IDC_SOUNDEFFECTS, IDC_PEGSYMBOLS, IDOK, IDCANCEL, IDC_SOUNDEFFECTS};
    }

    void tabVisitsTheControlsInOrder()
    {
        QFETCH(bool, difficulty);
        QFETCH(QList<int>, order);
        std::unique_ptr<CDialog> dlg;
        if (difficulty)
            dlg = std::make_unique<CDifficultyDialog>();
        else
            dlg = std::make_unique<CSettingsDialog>();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        for (int i = 0; i < order.size(); ++i) {
            // Each step checks the focused control's id and then presses Tab on it.
            QCOMPARE(idOf(*dlg, QApplication::focusWidget()), order[i]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        dlg->done(IDCANCEL);
    }

private:
    // Replaced in init and released in cleanup, so each test function works in its own temporary
    // settings folder.
    std::unique_ptr<TempConfig> m_config;
};

// Generates main, which creates the application object and runs every private slot in order.
QTEST_MAIN(SettingsDialogsTest)
#include "settingsdialogs_test.moc"
