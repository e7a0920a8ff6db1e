// SPDX-License-Identifier: MIT
// The dialog manager's keyboard as the classic one had it: the focus mark shown from the start,
// a mnemonic letter without Alt while a button has the focus, and F1 in an open drop-down list.

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/f1filter.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace fw;

namespace {

enum : int { IDC_LIST = 11, IDC_CHECK = 12, IDC_GO = 13, IDC_STAY = 14 };

constexpr Style kChild = WS_CHILD | WS_VISIBLE;

DlgTemplate keysTemplate()
{
    DlgTemplate t;
    t.caption = "Keys";
    t.cx = 160;
    t.cy = 110;
    t.controls = {
        {IDC_STATIC, ControlClass::Static, "&List:", 5, 25, 30, 10, kChild | SS_LEFT | WS_GROUP, {}},
        {IDC_LIST, ControlClass::ComboBox, "", 40, 25, 60, 60, kChild | CBS_DROPDOWNLIST | WS_TABSTOP,
         {"apple", "grape", "kiwi"}},
        {IDC_CHECK, ControlClass::Button, "&Check", 5, 45, 60, 12, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, {}},
        {IDC_GO, ControlClass::Button, "&Go", 5, 65, 40, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
        {IDC_STAY, ControlClass::Button, "Stay", 55, 65, 40, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
        {IDOK, ControlClass::Button, "OK", 5, 90, 40, 12, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
    };
    return t;
}

class KeysDialog : public CDialog {
public:
    KeysDialog() : CDialog(keysTemplate())
    {
        BindCommand(IDC_GO, [this] { ++goCommands; });
        BindCommand(IDC_STAY, [] {});
        BindCommand(IDOK, [] {});
    }
    int goCommands = 0;

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (auto* list = GetDlgItemAs<QComboBox>(IDC_LIST))
            list->setCurrentIndex(0);
        return true;
    }
};

// What one key did to the dialog.
struct Outcome {
    int go = 0;
    bool checked = false;
    int focusId = 0;
    QString list;
};

int idOf(const CDialog& dlg, const QWidget* w)
{
    for (const DlgControl& c : dlg.Template().controls) {
        QWidget* control = c.id == IDC_STATIC ? nullptr : dlg.GetDlgItem(c.id);
        if (control && control == w)
            return c.id;
    }
    return 0;
}

QImage controlShot(CDialog& dlg, int id)
{
    return dlg.GetDlgItem(id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class DialogKeysTest : public QObject {
    Q_OBJECT

private slots:
    void plainLettersOnButtonsAreMnemonics_data()
    {
        QTest::addColumn<int>("focusId");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("go");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<QString>("list");

        // As with Alt: a push button is clicked where the focus is, a check box takes the focus.
        QTest::newRow("push button, a button's letter")
            << int(IDC_STAY) << int(Qt::Key_G) << 1 << false << int(IDC_STAY) << "apple";
        QTest::newRow("push button, a check box's letter")
            << int(IDC_STAY) << int(Qt::Key_C) << 0 << true << int(IDC_CHECK) << "apple";
        QTest::newRow("check box, a button's letter")
            << int(IDC_CHECK) << int(Qt::Key_G) << 1 << false << int(IDC_CHECK) << "apple";
        QTest::newRow("push button, a label's letter goes to its box")
            << int(IDC_STAY) << int(Qt::Key_L) << 0 << false << int(IDC_LIST) << "apple";
        QTest::newRow("push button, no control's letter")
            << int(IDC_STAY) << int(Qt::Key_Q) << 0 << false << int(IDC_STAY) << "apple";
        QTest::newRow("drop-down list takes the letter to pick an entry")
            << int(IDC_LIST) << int(Qt::Key_G) << 0 << false << int(IDC_LIST) << "grape";
    }

    void plainLettersOnButtonsAreMnemonics()
    {
        QFETCH(int, focusId);
        QFETCH(int, key);
        QFETCH(int, go);
        QFETCH(bool, checked);
        QFETCH(int, focusAfter);
        QFETCH(QString, list);

        KeysDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.GetDlgItem(focusId)->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(idOf(dlg, QApplication::focusWidget()), focusId);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::NoModifier);
        // A mnemonic presses its button as a click would, which takes a moment; wait for what
        // should happen, then long enough for what should not.
        QTRY_COMPARE(dlg.goCommands, go);
        QTRY_COMPARE(dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK)->isChecked(), checked);
        QTRY_COMPARE(idOf(dlg, QApplication::focusWidget()), focusAfter);
        QTest::qWait(300);
        QCOMPARE(dlg.goCommands, go);
        QCOMPARE(dlg.GetDlgItemAs<QCheckBox>(IDC_CHECK)->isChecked(), checked);
        QCOMPARE(dlg.GetDlgItemAs<QComboBox>(IDC_LIST)->currentText(), list);
        dlg.done(0);
    }

    // The same letter with Alt still works from anywhere, the drop-down list included.
    void altLetterStillWorksInADropDownList()
    {
        KeysDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.GetDlgItem(IDC_LIST)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(dlg.goCommands, 1);
        QCOMPARE(dlg.GetDlgItemAs<QComboBox>(IDC_LIST)->currentText(), QStringLiteral("apple"));
        dlg.done(0);
    }

    // The control the dialog gives the focus to looks different from the same control without
    // the focus as soon as the dialog is up, before any key has been pressed.
    void theFocusMarkShowsFromTheStart_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("push button") << int(BS_PUSHBUTTON);
        QTest::newRow("check box") << int(BS_AUTOCHECKBOX);
    }

    void theFocusMarkShowsFromTheStart()
    {
        QFETCH(int, style);
        DlgTemplate t;
        t.caption = "Focus";
        t.cx = 100;
        t.cy = 50;
        t.controls = {
            {IDC_GO, ControlClass::Button, "First", 5, 5, 50, 12, kChild | Style(style) | WS_TABSTOP, {}},
            {IDC_STAY, ControlClass::Button, "Second", 5, 25, 50, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
        };
        CDialog dlg(t);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_GO));
        const QImage focused = controlShot(dlg, IDC_GO);

        dlg.GetDlgItem(IDC_STAY)->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_STAY));
        // A push button with the focus is also the default one, which shows too: made default
        // without the focus, only the focus mark is missing.
        if (auto* button = dlg.GetDlgItemAs<QPushButton>(IDC_GO))
            button->setDefault(true);
        const QImage unfocused = controlShot(dlg, IDC_GO);
        QVERIFY(focused != unfocused);
        // The mark is drawn in the text colour.
        int blackBefore = 0, blackAfter = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x) {
                blackBefore += focused.pixel(x, y) == qRgb(0, 0, 0);
                blackAfter += unfocused.pixel(x, y) == qRgb(0, 0, 0);
            }
        QVERIFY2(blackBefore > blackAfter + 10, qPrintable(QStringLiteral("%1 %2").arg(blackBefore).arg(blackAfter)));
        // Given back by the program, not by a key, the focus brings its mark back.
        if (auto* button = dlg.GetDlgItemAs<QPushButton>(IDC_GO))
            button->setDefault(false);
        dlg.GetDlgItem(IDC_GO)->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_GO));
        QCOMPARE(controlShot(dlg, IDC_GO), focused);
        dlg.done(0);
    }

    void f1InAnOpenDropDownListAsksForHelp()
    {
        int requests = 0;
        std::unique_ptr<F1Filter> filter(installF1Filter([&requests] { ++requests; }));
        KeysDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* list = dlg.GetDlgItemAs<QComboBox>(IDC_LIST);
        list->setFocus(Qt::OtherFocusReason);
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QWidget* popup = list->view()->window();
        QVERIFY(popup != &dlg);

        QTest::keyClick(list->view(), Qt::Key_F1);
        QCOMPARE(requests, 1);
        // Not the list's business: the list stays open on its entry.
        QVERIFY(list->view()->isVisible());
        QCOMPARE(list->currentText(), QStringLiteral("apple"));
        list->hidePopup();
        dlg.done(0);
    }

    // A drop-down list of a window that is not one of the program's dialogs is left alone.
    void f1InAForeignDropDownListIsLeftAlone()
    {
        int requests = 0;
        std::unique_ptr<F1Filter> filter(installF1Filter([&requests] { ++requests; }));
        setupApplication();
        QWidget window;
        auto* list = new QComboBox(&window);
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(list->view(), Qt::Key_F1);
        QCOMPARE(requests, 0);
        list->hidePopup();
    }
};

int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    DialogKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialogkeys_test.moc"
