// SPDX-License-Identifier: MIT
// F1 means help in the program's dialogs, and only there.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "framework/f1filter.h"

namespace {

// Counts the F1 presses that reach a widget past the application's filters.
class F1Recorder : public QObject {
public:
    // Count of F1 presses that reached the widget the recorder watches; the test only asks whether
    // it is above zero.
    int seen = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            ++seen;
        // Returning false lets the key go on to the widget, so recording it changes nothing the
        // test checks.
        return false;
    }
};

// Where the key lands: a field in a dialog, a dialog with no focus widget, a field in a plain
// window, or a message box.
enum class Kind { DialogChild, DialogItself, PlainWindow, MessageBox };
// AutoRepeat is a single press marked as auto-repeated, as while the key is held; the other four
// are ordinary clicks.
enum class Press { Plain, Shift, Ctrl, Alt, AutoRepeat };

} // namespace

// Declared so that QTest data columns can hold these enums.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Press)

class F1Test : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_requests = 0;
        // A fresh filter for each test, counting its help requests in m_requests; cleanup deletes
        // it, so no filter outlives its test.
        m_filter = fw::installF1Filter([this] { ++m_requests; });
    }

    void cleanup() { delete m_filter; }

    void f1AsksForHelpOnlyInDialogs_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("targetSeesKey");

        // Only the two dialog places are places for help; a message box counts as a plain window
        // here.
        const struct {
            const char* name;
            Kind kind;
            bool isHelpPlace;
        } places[] = {
            {"dialog, focus in a field", Kind::DialogChild, true},
            {"dialog without focus widget", Kind::DialogItself, true},
            {"plain window", Kind::PlainWindow, false},
            {"message box", Kind::MessageBox, false},
        };
        // isHelpKey: the press asks for help. consumed: in a help place the press is swallowed, so
        // the widget never sees it.
        const struct {
            const char* name;
            Press press;
            bool isHelpKey;
            bool consumed;
        } presses[] = {
            {"F1", Press::Plain, true, true},
            {"Shift+F1", Press::Shift, false, false},
            {"Ctrl+F1", Press::Ctrl, false, false},
            {"Alt+F1", Press::Alt, false, false},
            {"F1 auto-repeat", Press::AutoRepeat, false, true},
        };
        for (const auto& place : places) {
            for (const auto& press : presses) {
                // Each row follows from the two tables. For "message box, F1", isHelpPlace is
                // false, so requests is 0 and targetSeesKey is true. For "dialog, focus in a
                // field, F1 auto-repeat", requests is 0 but targetSeesKey is false: the repeat is
                // swallowed without asking again.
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
        QLineEdit* field = nullptr;
        switch (kind) {
        case Kind::DialogChild:
        case Kind::PlainWindow: {
            // DialogChild and PlainWindow differ only in the top widget's class, so they share the
            // field and layout code.
            top = kind == Kind::DialogChild ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
            field = new QLineEdit(QStringLiteral("kept"));
            auto* layout = new QVBoxLayout(top.get());
            layout->addWidget(field);
            break;
        }
        case Kind::DialogItself:
            top = std::make_unique<QDialog>();
            break;
        case Kind::MessageBox:
            top = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("codefuse"),
                QStringLiteral("Message"), QMessageBox::Ok);
            break;
        }
        top->show();
        // Keys go to the active window's focus widget, so the window must be active before the
        // field is given the focus.
        QVERIFY(QTest::qWaitForWindowActive(top.get()));
        if (field)
            field->setFocus();
        // With no focus widget the top-level widget receives the key; the check below requires the
        // target to sit in top either way.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : top.get();
        QVERIFY(target->window() == top.get());
        F1Recorder recorder;
        // Installed on the target itself, so it sees only the presses that the application-wide F1
        // filter let through.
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
            // The repeat is built by hand: the final true marks it as auto-repeated, and it is
            // sent straight to the target.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeat);
            break;
        }
        }

        // Help must also leave the window open and must not change the field's text or take away
        // its focus.
        QCOMPARE(m_requests, requests);
        QCOMPARE(recorder.seen > 0, targetSeesKey);
        QVERIFY(top->isVisible());
        if (field) {
            QCOMPARE(field->text(), QStringLiteral("kept"));
            QVERIFY(field->hasFocus());
        }
    }

    void heldF1AsksOnce()
    {
        QDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // One press, five auto-repeats and a release ask for help once; only a new press after the
        // release asks again, bringing the count to 2.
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
        QDialog dialog;
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        // Letters and F2 still reach the field and ask for nothing, so the filter acts on F1
        // alone.
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_F2);
        QCOMPARE(field->text(), QStringLiteral("abc"));
        QCOMPARE(m_requests, 0);
    }

private:
    int m_requests = 0;
    fw::F1Filter* m_filter = nullptr;
};

QTEST_MAIN(F1Test)
#include "test_help_f1.moc"
