// SPDX-License-Identifier: MIT
// F1 means help in the program's dialogs, and only there.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

#include "framework/application.h"
#include "framework/messagebox.h"
#include "framework/dialog.h"
#include "framework/f1filter.h"

namespace {

// Counts the F1 presses that reach a widget past the application's filters.
class F1Recorder : public QObject {
public:
    // Counts only presses, not releases, and includes auto-repeated presses; the test compares
    // seen > 0, so one press or several read the same.
    int seen = 0;
    // The recorder sits on the target itself, so it runs after any application-wide event filter
    // has had the event. It only sees the key if no such filter swallowed it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            ++seen;
        // Returning false lets the key go on to the target, so the recorder watches without
        // changing what the widget does.
        return false;
    }
};

// The places F1 can be pressed: a framework CDialog whose check box has the focus, a CDialog with
// nothing focusable (the key goes to the dialog), a plain QDialog, a bare QWidget and a
// QMessageBox.
enum class Kind { GameDialogControl, GameDialogItself, ForeignDialog, PlainWindow, MessageBox };

// The same id is used in the template and in GetDlgItemAs to fetch the check box back.
constexpr int checkBoxId = 1111;

// A small dialog of the game: a check box with the focus, and OK.
fw::DlgTemplate standInTemplate(bool withControls)
{
    fw::DlgTemplate t;
    t.caption = "Stand-in";
    t.cx = 100;
    t.cy = 60;
    if (withControls) {
        t.controls = {
            {checkBoxId, fw::ControlClass::Button, "&Check", 5, 5, 60, 12,
                fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP | fw::BS_AUTOCHECKBOX, {}},
            {fw::IDOK, fw::ControlClass::Button, "OK", 5, 30, 30, 12,
                fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP | fw::BS_DEFPUSHBUTTON, {}},
        };
    } else {
        // A single static text, so the test finds no focus widget and falls back to the dialog
        // itself as the target.
        t.controls = {{fw::IDC_STATIC, fw::ControlClass::Static, "Nothing to focus", 5, 5, 80, 10,
            fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_LEFT, {}}};
    }
    return t;
}
// Plain, Shift, Ctrl and Alt are sent as a press and release through QTest::keyClick. AutoRepeat
// is one press marked as auto-repeated, with no release.
enum class Press { Plain, Shift, Ctrl, Alt, AutoRepeat };

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Press)

