// SPDX-License-Identifier: MIT
// CDialog on a small template of its own: data exchange, the dialog manager's keys, owner
// and life cycle, the retained surface, timers and help requests.

#include "framework/application.h"
#include "framework/messagebox.h"
#include "palette.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/services.h"
#include "qttestsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <vector>

using namespace fw;
using testsupport::whenModal;

namespace {

using namespace palette;

// Ids of the sample's own controls; one test also uses IDC_ANCHOR + 1 for an extra anchor it
// inserts.
enum : int { IDC_OTHER = 10, IDC_CHECK = 20, IDC_COMBO = 30, IDC_OWNERDRAW = 40, IDC_ANCHOR = 50 };

constexpr Style kChild = WS_CHILD | WS_VISIBLE;

// Template units are doubled into pixels, so the 160 x 100 dialog is 320 x 200. The empty left
// text at IDC_ANCHOR is an anchor, and the owner-drawn button has no tab stop.
DlgTemplate sampleTemplate()
{
    DlgTemplate t;
    t.id = 900;
    t.caption = "Sample";
    t.cx = 160;
    t.cy = 100;
    // Tests rely on this order: the label before the combo for focus, template order for Tab, and
    // the stacking checked by the anchor test.
    t.controls = {
        {IDC_STATIC, ControlClass::Static, "Pick one:", 5, 5, 50, 10, kChild | SS_LEFT | WS_GROUP, {}},
        {IDC_COMBO, ControlClass::ComboBox, "", 60, 5, 40, 60, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
         {"one", "two", "three"}},
        {IDC_CHECK, ControlClass::Button, "&Check", 5, 25, 80, 12, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, {}},
        {IDC_OWNERDRAW, ControlClass::Button, "PIC", 100, 25, 10, 10, kChild | BS_OWNERDRAW, {}},
        {IDC_ANCHOR, ControlClass::Static, "", 120, 25, 6, 8, kChild | SS_LEFT | WS_GROUP, {}},
        {IDC_OTHER, ControlClass::Button, "&Other", 5, 80, 40, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
        {IDOK, ControlClass::Button, "OK", 55, 80, 40, 12, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
        {IDCANCEL, ControlClass::Button, "Cancel", 105, 80, 40, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
    };
    return t;
}

// One OnCommand call as a control id and notification code, comparable so that whole sequences can
// be checked.
struct Command {
    int id;
    int code;
    bool operator==(const Command& o) const { return id == o.id && code == o.code; }
};

// Records what reaches it and exchanges two members with the check box and the combo box.
class SampleDialog : public CDialog {
public:
    explicit SampleDialog(QWidget* parent = nullptr) : CDialog(sampleTemplate(), parent) {}

    // m_check is exchanged with the check box (0, 1 or 2) and m_index with the combo's selection,
    // -1 meaning none.
    std::int16_t m_check = 0;
    std::int16_t m_index = 0;
    std::vector<Command> commands;
    // initCount and focusAtInit show how often OnInitDialog ran and whether the window was already
    // visible when it ran.
    int initCount = 0;
    bool focusAtInit = false;
    int closeCount = 0;
    std::vector<int> ticks;
    // When set, OnTimer kills the timer that just ticked, from inside its own handler.
    bool killOnTick = false;

    bool OnCommand(int id, int code) override
    {
        // Recorded before the base handling, so a command that closes the dialog is still in the
        // list.
        commands.push_back({id, code});
        return CDialog::OnCommand(id, code);
    }
    using CDialog::OnInitDialog;

protected:
    bool OnInitDialog() override
    {
        ++initCount;
        focusAtInit = isVisible();
        return CDialog::OnInitDialog();
    }
    // UpdateData calls this in both directions; the same two calls serve both directions.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Check(pDX, IDC_CHECK, m_check);
        DDX_CBIndex(pDX, IDC_COMBO, m_index);
    }
    void OnClose() override
    {
        ++closeCount;
        CDialog::OnClose();
    }
    void OnTimer(int id) override
    {
        ticks.push_back(id);
        if (killOnTick)
            KillTimer(id);
    }
};

// Records each help request and answers with answer, so a test can force a failure.
class FakeHelp : public HelpEngine {
public:
    bool answer = true;
    struct Request { QWidget* requester; int command; unsigned long data; };
    std::vector<Request> requests;
    bool request(QWidget* requester, int command, unsigned long data) override
    {
        requests.push_back({requester, command, data});
        return answer;
    }
};

// Scans every pixel of area, edges included, and stops at the first one of the colour.
bool hasPixel(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

} // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Each test must close its dialogs, so none is left as topmost for the next test; the help
        // engine is reset as well.
        setHelpEngine(nullptr);
        QVERIFY(topmostDialog() == nullptr);
    }

    void controlsAreFoundByTemplateIdAndSizedInDoubledUnits()
    {
        SampleDialog dlg;
        // 160 x 100 template units doubled: 320 x 200 pixels.
        QCOMPARE(dlg.size(), QSize(320, 200));
        // Controls with IDC_STATIC are not found by id, and unknown ids give null.
        QVERIFY(dlg.GetDlgItem(IDC_STATIC) == nullptr);
        QVERIFY(dlg.GetDlgItem(999) == nullptr);
        QVERIFY(dlg.GetDlgItemAs<QComboBox>(IDC_COMBO));
        QVERIFY(dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK));
        QVERIFY(dlg.GetDlgItemAs<COwnerDrawButton>(IDC_OWNERDRAW));
        // Other, at (5, 80) and 40 x 12 in the template, becomes (10, 160, 80, 24).
        QCOMPARE(dlg.ControlRect(IDC_OTHER), QRect(10, 160, 80, 24));
        QCOMPARE(dlg.ControlRect(IDC_ANCHOR), QRect(240, 50, 12, 16));
        // The owner-drawn button keeps its template text even though it draws no text.
        QCOMPARE(dlg.GetDlgItemText(IDC_OWNERDRAW), QStringLiteral("PIC"));
        // A drop-down list keeps its natural closed height; its list takes the rest.
        const QRect combo = dlg.ControlRect(IDC_COMBO);
        QCOMPARE(combo.topLeft(), QPoint(120, 10));
        QCOMPARE(combo.width(), 80);
        // The template height of 60 would double to 120; the closed box stays shorter, and the
        // list still shows all three entries.
        QVERIFY(combo.height() < 120);
        QVERIFY(dlg.GetDlgItemAs<QComboBox>(IDC_COMBO)->maxVisibleItems() >= 3);
    }

