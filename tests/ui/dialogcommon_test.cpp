// SPDX-License-Identifier: MIT
// What the five secondary dialogs share: they open centred over the window that owns them, and
// F1 asks for help without touching the dialog.

#include "ui/aboutdialog.h"
#include "ui/losedialog.h"
#include "ui/windialog.h"
#include "framework/f1filter.h"
#include "ui/difficultydialog.h"
#include "settings/profile.h"
#include "ui/settingsdialog.h"
#include "qttestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QtTest>

#include <memory>

using namespace fw;
using testsupport::TempConfig;

namespace {

// Which picks one of the five dialogs that make builds. Press picks the way F1 is sent in
// f1AsksForHelpOnly, where only Plain should reach the help callback.
enum class Which { Win, Lose, About, Difficulty, Settings };
enum class Press { Plain, Shift, Ctrl, Alt, AutoRepeat };

// The code handed to the loss dialog when it is built. Nothing in these tests reads it back; the
// dialog only needs some code to show.
constexpr std::int16_t kCode[4] = {3, 3, 1, 0};

// Builds each dialog without passing an owner. opensCentredOverItsOwner still expects the shown
// dialog to report the window shown just before it as its parent widget.
std::unique_ptr<CDialog> make(Which which)
{
    switch (which) {
    case Which::Win: return std::make_unique<CWinDialog>();
    case Which::Lose: return std::make_unique<CLoseDialog>(kCode);
    case Which::About: return std::make_unique<CAboutDialog>();
    case Which::Difficulty: return std::make_unique<CDifficultyDialog>();
    case Which::Settings: return std::make_unique<CSettingsDialog>();
    }
    // Every enumerator returns above, so this is reached only for a value outside the enumeration.
    return nullptr;
}

// One row per dialog. Both data functions read this list, so each test runs once per dialog under
// the same row names.
const struct {
    const char* name;
    Which which;
} kDialogs[] = {{"win", Which::Win},
                {"loss", Which::Lose},
                {"about", Which::About},
                {"difficulty", Which::Difficulty},
                {"settings", Which::Settings}};

// Everything the player can change in a dialog, as one comparable list.
QStringList controlState(const CDialog& dlg)
{
    // Check boxes are listed first, then combo boxes, each in findChildren order. Two lists taken
    // from the same dialog therefore line up control by control.
    QStringList state;
    for (auto* box : dlg.findChildren<QCheckBox*>())
        state << QStringLiteral("check %1").arg(int(box->checkState()));
    for (auto* combo : dlg.findChildren<QComboBox*>())
        state << QStringLiteral("combo %1").arg(combo->currentIndex());
    return state;
}

// Moves every control away from what the dialog opened with, as a player might have.
void changeControls(CDialog& dlg)
{
    // The controls are changed before F1 is pressed. A dialog that reset or reloaded its controls
    // on F1 would then fail the comparison in f1AsksForHelpOnly.
    for (auto* box : dlg.findChildren<QCheckBox*>())
        box->setCheckState(Qt::Checked);
    for (auto* combo : dlg.findChildren<QComboBox*>())
        combo->setCurrentIndex(4);
}

// The owner window used for the centring test, 250 by 200 with its own caption.
DlgTemplate ownerTemplate()
{
    DlgTemplate t;
    t.caption = "Owner";
    t.cx = 250;
    t.cy = 200;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(Which)
Q_DECLARE_METATYPE(Press)

class DialogCommonTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function gets a fresh TempConfig, and cleanup destroys it. Settings written in one
    // row cannot reach the next, and f1AsksForHelpOnly can check that no profile file has
    // appeared.
    void init() { m_config = std::make_unique<TempConfig>(); }
    void cleanup() { m_config.reset(); }

    void opensCentredOverItsOwner_data()
    {
        QTest::addColumn<Which>("which");
        for (const auto& d : kDialogs)
            QTest::newRow(d.name) << d.which;
    }

    void opensCentredOverItsOwner()
    {
        QFETCH(Which, which);
        CDialog owner(ownerTemplate());
        // The owner is moved away from the screen origin. A dialog centred on the screen instead
        // of on its owner would then miss the owner's centre.
        owner.move(150, 60);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        auto dlg = make(which);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // The parent is the owner even though make passed none.
        QCOMPARE(dlg->parentWidget(), &owner);
        const QPoint offset = dlg->frameGeometry().center() - owner.frameGeometry().center();
        // Before the first show the frame's width is not yet known, hence a little slack.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
        // Both windows are closed with IDCANCEL so neither stays open into the next data row.
        dlg->done(IDCANCEL);
        owner.done(IDCANCEL);
    }

    void f1AsksForHelpOnly_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("requests");
        // Each press is crossed with every dialog in kDialogs, giving 25 rows. Only plain F1
        // expects a request.
        const struct {
            const char* name;
            Press press;
            int requests;
        } presses[] = {{"F1", Press::Plain, 1},
                       {"Shift+F1", Press::Shift, 0},
                       {"Ctrl+F1", Press::Ctrl, 0},
                       {"Alt+F1", Press::Alt, 0},
                       {"F1 auto-repeat", Press::AutoRepeat, 0}};
        for (const auto& d : kDialogs) {
            for (const auto& p : presses)
                QTest::addRow("%s, %s", d.name, p.name) << d.which << p.press << p.requests;
        }
    }

    void f1AsksForHelpOnly()
    {
        QFETCH(Which, which);
        QFETCH(Press, press);
        QFETCH(int, requests);

        int asked = 0;
        // The callback counts help requests. The filter is deleted at the end, after the dialog
        // has closed.
        F1Filter* filter = installF1Filter([&asked] { ++asked; });
        auto dlg = make(which);
        dlg->show();
        // The test waits for the dialog to be active, not just exposed, so that focusWidget and
        // the key events reach it.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        changeControls(*dlg);
        const QStringList before = controlState(*dlg);
        QWidget* focus = dlg->focusWidget();
        QVERIFY(focus);

        switch (press) {
        case Press::Plain: QTest::keyClick(focus, Qt::Key_F1); break;
        case Press::Shift: QTest::keyClick(focus, Qt::Key_F1, Qt::ShiftModifier); break;
        case Press::Ctrl: QTest::keyClick(focus, Qt::Key_F1, Qt::ControlModifier); break;
        case Press::Alt: QTest::keyClick(focus, Qt::Key_F1, Qt::AltModifier); break;
        // QTest::keyClick has no auto-repeat flag, so a KeyPress marked autoRepeat is built and
        // sent to the focused widget directly. No release follows it.
        case Press::AutoRepeat: {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(focus, &repeat);
            break;
        }
        }

        // Even a counted request must leave the dialog open with result 0, keep its focus where it
        // was, leave its controls unchanged and save nothing.
        QCOMPARE(asked, requests);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->result(), 0);
        QCOMPARE(dlg->focusWidget(), focus);
        QCOMPARE(controlState(*dlg), before);
        // A null read means no file exists at the profile path, so nothing was saved by the key
        // press.
        QVERIFY(TempConfig::readFile(QString::fromStdString(ProfileFilePath())).isNull());
        dlg->done(IDCANCEL);
        delete filter;
    }

private:
    std::unique_ptr<TempConfig> m_config;
};

QTEST_MAIN(DialogCommonTest)
#include "dialogcommon_test.moc"
