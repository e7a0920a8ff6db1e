// SPDX-License-Identifier: MIT
// The win, loss and About dialogs: their look, their sounds, how they close, and the loss
// dialog's answer pegs.

#include "ui/aboutdialog.h"
#include "palette.h"
#include "ui/losedialog.h"
#include "ui/maintemplate.h"
#include "ui/windialog.h"
#include "framework/controls.h"
#include "framework/resources.h"
#include "textfit.h"
#include "settings/profile.h"
#include "qttestsupport.h"
#include "recordingservices.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <array>
#include <memory>

using namespace fw;
using testsupport::RecordingSoundEngine;
using testsupport::TempConfig;
using testsupport::whenModal;

namespace {

// Chooses which dialog make() builds; it is also a data column, which is why Q_DECLARE_METATYPE
// follows below.
enum class Which { Win, Lose, About };

// An arbitrary four-peg code for the tests that never look at which colours the loss dialog shows.
constexpr std::int16_t kSomeCode[4] = {0, 1, 2, 3};

// Returns a new dialog owned by the caller, with the loss dialog given kSomeCode.
std::unique_ptr<CDialog> make(Which which)
{
    switch (which) {
    case Which::Win: return std::make_unique<CWinDialog>();
    case Which::Lose: return std::make_unique<CLoseDialog>(kSomeCode);
    case Which::About: return std::make_unique<CAboutDialog>();
    }
    // Reached only for a value outside the three enumerators; callers use the result without
    // checking it.
    return nullptr;
}

// The texts of the dialog's labels in template order, found by their places; empty anchors
// are left out.
QStringList labelTexts(const CDialog& dlg)
{
    // Controls are walked in template order, so the result follows the template rather than the
    // labels' order on screen.
    QStringList texts;
    const auto labels = dlg.findChildren<QLabel*>();
    for (const DlgControl& c : dlg.Template().controls) {
        // Icon statics are skipped because they carry a resource name rather than text.
        if (c.kind != ControlClass::Static || (c.style & SS_TYPEMASK) == SS_ICON)
            continue;
        // One dialog unit is two pixels here, so a control at 5,7 sized 104 x 55 is looked for at
        // 10,14 sized 208 x 110.
        const QRect px(c.x * 2, c.y * 2, c.cx * 2, c.cy * 2);
        for (QLabel* label : labels) {
            // A label is matched only by exactly equal geometry, so a label that matches no static
            // entry is never listed.
            if (label->geometry() == px && !label->text().isEmpty())
                texts << label->text();
        }
    }
    return texts;
}

// Both sides are rendered at one size and one pixel format, so QImage equality compares pixels and
// not storage.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}


// A failing QVERIFY here returns from this helper only; the calling test carries on but is already
// marked as failed.
void setSound(TempConfig& config, bool on)
{
    // The directory must exist before writeFile can create the profile inside it.
    QVERIFY(QDir().mkpath(config.configDir()));
    QVERIFY(TempConfig::writeFile(QString::fromStdString(ProfileFilePath()),
                                  on ? "[Codefuse]\nSound Effects=1\n" : "[Codefuse]\nSound Effects=0\n"));
}

} // namespace

// Lets Which be used with QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Which)

class OutcomeDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each one starts with a fresh config
    // and an empty recording engine.
    void init()
    {
        m_config = std::make_unique<TempConfig>();
        fw::setSoundEngine(&m_sound);
    }
    // The engine is unhooked before its record is cleared, and the config is dropped last.
    void cleanup()
    {
        fw::setSoundEngine(nullptr);
        m_sound.played.clear();
        m_config.reset();
    }

    // Sizes and positions are in dialog units; looks() doubles them to get pixels.
    void looks_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("units");
        QTest::addColumn<QString>("iconName");
        QTest::addColumn<QPoint>("iconAt");  // dialog units
        QTest::addColumn<QRect>("closeAt");  // dialog units
        QTest::addColumn<QString>("firstText");

        QTest::newRow("win") << Which::Win << "Phew!!!" << QSize(155, 76) << "IDI_WIN" << QPoint(8, 9)
                             << QRect(59, 55, 39, 14)
                             << "Congratulations.  You guessed the code and defused the bomb!";
        QTest::newRow("loss") << Which::Lose << "Bang!!!" << QSize(155, 95) << "IDI_LOSE" << QPoint(8, 9)
                              << QRect(63, 74, 39, 14) << "Better luck next time.  The correct answer was:";
        // The About dialog reuses the loss icon, placed at the right of the dialog rather than at
        // the left.
        QTest::newRow("about") << Which::About << "About Codefuse" << QSize(182, 167) << "IDI_LOSE"
                               << QPoint(131, 7) << QRect(64, 149, 40, 14)
                               << "Codefuse v. 1.00 for Windows 3.1\n\n";
    }

    void looks()
    {
        QFETCH(Which, which);
        QFETCH(QString, caption);
        QFETCH(QSize, units);
        QFETCH(QString, iconName);
        QFETCH(QPoint, iconAt);
        QFETCH(QRect, closeAt);
        QFETCH(QString, firstText);

        auto dlg = make(which);
        dlg->show();
        // Waiting for activation lets focus settle before focusWidget() is checked.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QCOMPARE(dlg->windowTitle(), caption);
        // For example, the win dialog's 155 x 76 units must come out as 310 x 152 pixels.
        QCOMPARE(dlg->size(), units * 2);

        auto* close = dlg->GetDlgItemAs<QPushButton>(IDOK);
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QCOMPARE(close->geometry(), QRect(closeAt.topLeft() * 2, closeAt.size() * 2));
        QCOMPARE(dlg->DefaultButtonId(), IDOK);
        QCOMPARE(dlg->focusWidget(), close);

        const auto icons = dlg->findChildren<CIconStatic*>();
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.front()->pos(), iconAt * 2);
        const QImage expected = iconImage(LoadIcon(iconName));
        QVERIFY(!expected.isNull());
        // The icon is compared pixel by pixel with the named resource, and winAndLossIconsDiffer
        // makes sure this tells the win and loss icons apart.
        QCOMPARE(iconImage(icons.front()->icon()), expected);

        const QStringList texts = labelTexts(*dlg);
        // The About dialog's expected text ends in two newlines, so this also checks the blank
        // line after its title.
        QVERIFY2(texts.front().startsWith(firstText), qPrintable(texts.front()));
        // The list that comes back must be empty; on failure its entries are printed one per line.
        const QStringList overflows = testing_fit::textOverflows(*dlg);
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(QLatin1Char('\n'))));
        // Closes the shown dialog before the unique_ptr destroys it.
        dlg->done(IDCANCEL);
    }

    // The two icons differ, so the comparison above tells them apart.
    void winAndLossIconsDiffer()
    {
        QVERIFY(iconImage(LoadIcon(QStringLiteral("IDI_WIN"))) != iconImage(LoadIcon(QStringLiteral("IDI_LOSE"))));
    }

    void aboutTextsAreLaidOutInBlocks()
    {
        CAboutDialog dlg;
        // Returns an empty string when no label sits at that place, so a missing block fails the
        // non-empty checks below.
        auto textAt = [&dlg](QRect units) {
            const QRect px(units.topLeft() * 2, units.size() * 2);
            for (QLabel* label : dlg.findChildren<QLabel*>()) {
                if (label->geometry() == px)
                    return label->text();
            }
            return QString();
        };
        // Five lines are expected: the heading, one blank line, then three lines that must not be
        // empty.
        const QStringList title = textAt(QRect(5, 7, 104, 55)).split(QLatin1Char('\n'));
        QCOMPARE(title.size(), 5);
        QCOMPARE(title[0], QStringLiteral("Codefuse v. 1.00 for Windows 3.1"));
        QVERIFY(title[1].isEmpty());
        for (int i = 2; i < 5; ++i)
            QVERIFY(!title[i].isEmpty());
        QVERIFY(!textAt(QRect(5, 69, 171, 31)).isEmpty());  // terms
        const QStringList address = textAt(QRect(5, 108, 146, 34)).split(QLatin1Char('\n'));
        QCOMPARE(address.size(), 4);
        QVERIFY(!address.contains(QString()));
        // Title, address, terms, icon after the button: the template's order.
        const auto& c = dlg.Template().controls;
        // The address block (y 108) comes before the terms block (y 69), so template order differs
        // from top-to-bottom order.
        QCOMPARE(c.size(), std::size_t(5));
        QCOMPARE(c[2].y, 108);
        QCOMPARE(c[3].y, 69);
    }

    void soundOnlyWhenSwitchedOn_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("win, sound on") << Which::Win << true << QStringList{"win.wav"};
        QTest::newRow("win, sound off") << Which::Win << false << QStringList{};
        QTest::newRow("loss, sound on") << Which::Lose << true << QStringList{"lose.wav"};
        QTest::newRow("loss, sound off") << Which::Lose << false << QStringList{};
        // The About dialog must stay silent even with sound switched on; there is no sound-off row
        // for it.
        QTest::newRow("about, sound on") << Which::About << true << QStringList{};
    }

    void soundOnlyWhenSwitchedOn()
    {
        QFETCH(Which, which);
        QFETCH(bool, on);
        QFETCH(QStringList, played);
        // The profile is written before the dialog is built, so whatever the dialog reads sees the
        // chosen setting.
        setSound(*m_config, on);

        auto dlg = make(which);
        QVERIFY(m_sound.played.empty());  // not before it opens
        dlg->show();
        // The record is read straight after show() without waiting, so any sound must be played
        // during show() itself.
        QStringList heard;
        for (const std::string& name : m_sound.played)
            heard << QString::fromStdString(name);
        QCOMPARE(heard, played);
        dlg->done(IDOK);
        // Closing must add nothing to the record.
        QCOMPARE(m_sound.played.size(), std::size_t(played.size()));  // nothing on closing
    }

    void keysAndCloseEndTheDialog_data()
    {
        QTest::addColumn<Which>("which");
        // The value is an index into ways below, so the order of ways must match the switch in
        // keysAndCloseEndTheDialog.
        QTest::addColumn<int>("how");  // 0 Enter, 1 Escape, 2 click Close, 3 window close
        QTest::addColumn<int>("result");
        const struct {
            const char* name;
            Which which;
        } dialogs[] = {{"win", Which::Win}, {"loss", Which::Lose}, {"about", Which::About}};
        const struct {
            const char* name;
            int result;
        } ways[] = {{"Enter", IDOK}, {"Escape", IDCANCEL}, {"click on Close", IDOK}, {"window close", IDCANCEL}};
        for (const auto& d : dialogs) {
            for (int w = 0; w < 4; ++w)
                QTest::addRow("%s, %s", d.name, ways[w].name) << d.which << w << ways[w].result;
        }
    }

    void keysAndCloseEndTheDialog()
    {
        QFETCH(Which, which);
        QFETCH(int, how);
        QFETCH(int, result);
        auto dlg = make(which);
        CDialog* raw = dlg.get();
        // The callback gets the modal widget, checks that it is this dialog, and ends it one of
        // four ways while the DoModal loop runs.
        whenModal([raw, how](QWidget* modal) {
            QCOMPARE(modal, raw);
            QVERIFY(QTest::qWaitForWindowActive(raw));
            switch (how) {
            // Keys go to the focused widget, which looks() shows to be the Close button.
            case 0: QTest::keyClick(raw->focusWidget(), Qt::Key_Return); break;
            case 1: QTest::keyClick(raw->focusWidget(), Qt::Key_Escape); break;
            case 2: QTest::mouseClick(raw->GetDlgItem(IDOK), Qt::LeftButton); break;
            default: raw->close(); break;
            }
        });
        // DoModal must return IDOK for Enter and Close, and IDCANCEL for Escape and for closing
        // the window.
        QCOMPARE(dlg->DoModal(), result);
        QVERIFY(!dlg->isVisible());
    }

    void lossShowsItsOwnCopyOfTheCode_data()
    {
        QTest::addColumn<QList<int>>("code");
        QTest::newRow("four colours") << QList<int>{0, 1, 2, 3};
        QTest::newRow("the other two and repeats") << QList<int>{4, 5, 5, 4};
        QTest::newRow("one colour four times") << QList<int>{2, 2, 2, 2};
    }

    void lossShowsItsOwnCopyOfTheCode()
    {
        QFETCH(QList<int>, code);
        // Holds the caller's code. The dialog gets this array, and the array is then changed, to
        // show that the dialog copied it when built.
        std::int16_t game[4];
        for (int i = 0; i < 4; ++i)
            game[i] = static_cast<std::int16_t>(code[i]);
        CLoseDialog dlg(game);
        // The game draws its next code as soon as the dialog is up; the dialog keeps the old one.
        for (int i = 0; i < 4; ++i)
            game[i] = static_cast<std::int16_t>((code[i] + 1) % 6);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        auto checkPegs = [&](const char* when) {
            const QImage shot = dlg.grab().toImage();
            for (int i = 0; i < 4; ++i) {
                // The sample point lies 11 pixels right of and below each anchor's corner, inside
                // the peg drawn there.
                const QPoint at = dlg.ControlRect(mainwnd::kPegAnchor + i).topLeft() + QPoint(11, 11);
                QVERIFY2(shot.pixel(at) == palette::kPegRgb[code[i]],
                         qPrintable(QStringLiteral("%1: peg %2 at %3,%4 is #%5")
                                        .arg(when).arg(i).arg(at.x()).arg(at.y())
                                        .arg(shot.pixel(at) & 0xffffff, 6, 16, QLatin1Char('0'))));
            }
        };
        checkPegs("first paint");
        // Forces an erase and a repaint, so the second check proves the pegs are drawn again after
        // the background is cleared.
        dlg.Invalidate(true);
        checkPegs("after an erase");
        dlg.done(IDOK);
    }

    void lossAnchorsFollowTheBoardPitch()
    {
        CLoseDialog dlg(kSomeCode);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dlg.ControlRect(mainwnd::kPegAnchor + i), QRect(86 + 26 * i, 82, 20, 20));
    }

private:
    // Recreated for each test by init(); m_sound lives as long as the test object.
    std::unique_ptr<TempConfig> m_config;
    RecordingSoundEngine m_sound;
};

// Creates the application object and runs every private slot in turn.
QTEST_MAIN(OutcomeDialogsTest)
#include "outcomedialogs_test.moc"