    void ddxCheckMovesStateTowardsTheBox_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("memberAfter");
        QTest::newRow("unchecked") << 0 << int(Qt::Unchecked) << 0;
        QTest::newRow("checked") << 1 << int(Qt::Checked) << 1;
        QTest::newRow("indeterminate") << 2 << int(Qt::PartiallyChecked) << 2;
        // A member outside 0 to 2 leaves the box unchecked and reads back as 0.
        QTest::newRow("5 becomes 0") << 5 << int(Qt::Unchecked) << 0;
        QTest::newRow("-1 becomes 0") << -1 << int(Qt::Unchecked) << 0;
    }
    void ddxCheckMovesStateTowardsTheBox()
    {
        QFETCH(int, member);
        QFETCH(int, state);
        QFETCH(int, memberAfter);
        SampleDialog dlg;
        auto* box = dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK);
        // For member 1 the box starts unchecked, so that checking it shows; for every other row it
        // starts checked.
        box->setCheckState(Qt::Checked);  // so a reset to unchecked shows
        if (member == 1)
            box->setCheckState(Qt::Unchecked);
        dlg.m_check = static_cast<std::int16_t>(member);
        dlg.UpdateData(false);
        QCOMPARE(int(box->checkState()), state);
        // Towards the box, an out-of-range member is rewritten too: 5 and -1 are already 0 before
        // anything is read back.
        QCOMPARE(int(dlg.m_check), memberAfter);
        // And back: the box reports the state it shows.
        dlg.m_check = 7;
        dlg.UpdateData(true);
        QCOMPARE(int(dlg.m_check), memberAfter);
    }

    void autoCheckBoxClickTogglesAndLeavesTheThirdState()
    {
        SampleDialog dlg;
        dlg.show();
        auto* box = dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK);
        const std::vector<std::pair<Qt::CheckState, Qt::CheckState>> cases = {
            {Qt::Unchecked, Qt::Checked}, {Qt::Checked, Qt::Unchecked}, {Qt::PartiallyChecked, Qt::Checked}};
        for (const auto& [before, after] : cases) {
            box->setCheckState(before);
            // Clicked near the left edge, where the indicator is. A click turns the third state
            // into checked, never back to partly checked.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QCOMPARE(box->checkState(), after);
        }
        // Each click reaches OnCommand as BN_CLICKED from the check box.
        QVERIFY(dlg.commands.back() == (Command{IDC_CHECK, BN_CLICKED}));
        dlg.done(0);
    }

    void ddxCBIndexSelectsAndReadsTheEntry()
    {
        SampleDialog dlg;
        dlg.m_index = 1;
        dlg.show();  // initialisation fills the list, then selects
        auto* combo = dlg.GetDlgItemAs<QComboBox>(IDC_COMBO);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("two"));

        combo->setCurrentIndex(2);
        dlg.UpdateData(true);
        QCOMPARE(int(dlg.m_index), 2);

        // No selection reads back as -1.
        combo->setCurrentIndex(-1);
        dlg.UpdateData(true);
        QCOMPARE(int(dlg.m_index), -1);

        dlg.m_index = 9;  // no such entry: nothing selected
        dlg.UpdateData(false);
        QCOMPARE(combo->currentIndex(), -1);
        dlg.done(0);
    }

    void initialisationRunsOnceBeforeShowingAndFocusesTheFirstTabStop()
    {
        SampleDialog dlg;
        dlg.m_check = 1;
        QCOMPARE(dlg.initCount, 0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.initCount, 1);
        // false: OnInitDialog ran before the dialog became visible, yet the box already shows
        // m_check.
        QVERIFY(!dlg.focusAtInit);
        QCOMPARE(dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK)->checkState(), Qt::Checked);
        // The focus goes to the first tab stop in template order, the combo; the label before it
        // is not one.
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_COMBO));
        dlg.hide();
        dlg.show();
        // Showing the dialog again does not run initialisation again.
        QCOMPARE(dlg.initCount, 1);
        dlg.done(0);
    }

    void okExchangesIntoMembersAndEndsWithIdok()
    {
        SampleDialog dlg;
        // DoModal runs its own loop, so the box is changed and OK clicked from a timer callback
        // inside that loop.
        whenModal([&dlg](QWidget*) {
            dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK)->setCheckState(Qt::PartiallyChecked);
            QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        });
        QCOMPARE(dlg.DoModal(), IDOK);
        // PartiallyChecked is read into the member as 2 before DoModal returns.
        QCOMPARE(int(dlg.m_check), 2);
    }

    void tabVisitsTabStopsInTemplateOrderOnly()
    {
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Six presses visit the five tab stops and wrap from Cancel back to the combo; the
        // owner-drawn button is never visited.
        const std::vector<int> expected = {IDC_COMBO, IDC_CHECK, IDC_OTHER, IDOK, IDCANCEL, IDC_COMBO};
        std::vector<int> seen;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QWidget* f = QApplication::focusWidget();
            int id = 0;
            // Maps the focus widget back to its id; 0 would mean the focus is on none of these
            // controls.
            for (int candidate : {int(IDC_COMBO), int(IDC_CHECK), int(IDC_OTHER), IDOK, IDCANCEL, int(IDC_OWNERDRAW)})
                if (dlg.GetDlgItem(candidate) == f)
                    id = candidate;
            seen.push_back(id);
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QCOMPARE(seen, expected);
        // Though it is not a tab stop, the button can still take the focus by a click.
        QCOMPARE(dlg.GetDlgItem(IDC_OWNERDRAW)->focusPolicy(), Qt::ClickFocus);
        dlg.done(0);
    }

    void enterAndEscapeReachTheirCommands_data()
    {
        QTest::addColumn<int>("focusId");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expectedId");
        QTest::addColumn<int>("result");
        // Enter on a push button sends that button's command; elsewhere it sends the default
        // button's. A result of -1 marks a command that leaves the dialog open.
        QTest::newRow("Enter on a check box: default button") << int(IDC_CHECK) << int(Qt::Key_Return) << int(IDOK) << int(IDOK);
        QTest::newRow("keypad Enter on a combo box") << int(IDC_COMBO) << int(Qt::Key_Enter) << int(IDOK) << int(IDOK);
        QTest::newRow("Enter on an owner-drawn button") << int(IDC_OWNERDRAW) << int(Qt::Key_Return) << int(IDOK) << int(IDOK);
        QTest::newRow("Enter on another push button: that one") << int(IDC_OTHER) << int(Qt::Key_Return) << int(IDC_OTHER) << -1;
        QTest::newRow("Enter on Cancel") << int(IDCANCEL) << int(Qt::Key_Return) << int(IDCANCEL) << int(IDCANCEL);
        QTest::newRow("Escape anywhere: IDCANCEL") << int(IDC_OTHER) << int(Qt::Key_Escape) << int(IDCANCEL) << int(IDCANCEL);
    }
    void enterAndEscapeReachTheirCommands()
    {
        QFETCH(int, focusId);
        QFETCH(int, key);
        QFETCH(int, expectedId);
        QFETCH(int, result);
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* target = dlg.GetDlgItem(focusId);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
        // Exactly one command per key, so the focused control gets no click of its own as well.
        QCOMPARE(dlg.commands.size(), std::size_t(1));
        QCOMPARE(dlg.commands.front().id, expectedId);
        // IDC_OTHER has no closing handling, so the dialog stays up and is closed here by hand.
        if (result < 0) {
            QVERIFY(dlg.isVisible());
            dlg.done(0);
        } else {
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), result);
        }
    }

    void escapeCanMeanSomethingElse()
    {
        SampleDialog dlg;
        int newGames = 0;
        // Binding IDCANCEL replaces its closing: Escape and the Cancel button each run the bound
        // function, and the dialog stays open.
        dlg.BindCommand(IDCANCEL, [&newGames] { ++newGames; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton);
        QCOMPARE(newGames, 2);
        QVERIFY(dlg.isVisible());
        // Closing the window goes the IDCANCEL way too, so it stays open as well.
        dlg.close();
        // close() runs OnClose once, which then goes on to the bound IDCANCEL.
        QCOMPARE(dlg.closeCount, 1);
        QCOMPARE(newGames, 3);
        QVERIFY(dlg.isVisible());
        dlg.done(0);
    }

    void closingTheWindowCancels()
    {
        SampleDialog dlg;
        // Closing from inside the modal loop goes through OnClose and ends DoModal with IDCANCEL.
        whenModal([&dlg](QWidget*) { dlg.close(); });
        QCOMPARE(dlg.DoModal(), IDCANCEL);
        QCOMPARE(dlg.closeCount, 1);
    }

    void mnemonicsClickTheirControls()
    {
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Alt+O clicks the push button whose text is "&Other"; Alt+C below toggles "&Check".
        QTest::keyClick(&dlg, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!dlg.commands.empty());
        QVERIFY(dlg.commands.front() == (Command{IDC_OTHER, BN_CLICKED}));
        QTest::keyClick(&dlg, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK)->checkState(), Qt::Checked);
        dlg.done(0);
    }

    void ownerDrawnButtonReportsADoubleClickInsteadOfASecondClick()
    {
        SampleDialog dlg;
        std::vector<DrawItemState> drawn;
        auto* button = dlg.GetDlgItemAs<COwnerDrawButton>(IDC_OWNERDRAW);
        button->SetDrawItem([&drawn](QPainter&, const QRect&, const DrawItemState& s) { drawn.push_back(s); });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Through the window, so the double click is detected as the platform detects it.
        QTest::mouseDClick(dlg.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        const std::vector<Command> expected = {{IDC_OWNERDRAW, BN_CLICKED}, {IDC_OWNERDRAW, BN_DOUBLECLICKED}};
        // The second press of the double click gives BN_DOUBLECLICKED in place of a second
        // BN_CLICKED: two commands, not three.
        QVERIFY(dlg.commands == expected);
        // A click gives the focus even though the button has no tab stop.
        QCOMPARE(QApplication::focusWidget(), button);  // a click gives it the focus

        // Space presses it: drawn down while held, one click on release.
        drawn.clear();
        QTest::keyPress(button, Qt::Key_Space);
        // repaint() paints at once, so the pressed, focused state is drawn while Space is still
        // held.
        button->repaint();
        QVERIFY(!drawn.empty() && drawn.back().selected && drawn.back().focus);
        QTest::keyRelease(button, Qt::Key_Space);
        QVERIFY(dlg.commands.back() == (Command{IDC_OWNERDRAW, BN_CLICKED}));
        // Space adds exactly one click, bringing the list from two commands to three.
        QCOMPARE(dlg.commands.size(), std::size_t(3));
        dlg.done(0);
    }

    void parentlessDialogIsOwnedByTheTopmostOpenDialog()
    {
        SampleDialog main;
        QVERIFY(main.parentWidget() == nullptr);
        QWidget* ownerSeen = nullptr;
        CDialog* topmostSeen = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        // Two nested modal loops: main runs, a parentless child opens over it and ends, then main
        // ends with IDOK.
        whenModal([&](QWidget*) {
            // Inside its own loop, main is the topmost dialog.
            QCOMPARE(topmostDialog(), &main);
            SampleDialog child;
            whenModal([&](QWidget*) {
                ownerSeen = child.parentWidget();
                topmostSeen = topmostDialog();
                modality = child.windowModality();
                child.EndDialog(IDCANCEL);
            });
            child.DoModal();
            // Once the child has ended, main is topmost again.
            QCOMPARE(topmostDialog(), &main);
            main.EndDialog(IDOK);
        });
        QCOMPARE(main.DoModal(), IDOK);
        QCOMPARE(ownerSeen, &main);
        // While the child runs, the child, not main, is topmost.
        QVERIFY(topmostSeen != &main && topmostSeen != nullptr);
        // The child blocks the whole application, not just its owner.
        QCOMPARE(modality, Qt::ApplicationModal);
    }

    void centresOverItsOwnerOrTheScreenAndStaysOnScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        SampleDialog alone;
        alone.CenterWindow();
        // With no owner, and never shown, it centres on the primary screen's available area.
        QCOMPARE(alone.frameGeometry().center(), screen.center());

        SampleDialog owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        SampleDialog child;
        // Built without a parent, the child is still owned by owner, the open dialog that was
        // topmost when the child was created.
        QCOMPARE(child.parentWidget(), &owner);
        owner.move(screen.center() - QPoint(100, 80));
        child.CenterWindow();
        QCOMPARE(child.frameGeometry().center(), owner.frameGeometry().center());

        // With the owner partly off screen, centring over it would leave the screen, so the child
        // is pushed to the top-left corner; the move below pushes it to the bottom-right corner.
        owner.move(screen.topLeft() - QPoint(200, 150));  // partly off screen
        child.CenterWindow();
        QCOMPARE(child.frameGeometry().topLeft(), screen.topLeft());
        owner.move(screen.bottomRight() - QPoint(100, 50));
        child.CenterWindow();
        QCOMPARE(child.frameGeometry().bottomRight(), screen.bottomRight());
        owner.done(0);
    }

    void anAnchorIsAPlaceUntilAskedForAsAControl()
    {
        // Overlapping the owner-drawn button before it and the push button after it.
        DlgTemplate t = sampleTemplate();
        // Inserted at index 4, after the owner-drawn button and before IDC_ANCHOR, with SS_RIGHT.
        // At (100, 25) and 30 x 60 it becomes (200, 50, 60, 120) in pixels.
        t.controls.insert(t.controls.begin() + 4,
                          {IDC_ANCHOR + 1, ControlClass::Static, "", 100, 25, 30, 60, kChild | SS_RIGHT | WS_GROUP, {}});
        CDialog dlg(t);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Merely showing the dialog creates no widget for an anchor.
        QVERIFY(dlg.findChild<QWidget*>(QStringLiteral("ctl%1").arg(IDC_ANCHOR)) == nullptr);
        QCOMPARE(dlg.ControlRect(IDC_ANCHOR), QRect(240, 50, 12, 16));
        QCOMPARE(dlg.ControlRect(IDC_ANCHOR + 1), QRect(200, 50, 60, 120));
        // An unknown id gives an empty rect.
        QCOMPARE(dlg.ControlRect(4242), QRect());

        // Given a text, it is a right-aligned label at its place, stacked in template order:
        // under the owner-drawn button, above the anchor and the push button after it.
        dlg.SetDlgItemText(IDC_ANCHOR + 1, QStringLiteral("12"));
        auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_ANCHOR + 1));
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->geometry(), QRect(200, 50, 60, 120));
        QCOMPARE(label->text(), QStringLiteral("12"));
        QVERIFY(label->alignment() & Qt::AlignRight);
        // Asking again returns the same label, not a new one.
        QCOMPARE(dlg.GetDlgItem(IDC_ANCHOR + 1), label);
        auto* anchor = dlg.GetDlgItem(IDC_ANCHOR);
        // Asked for as a control, the plain anchor is given a widget too.
        QVERIFY(anchor);
        // Earlier template entries end up on top. children() lists bottom first, so OK, late in
        // the template, comes before the anchor, the anchor before the label, and the label before
        // the owner-drawn button.
        const QObjectList order = dlg.children();  // bottom to top
        const auto at = [&order](const QObject* o) { return order.indexOf(o); };
        QVERIFY(at(dlg.GetDlgItem(IDOK)) < at(anchor));
        QVERIFY(at(anchor) < at(label));
        QVERIFY(at(label) < at(dlg.GetDlgItem(IDC_OWNERDRAW)));
        dlg.done(0);
    }

    void picturesLastUntilTheirAreaIsErased()
    {
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A 25 x 25 picture on a 12 x 16 anchor shows whole, outside paint handling too.
        QImage picture(25, 25, QImage::Format_RGB32);
        picture.fill(qRgb(192, 192, 192));
        picture.setPixel(24, 24, qRgb(255, 0, 0));
        picture.setPixel(0, 0, qRgb(0, 0, 255));
        const QPoint at = dlg.ControlRect(IDC_ANCHOR).topLeft();
        // Drawn outside any paint event; grab() renders the retained surface with the picture on
        // it.
        dlg.DrawPicture(at, picture);
        QImage shot = dlg.grab().toImage();
        QCOMPARE(shot.pixel(at), qRgb(0, 0, 255));
        QCOMPARE(shot.pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));

        // Repainting without erase keeps it; erasing removes all of it.
        dlg.Invalidate(false);
        shot = dlg.grab().toImage();
        QCOMPARE(shot.pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));
        // Erasing a 10 x 10 area over the bottom-right corner greys that corner only; the top-left
        // pixel stays blue.
        dlg.InvalidateRect(QRect(at + QPoint(20, 20), QSize(10, 10)), true);
        shot = dlg.grab().toImage();
        QCOMPARE(shot.pixel(at + QPoint(24, 24)), kGrey);
        QCOMPARE(shot.pixel(at), qRgb(0, 0, 255));
        // Erasing the whole window removes every part of the picture.
        dlg.Invalidate(true);
        shot = dlg.grab().toImage();
        QCOMPARE(shot.pixel(at), kGrey);

        // A missing bitmap draws nothing; an unknown anchor neither.
        DrawBitmapAt(&dlg, IDC_ANCHOR, 92);
        DrawBitmapAt(&dlg, 4242, 134);
        // Both calls leave the surface exactly as in the last shot.
        QCOMPARE(dlg.grab().toImage(), shot);
        dlg.done(0);
    }

    void paintHandlerErasesFirstThenDraws()
    {
        // A window that draws in OnPaint after Default(), as the board does.
        class Painting : public SampleDialog {
        public:
            QImage picture{4, 4, QImage::Format_RGB32};
            int paints = 0;
            Painting() { picture.fill(qRgb(0, 255, 0)); }
        protected:
            void OnPaint() override
            {
                ++paints;
                // Default() erases first, so the picture drawn after it survives the paint that
                // runs this handler.
                Default();
                DrawPicture(QPoint(200, 100), picture);
            }
        } dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Invalidate(true);
        const QImage shot = dlg.grab().toImage();
        QCOMPARE(shot.pixel(201, 101), qRgb(0, 255, 0));
        // Drawing inside the handler asks for no further paint: the paints settle.
        QTest::qWait(50);
        const int before = dlg.paints;
        QTest::qWait(50);
        QCOMPARE(dlg.paints, before);
        dlg.done(0);
    }

    void drawingOutsidePaintHandlingIsShownWithoutRunningIt()
    {
        // Each tick draws the clocks this way: the paint that shows them must not run OnPaint,
        // which would draw the whole window again.
        class Counting : public SampleDialog {
        public:
            int handlers = 0;
            int paints = 0;
        protected:
            void OnPaint() override
            {
                ++handlers;
                CDialog::OnPaint();
            }
            void paintEvent(QPaintEvent* event) override
            {
                ++paints;
                CDialog::paintEvent(event);
            }
        } dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTRY_VERIFY(dlg.paints > 0);
        QImage picture(25, 25, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 0));
        const QPoint at = dlg.ControlRect(IDC_ANCHOR).topLeft();
        // Captures what the window system shows, so the test sees the screen and not only the
        // retained surface.
        const auto shown = [&] { return dlg.screen()->grabWindow(dlg.winId()).toImage(); };

        int paints = dlg.paints;
        const int handlers = dlg.handlers;
        // Showing the picture takes a paint event but not OnPaint: paints rises while handlers
        // stays the same.
        dlg.DrawPicture(at, picture);
        QTRY_VERIFY(dlg.paints > paints);
        QCOMPARE(dlg.handlers, handlers);
        QCOMPARE(shown().pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));

        // An area made invalid runs the handler, even where a picture was just drawn.
        paints = dlg.paints;
        dlg.DrawPicture(at, picture);
        // The invalidated 5 x 5 area runs OnPaint once and is erased to grey, even though a
        // picture was just drawn there; the picture's far corner, outside that area, stays red.
        dlg.InvalidateRect(QRect(at, QSize(5, 5)), true);
        QTRY_VERIFY(dlg.paints > paints);
        QCOMPARE(dlg.handlers, handlers + 1);
        QCOMPARE(shown().pixel(at), kGrey);
        QCOMPARE(shown().pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));
        dlg.done(0);
    }

    void aControlRepaintingItselfShowsTheSurfaceWithoutRunningTheHandler()
    {
        // A button pressed and released, or gaining the focus, repaints the window beneath it; the
        // handler draws a whole board, so it must run only for the window's own invalid areas.
        class Counting : public SampleDialog {
        public:
            int handlers = 0;
        protected:
            void OnPaint() override
            {
                ++handlers;
                CDialog::OnPaint();
            }
        } dlg;
        auto* button = dlg.GetDlgItemAs<COwnerDrawButton>(IDC_OWNERDRAW);
        // Blue while pressed and green otherwise, in a 10 x 10 corner, so the screen shows which
        // state was drawn.
        button->SetDrawItem([](QPainter& painter, const QRect& rect, const DrawItemState& state) {
            painter.fillRect(QRect(rect.topLeft(), QSize(10, 10)), state.selected ? Qt::blue : Qt::green);
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTRY_VERIFY(dlg.handlers > 0);
        QImage picture(25, 25, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 0));
        const QPoint at = dlg.ControlRect(IDC_ANCHOR).topLeft();
        dlg.DrawPicture(at, picture);
        const auto shown = [&] { return dlg.screen()->grabWindow(dlg.winId()).toImage(); };
        QTRY_COMPARE(shown().pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));

        const int handlers = dlg.handlers;
        const QPoint face = dlg.ControlRect(IDC_OWNERDRAW).topLeft() + QPoint(5, 5);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(shown().pixel(face), qRgb(0, 0, 255));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(shown().pixel(face), qRgb(0, 255, 0));
        dlg.GetDlgItem(IDC_OTHER)->setFocus();
        QTRY_VERIFY(dlg.GetDlgItem(IDC_OTHER)->hasFocus());
        // Lets pending paints run before checking that none of them ran OnPaint.
        QApplication::processEvents();
        // Press, release and the focus change all repainted without the handler, and the picture
        // under them is still shown.
        QCOMPARE(dlg.handlers, handlers);
        QCOMPARE(shown().pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));
        dlg.done(0);
    }

    void aPictureDrawnAgainShowsWholeWhateverCoveredItMeanwhile_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::newRow("another picture over part of it") << false;
        QTest::newRow("part of it erased") << true;
    }

    void aPictureDrawnAgainShowsWholeWhateverCoveredItMeanwhile()
    {
        // Drawing skips a picture the surface already shows; what changed under it since must
        // not be mistaken for it.
        QFETCH(bool, erase);
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QImage picture(25, 25, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 0));
        QImage cover(25, 25, QImage::Format_RGB32);
        cover.fill(qRgb(0, 0, 255));
        const QPoint at = dlg.ControlRect(IDC_ANCHOR).topLeft();
        dlg.DrawPicture(at, picture);
        if (erase) {
            dlg.InvalidateRect(QRect(at + QPoint(20, 20), QSize(10, 10)), true);
            // The erase is done at once and shows on the surface before the second draw.
            QCOMPARE(dlg.grab().toImage().pixel(at + QPoint(24, 24)), kGrey);
        } else {
            dlg.DrawPicture(at + QPoint(20, 20), cover);
        }
        dlg.DrawPicture(at, picture);
        const QImage shot = dlg.grab().toImage();
        // The picture's area matches the picture exactly, in the shot's format, so nothing of the
        // cover or the grey is left.
        QCOMPARE(shot.copy(QRect(at, picture.size())), picture.convertToFormat(shot.format()));
        const auto shown = [&] { return dlg.screen()->grabWindow(dlg.winId()).toImage(); };
        // The screen too must show the whole picture again, not just the surface.
        QTRY_COMPARE(shown().pixel(at + QPoint(24, 24)), qRgb(255, 0, 0));
        dlg.done(0);
    }

    void dialogIsGreyWithBlackTextAndListsKeepSystemColours()
    {
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage shot = dlg.grab().toImage();
        // (300, 190) lies right of Cancel, which ends at x 290, and below the button row, which
        // ends at y 184: bare background.
        QCOMPARE(shot.pixel(300, 190), kGrey);
        QVERIFY(hasPixel(shot, QRect(10, 10, 100, 20), qRgb(0, 0, 0)));  // "Pick one:"
        const QRect check = dlg.ControlRect(IDC_CHECK);
        QVERIFY(hasPixel(shot, check, qRgb(0, 0, 0)));
        auto* combo = dlg.GetDlgItemAs<QComboBox>(IDC_COMBO);
        // The combo keeps the application's palette rather than the dialog grey, for its list view
        // as well.
        QCOMPARE(combo->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        QCOMPARE(combo->view()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        QVERIFY(combo->palette().color(QPalette::Window) != QColor(kGrey));
        dlg.done(0);
    }

    void dialogColoursAreTheOnesSetForTheProgram()
    {
        // Set before the dialog is built and restored right after the shot, so a failed comparison
        // cannot leave these colours to later tests.
        SetDialogBkColor(QColor(0, 128, 128), QColor(255, 255, 255));
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage shot = dlg.grab().toImage();
        SetDialogBkColor();
        QCOMPARE(shot.pixel(300, 190), qRgb(0, 128, 128));
        QVERIFY(hasPixel(shot, QRect(10, 10, 100, 20), qRgb(255, 255, 255)));
        dlg.done(0);
        // SetDialogBkColor() without arguments brings back grey and black.
        QCOMPARE(dialogBkColor(), QColor(kGrey));
        QCOMPARE(dialogTextColor(), QColor(Qt::black));
    }

    void timersTickUntilKilled()
    {
        SampleDialog dlg;
        // SetTimer returns the id it was given.
        QCOMPARE(dlg.SetTimer(0, 10), 0);
        QCOMPARE(dlg.SetTimer(1, 5), 1);
        QTRY_VERIFY(dlg.ticks.size() >= 2);
        QVERIFY(dlg.KillTimer(1));
        // A second kill of the same id reports false.
        QVERIFY(!dlg.KillTimer(1));
        const std::size_t ticked = dlg.ticks.size();
        QTest::qWait(40);
        QCOMPARE(dlg.ticks.size(), ticked);

        // A handler may kill its own timer.
        dlg.ticks.clear();
        dlg.killOnTick = true;
        // With killOnTick, the handler kills timer 7 at its first tick, so a single tick arrives
        // even at a 1 ms interval.
        QCOMPARE(dlg.SetTimer(7, 1), 7);
        QTRY_COMPARE(dlg.ticks.size(), std::size_t(1));
        QTest::qWait(30);
        QCOMPARE(dlg.ticks, std::vector<int>{7});
    }

    void helpRequestsGoToTheEngine()
    {
        FakeHelp help;
        setHelpEngine(&help);
        SampleDialog dlg;
        // The dialog, command and data reach the engine unchanged.
        dlg.WinHelp(0, HELP_INDEX);
        QCOMPARE(help.requests.size(), std::size_t(1));
        QCOMPARE(help.requests[0].requester, &dlg);
        QCOMPARE(help.requests[0].command, HELP_INDEX);
        QCOMPARE(help.requests[0].data, 0ul);
        // No override cursor is left set after the request.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void failedHelpIsReportedInAGreyMessageBoxOverTheTopmostDialog_data()
    {
        QTest::addColumn<bool>("withEngine");
        QTest::newRow("engine fails") << true;
        QTest::newRow("no engine") << false;
    }
    void failedHelpIsReportedInAGreyMessageBoxOverTheTopmostDialog()
    {
        QFETCH(bool, withEngine);
        FakeHelp help;
        help.answer = false;
        // An engine that answers false and no engine at all both end in the same warning.
        setHelpEngine(withEngine ? &help : nullptr);
        SampleDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* owner = nullptr;
        QColor background;
        int buttons = 0;
        Qt::WindowModality modality = Qt::NonModal;
        bool cursorOverridden = true;
        // Stands in for the user: records what the box shows and answers IDOK without showing it.
        setMessageBoxAnswerer([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            owner = box.parentWidget();
            background = box.palette().color(QPalette::Window);
            buttons = int(box.buttons().size());
            modality = box.windowModality();
            // Any override cursor must be lifted before the box is shown.
            cursorOverridden = QApplication::overrideCursor() != nullptr;
            return IDOK;
        });
        dlg.WinHelp(0, HELP_INDEX);
        // Cleared so that later message boxes are shown and answered normally.
        setMessageBoxAnswerer({});
        QVERIFY(!cursorOverridden);
        QCOMPARE(text, QStringLiteral("Failed to launch help."));
        QCOMPARE(title, QCoreApplication::applicationName());
        QVERIFY(!title.isEmpty());
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(owner, &dlg);
        QCOMPARE(background, QColor(kGrey));
        QCOMPARE(buttons, 1);
        QCOMPARE(modality, Qt::ApplicationModal);
        QVERIFY(dlg.isVisible());
        dlg.done(0);
    }

    void messageBoxAnswersWithTheButtonChosen_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK by Enter") << MB_OK << int(Qt::Key_Return) << IDOK;
        // A box with only OK still answers IDOK to Escape.
        QTest::newRow("OK box closed by Escape") << MB_OK << int(Qt::Key_Escape) << IDOK;
        QTest::newRow("OK/Cancel by Escape") << MB_OKCANCEL << int(Qt::Key_Escape) << IDCANCEL;
        QTest::newRow("Yes/No: Yes is the default") << MB_YESNO << int(Qt::Key_Return) << IDYES;
    }
    void messageBoxAnswersWithTheButtonChosen()
    {
        QFETCH(unsigned, flags);
        QFETCH(int, key);
        QFETCH(int, expected);
        // The key is sent from inside AfxMessageBox's modal loop, to the box that is then the
        // active modal widget.
        whenModal([key](QWidget* w) { QTest::keyClick(w, Qt::Key(key)); });
        QCOMPARE(AfxMessageBox(QStringLiteral("Question"), flags | MB_ICONQUESTION), expected);
    }
};

int main(int argc, char** argv)
{
    // Runs before the QApplication exists.
    prepareApplication();
    QApplication app(argc, argv);
    DialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_test.moc"