class F1Test : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each row starts with zero requests
    // and one fresh filter counting into m_requests.
    void init()
    {
        m_requests = 0;
        m_filter = fw::installF1Filter([this] { ++m_requests; });
    }

    // Deletes the filter made in init, so filters from earlier rows don't stay behind.
    void cleanup() { delete m_filter; }

    void f1AsksForHelpOnlyInDialogs_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("targetSeesKey");

        const struct {
            const char* name;
            Kind kind;
            // Only the two CDialog kinds are places where F1 means help.
            bool isHelpPlace;
        } places[] = {
            {"game dialog, focus on a control", Kind::GameDialogControl, true},
            {"game dialog without focus control", Kind::GameDialogItself, true},
            {"dialog not of the game", Kind::ForeignDialog, false},
            {"plain window", Kind::PlainWindow, false},
            {"message box", Kind::MessageBox, false},
        };
        const struct {
            const char* name;
            Press press;
            // isHelpKey says whether the press asks for help. consumed says whether the filter
            // swallows it in a help place; an auto-repeat is swallowed but asks nothing.
            bool isHelpKey;
            bool consumed;
        } presses[] = {
            {"F1", Press::Plain, true, true},
            {"Shift+F1", Press::Shift, false, false},
            {"Ctrl+F1", Press::Ctrl, false, false},
            {"Alt+F1", Press::Alt, false, false},
            {"F1 auto-repeat", Press::AutoRepeat, false, true},
        };
        // The cross product gives 25 rows. For example, "game dialog, focus on a control, F1
        // auto-repeat" expects 0 requests and no key at the target, while "plain window, F1"
        // expects 0 requests and the key at the target.
        for (const auto& place : places) {
            for (const auto& press : presses) {
                QTest::addRow("%s, %s", place.name, press.name)
                    << place.kind << press.press << (place.isHelpPlace && press.isHelpKey ? 1 : 0)
                    << !(place.isHelpPlace && press.consumed);
            }
        }
    }

    void f1AsksForHelpOnlyInDialogs()
    {
        QFETCH(Kind, kind);
        QFETCH(Press, press);
        QFETCH(int, requests);
        QFETCH(bool, targetSeesKey);

        std::unique_ptr<QWidget> top;
        QAbstractButton* checkBox = nullptr;
        switch (kind) {
        case Kind::GameDialogControl: {
            auto dialog = std::make_unique<fw::CDialog>(standInTemplate(true));
            checkBox = dialog->GetDlgItemAs<QAbstractButton>(checkBoxId);
            top = std::move(dialog);
            break;
        }
        case Kind::GameDialogItself:
            top = std::make_unique<fw::CDialog>(standInTemplate(false));
            break;
        case Kind::ForeignDialog:
        case Kind::PlainWindow:
            // The check box is parented to the window, so it is deleted with top.
            top = kind == Kind::ForeignDialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
            checkBox = new QCheckBox(QStringLiteral("Check"), top.get());
            break;
        case Kind::MessageBox:
            top = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("codefuse"),
                QStringLiteral("Message"), QMessageBox::Ok);
            break;
        }
        top->show();
        // The window must be active before the focus is set and keys are sent, or focusWidget may
        // be null.
        QVERIFY(QTest::qWaitForWindowActive(top.get()));
        if (checkBox) {
            // The box is checked before the press so that a still-checked box with focus
            // afterwards shows F1 neither toggled nor moved anything.
            checkBox->setChecked(true);
            checkBox->setFocus();
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : top.get();
        // Guards against the key going to a widget outside the window under test.
        QVERIFY(target->window() == top.get());
        F1Recorder recorder;
        target->installEventFilter(&recorder);

        switch (press) {
        case Press::Plain:
            QTest::keyClick(target, Qt::Key_F1);
            break;
        case Press::Shift:
            QTest::keyClick(target, Qt::Key_F1, Qt::ShiftModifier);
            break;
        case Press::Ctrl:
            QTest::keyClick(target, Qt::Key_F1, Qt::ControlModifier);
            break;
        case Press::Alt:
            QTest::keyClick(target, Qt::Key_F1, Qt::AltModifier);
            break;
        case Press::AutoRepeat: {
            // The last argument marks the press as auto-repeated. It is sent directly because
            // QTest::keyClick would also send a release.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeat);
            break;
        }
        }

        QCOMPARE(m_requests, requests);
        QCOMPARE(recorder.seen > 0, targetSeesKey);
        QVERIFY(top->isVisible());
        if (checkBox) {
            QVERIFY(checkBox->isChecked());
            QVERIFY(checkBox->hasFocus());
        }
    }

    // One press, five repeats and a release give 1 request. A new click after the release gives 2,
    // so a held key asks only once.
    void heldF1AsksOnce()
    {
        fw::CDialog dialog(standInTemplate(false));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyPress(&dialog, Qt::Key_F1);
        for (int i = 0; i < 5; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&dialog, &repeat);
        }
        QTest::keyRelease(&dialog, Qt::Key_F1);
        QCOMPARE(m_requests, 1);
        QTest::keyClick(&dialog, Qt::Key_F1);
        QCOMPARE(m_requests, 2);
    }

    void otherKeysPassThrough()
    {
        fw::CDialog dialog(standInTemplate(true));
        auto* checkBox = dialog.GetDlgItemAs<QAbstractButton>(checkBoxId);
        QVERIFY(checkBox);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        checkBox->setFocus();
        // Space goes through to the check box and checks it, and F2 asks nothing, so only F1 is
        // taken.
        QTest::keyClick(checkBox, Qt::Key_Space);
        QVERIFY(checkBox->isChecked());
        QTest::keyClick(checkBox, Qt::Key_F2);
        QCOMPARE(m_requests, 0);
    }

    void f1InTheFrameworksMessageBoxDoesNothing()
    {
        fw::CDialog dialog(standInTemplate(true));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        bool answered = false;
        int boxSaw = -1;
        // The answerer stands in for the user. It presses F1 inside the box before returning IDOK.
        fw::setMessageBoxAnswerer([&](QMessageBox& box) {
            F1Recorder recorder;
            QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
            target->installEventFilter(&recorder);
            QTest::keyClick(target, Qt::Key_F1);
            // The filter is removed before the recorder goes out of scope at the end of the
            // lambda.
            target->removeEventFilter(&recorder);
            boxSaw = recorder.seen;
            answered = true;
            return fw::IDOK;
        });
        const int answer = fw::AfxMessageBox(QStringLiteral("Message"), fw::MB_OK);
        // Cleared so that later message boxes are not answered by this lambda.
        fw::setMessageBoxAnswerer({});
        QCOMPARE(answer, fw::IDOK);
        QVERIFY(answered);
        // The box's widget saw F1 once, yet no help was asked for, so the filter let it through
        // untouched.
        QCOMPARE(boxSaw, 1);
        QCOMPARE(m_requests, 0);
        QVERIFY(dialog.isVisible());
    }

private:
    int m_requests = 0;
    fw::F1Filter* m_filter = nullptr;
};

QTEST_MAIN(F1Test)
#include "f1filter_test.moc"
