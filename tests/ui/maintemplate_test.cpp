// SPDX-License-Identifier: MIT
// The game window's template built into a dialog: its controls, their order and places, its
// keys and colours, and the board's pictures painted on its anchors.

#include "framework/application.h"
#include "palette.h"
#include "framework/dialog.h"
#include "framework/resources.h"
#include "textfit.h"
#include "ui/maintemplate.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <vector>

using namespace fw;
using namespace mainwnd;

namespace {

using namespace palette;

// The game window as a bare dialog that counts its New Game commands, which never close it.
class Board : public CDialog {
public:
    // The template fixes every control, so the constructor binds commands only. New Game bumps a
    // counter, and About, Help, Difficulty and Settings append their id to a log, so a test can
    // tell which command a key or click fired. None of these handlers closes the dialog.
    Board() : CDialog(MainDialogTemplate())
    {
        BindCommand(IDC_NEWGAME, [this] { ++newGames; });
        for (int id : {IDC_ABOUT, IDC_HELP, IDC_DIFFICULTY, IDC_SETTINGS})
            BindCommand(id, [this, id] { commands.push_back(id); });
    }
    // Count of New Game commands received; Enter and Escape tests expect it to rise by one per
    // key.
    int newGames = 0;
    // Ids of the other bound commands, in the order they fired.
    std::vector<int> commands;
};

// Scans the area row by row, inclusive of QRect's bottom and right edges, and stops at the first
// pixel equal to colour. An empty area gives false.
bool hasPixel(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// The counterpart of hasPixel: it fails at the first pixel that differs. An empty area gives true.
bool allPixels(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

class MainTemplateTest : public QObject {
    Q_OBJECT

private slots:
    // Lists the expected controls in template order. Real ids appear as numbers, and IDC_STATIC
    // labels appear as their text, since several share that id.
    void holdsTheControlsInTemplateOrder()
    {
        // Ids, with the controls of id -1 named by their text.
        std::vector<QString> expected;
        // Each helper appends to the shared expected list, so the order of the calls below is the
        // expected order.
        auto ids = [&expected](std::initializer_list<int> list) {
            for (int id : list)
                expected.push_back(QString::number(id));
        };
        // Inclusive at both ends: range(1092, 1095) adds four entries, 1092 to 1095.
        auto range = [&expected](int first, int last) {
            for (int id = first; id <= last; ++id)
                expected.push_back(QString::number(id));
        };
        auto text = [&expected](const char* t) { expected.push_back(QString::fromUtf8(t)); };
        ids({5, 6, 3, 4, 2, 1});
        range(1092, 1095);
        // The comma operator evaluates left to right, so these six blocks of four keep the order
        // 1005, 1025, 1021, 1017, 1013, 1009.
        range(1005, 1008), range(1025, 1028), range(1021, 1024), range(1017, 1020), range(1013, 1016),
            range(1009, 1012);
        text("Control Panel");
        ids({1080, 1071, 1084, 1083, 1085, 1082});
        range(1066, 1070);
        ids({1081, 1072, 1073});
        range(2000, 2005);
        range(1053, 1060);
        text("Time"), text("Current:"), text("Remaining:");
        range(1061, 1065);
        range(1096, 1097);
        text("Scoreboard"), text("Games Played:"), text("Games Won:");
        ids({1098, 1099});
        range(1029, 1032), ids({1086, 1074, 2006});
        range(1033, 1036), ids({1087, 1075, 2007});
        range(1037, 1040), ids({1088, 1076, 2008});
        range(1041, 1044), ids({1089, 1077, 2009});
        range(1045, 1048), ids({1090, 1078, 2010});
        range(1049, 1052), ids({1091, 1079, 2011});

        const DlgTemplate& t = MainDialogTemplate();
        std::vector<QString> actual;
        for (const DlgControl& c : t.controls) {
            // A static control is keyed by its text because its id cannot tell it from the other
            // statics.
            actual.push_back(c.id == IDC_STATIC ? QString::fromStdString(c.text) : QString::number(c.id));
            // Each control, static or not, must carry both WS_CHILD and WS_VISIBLE.
            QVERIFY((c.style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE));
        }
        // The size is checked first, so a missing or extra control fails with a plain count before
        // the long list comparison.
        QCOMPARE(actual.size(), std::size_t(120));
        QCOMPARE(actual, expected);
    }

    // Checks both the raw template (id and style bits) and the dialog built from it.
    void windowIsAFixedCodefuseWindowWithAMinimizeBox()
    {
        const DlgTemplate& t = MainDialogTemplate();
        QCOMPARE(t.id, 102);
        QCOMPARE(t.style, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT);
        Board board;
        QCOMPARE(board.windowTitle(), QStringLiteral("Codefuse"));
        QCOMPARE(board.size(), QSize(486, 424));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(board.minimumSize(), board.maximumSize());
        QVERIFY(board.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(board.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(board.parentWidget() == nullptr);
    }

    // Each row gives a control's pixel rectangle, read at two pixels per template unit, so New
    // Game's 256, 388, 92, 24 is 128, 194 by 46, 12 in units. An empty text marks an anchor, which
    // is checked by painting rather than by widget.
    void controlsStandAtTwoPixelsPerUnit_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("command button New Game") << 2 << "&New Game" << QRect(256, 388, 92, 24);
        QTest::newRow("command button Settings") << 6 << "&Settings..." << QRect(376, 324, 92, 24);
        QTest::newRow("row number 1") << 2000 << "1" << QRect(18, 78, 18, 16);
        QTest::newRow("row number 12") << 2011 << "12" << QRect(18, 342, 18, 16);
        QTest::newRow("peg anchor row 1 hole 1") << 1005 << "" << QRect(50, 74, 12, 16);
        QTest::newRow("peg anchor row 7 hole 4") << 1032 << "" << QRect(128, 218, 12, 16);
        QTest::newRow("peg anchor row 12 hole 4") << 1052 << "" << QRect(128, 338, 12, 16);
        QTest::newRow("header anchor exact") << 1066 << "" << QRect(168, 38, 20, 20);
        QTest::newRow("header anchor colour only") << 1067 << "" << QRect(196, 38, 20, 20);
        QTest::newRow("exact-count anchor row 3") << 1070 << "" << QRect(168, 122, 12, 16);
        QTest::newRow("colour-only anchor row 12") << 1091 << "" << QRect(198, 338, 12, 16);
        QTest::newRow("clock anchor hours tens") << 1053 << "" << QRect(272, 66, 20, 38);
        QTest::newRow("clock anchor colon") << 1058 << "" << QRect(390, 66, 8, 38);
        QTest::newRow("clock anchor seconds units") << 1060 << "" << QRect(430, 66, 20, 38);
        QTest::newRow("remaining colon") << 1063 << "" << QRect(324, 144, 8, 38);
        QTest::newRow("remaining seconds units") << 1065 << "" << QRect(364, 144, 20, 38);
        QTest::newRow("colour button red") << 1092 << "IDB_0" << QRect(26, 376, 20, 20);
        QTest::newRow("colour button magenta") << 1097 << "IDB_5" << QRect(186, 376, 20, 20);
        QTest::newRow("scoreboard played") << 1098 << "" << QRect(390, 244, 50, 20);
        QTest::newRow("scoreboard won") << 1099 << "" << QRect(390, 268, 74, 20);
    }
    void controlsStandAtTwoPixelsPerUnit()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QRect, pixels);
        Board board;
        QCOMPARE(board.ControlRect(id), pixels);
        // Controls with text, and the two scoreboard texts, are real widgets, so their geometry
        // and text are read directly. The scoreboard texts are included by id because their text
        // starts out empty.
        if (!text.isEmpty() || id == kGamesPlayedText || id == kGamesWonText) {
            QVERIFY(board.GetDlgItem(id));
            QCOMPARE(board.GetDlgItem(id)->geometry(), pixels);
            QCOMPARE(board.GetDlgItemText(id), text);
            return;
        }
        // An anchor is where a picture goes: drawn there, its top-left pixel is the anchor's.
        board.show();
        // Grabbing before the window is exposed could capture a frame that was never painted.
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        DrawBitmapAt(&board, id, 161);
        const QImage header = LoadBitmap(161);
        const QImage shot = board.grab().toImage();
        // The grabbed region is cut to the picture's own size. The picture is converted to the
        // grab's format because QImage equality also compares formats.
        QCOMPARE(shot.copy(QRect(pixels.topLeft(), header.size())), header.convertToFormat(shot.format()));
        // done(0) closes the shown dialog so the next test starts with no window left over.
        board.done(0);
    }

    // Counts only direct children of the dialog, so widgets nested inside group boxes or buttons
    // do not add to the total.
    void anchorsAreOnlyPlacesTheWindowDrawsAt()
    {
        // The 87 anchors of the board and the clocks make no widget: only the other 31
        // controls and the two scoreboard texts, once something asks for them, are widgets.
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const auto made = [&board] { return board.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(); };
        QCOMPARE(made(), 31);
        // No anchor id, from kPegAnchor up to but not including kColorButton, may have a widget
        // named ctl followed by its id.
        for (int id = kPegAnchor; id < kColorButton; ++id)
            QVERIFY(board.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)) == nullptr);
        // Setting the text is what asks for the label, so exactly one more direct child appears.
        board.SetDlgItemText(kGamesPlayedText, QStringLiteral("3"));
        QCOMPARE(made(), 32);
        auto* played = qobject_cast<QLabel*>(board.GetDlgItem(kGamesPlayedText));
        QVERIFY(played);
        QVERIFY(played->isVisible());
        QCOMPARE(played->text(), QStringLiteral("3"));
        board.done(0);
    }

    void labelsAndGroupBoxesStandWhereTheTemplateSays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("Control Panel") << "Control Panel" << QRect(10, 14, 220, 396);
        QTest::newRow("Time") << "Time" << QRect(246, 14, 230, 194);
        QTest::newRow("Current:") << "Current:" << QRect(262, 44, 56, 16);
        QTest::newRow("Remaining:") << "Remaining:" << QRect(262, 120, 126, 16);
        QTest::newRow("Scoreboard") << "Scoreboard" << QRect(246, 218, 230, 80);
        QTest::newRow("Games Played:") << "Games Played:" << QRect(262, 244, 108, 18);
        QTest::newRow("Games Won:") << "Games Won:" << QRect(262, 268, 108, 18);
    }
    // Finds a direct child label by its text, or a group box by its title. If several match, the
    // last one found is the one checked.
    void labelsAndGroupBoxesStandWhereTheTemplateSays()
    {
        QFETCH(QString, text);
        QFETCH(QRect, pixels);
        Board board;
        QWidget* found = nullptr;
        for (QWidget* w : board.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* label = qobject_cast<QLabel*>(w);
            auto* group = qobject_cast<QGroupBox*>(w);
            if ((label && label->text() == text) || (group && group->title() == text))
                found = w;
        }
        QVERIFY(found);
        QCOMPARE(found->geometry(), pixels);
    }

    // Focus starts on Difficulty once the window is active. Six Tab presses must visit the six
    // command buttons and wrap back to Difficulty; the seventh entry records that wrap.
    void tabVisitsTheSixCommandButtonsOnly()
    {
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowActive(&board));
        const std::vector<int> expected = {IDC_DIFFICULTY, IDC_SETTINGS, IDC_ABOUT, IDC_HELP,
                                           IDC_NEWGAME,    IDC_EXIT,     IDC_DIFFICULTY};
        std::vector<int> seen;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            // Stays 0 when focus is on no template control, and that mismatch with the expected
            // list then fails the compare.
            int id = 0;
            for (const DlgControl& c : MainDialogTemplate().controls)
                if (c.id != IDC_STATIC && board.GetDlgItem(c.id) == focus)
                    id = c.id;
            seen.push_back(id);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(seen, expected);
        // Colour buttons take focus only by click, which is why the Tab walk never lands on them.
        for (int c = 0; c < kColorCount; ++c)
            QCOMPARE(board.GetDlgItem(kColorButton + c)->focusPolicy(), Qt::ClickFocus);
        board.done(0);
    }

    void enterAndEscapeStartNewGamesWithoutClosing()
    {
        Board board;
        auto* newGame = board.GetDlgItemAs<QPushButton>(IDC_NEWGAME);
        QCOMPARE(board.DefaultButtonId(), IDC_NEWGAME);
        QVERIFY(newGame->isDefault());
        board.show();
        QVERIFY(QTest::qWaitForWindowActive(&board));
        // A focused push button takes over the default role, so New Game stops showing as the
        // default while Difficulty has focus.
        QVERIFY(!newGame->isDefault());  // the focused Difficulty button shows as default

        // Return goes to the focused button, so Difficulty's command fires and New Game's counter
        // stays at 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on Difficulty: that command
        QCOMPARE(board.commands, std::vector<int>{IDC_DIFFICULTY});
        QCOMPARE(board.newGames, 0);

        QWidget* colour = board.GetDlgItem(kColorButton + 2);
        QTest::mouseClick(colour, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), colour);
        // With focus on a colour button, New Game becomes the default again, so Return and Escape
        // both reach it.
        QVERIFY(newGame->isDefault());
        QTest::keyClick(colour, Qt::Key_Return);  // on a colour button: the default, New Game
        QCOMPARE(board.newGames, 1);
        QTest::keyClick(colour, Qt::Key_Escape);
        QCOMPARE(board.newGames, 2);
        // Escape started a new game but did not close the window, since Board's handler never
        // closes it.
        QVERIFY(board.isVisible());
        QTest::mouseClick(board.GetDlgItem(IDC_ABOUT), Qt::LeftButton);
        QCOMPARE(board.commands, (std::vector<int>{IDC_DIFFICULTY, IDC_ABOUT}));
        board.done(0);
    }

    void everyTextFitsItsBox()
    {
        // The fit check is only meaningful with a known font, so the dialog font must resolve to
        // DejaVu Sans first.
        QCOMPARE(QFontInfo(dialogFont()).family(), QStringLiteral("DejaVu Sans"));
        Board board;
        const QStringList problems = testing_fit::textOverflows(board);
        // Each reported overflow is one line of the failure message.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void backgroundIsGreyAndLabelTextBlack()
    {
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const QImage shot = board.grab().toImage();
        QCOMPARE(shot.size(), QSize(486, 424));
        // The rightmost eight columns, x 478 to 485, cover the full height and must be background
        // only.
        QVERIFY(allPixels(shot, QRect(478, 0, 8, 424), kGrey));
        // Before anything is drawn, the 25 by 25 area at the first peg anchor must still be plain
        // background.
        QVERIFY(allPixels(shot, QRect(50, 74, 25, 25), kGrey));  // an empty hole
        QVERIFY(hasPixel(shot, QRect(262, 44, 56, 16), kBlack));  // "Current:"
        QVERIFY(hasPixel(shot, QRect(18, 342, 18, 16), kBlack));  // row number 12
        // Nothing but black, grey and the shades between them in a label's box.
        for (int y = 44; y < 60; ++y)
            for (int x = 262; x < 318; ++x) {
                const QRgb p = shot.pixel(x, y);
                // Antialiased text may add greys, but each pixel must have equal red, green and
                // blue, with no channel above 192.
                QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) <= 192);
            }
        board.done(0);
    }

    void picturesShowWholeOnTheirAnchors_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("bitmap");
        QTest::addColumn<QPoint>("picturePixel");
        QTest::addColumn<QRgb>("colour");
        // Peg 134 on 1005 at 50, 74: the disc's top row runs x 10-13; 3, 3 is still grey.
        QTest::newRow("peg disc top row") << 1005 << 134 << QPoint(10, 3) << kRed;
        // Points are relative to the anchor's top-left, so this one lands at 63, 77 in the window.
        QTest::newRow("peg disc top row end") << 1005 << 134 << QPoint(13, 3) << kRed;
        QTest::newRow("peg corner grey") << 1005 << 134 << QPoint(3, 3) << kGrey;
        // At 20, 12 the pixel is past the anchor's 12 by 16 box, which shows the picture is not
        // clipped to the anchor.
        QTest::newRow("peg beyond its anchor") << 1005 << 134 << QPoint(20, 12) << kRed;
        QTest::newRow("peg bottom row beyond anchor") << 1005 << 135 << QPoint(12, 20) << kYellow;
        QTest::newRow("peg last row grey") << 1052 << 139 << QPoint(12, 24) << kGrey;
        QTest::newRow("clock digit 8, segment a") << 1053 << 148 << QPoint(3, 1) << kRed;
        QTest::newRow("clock digit 8, segment b past the anchor") << 1053 << 148 << QPoint(22, 3) << kRed;
        QTest::newRow("clock digit 1 has no segment a") << 1054 << 141 << QPoint(10, 2) << kGrey;
        QTest::newRow("clock colon upper dot") << 1055 << 150 << QPoint(4, 11) << kRed;
        QTest::newRow("clock colon between dots") << 1058 << 150 << QPoint(5, 17) << kGrey;
        QTest::newRow("count 4, segment f") << 1068 << 155 << QPoint(0, 6) << kRed;
        QTest::newRow("count 4 has no segment a") << 1068 << 155 << QPoint(5, 3) << kGrey;
        QTest::newRow("count 0, segment d") << 1091 << 151 << QPoint(5, 19) << kRed;
        QTest::newRow("exact header, lower disc") << 1066 << 161 << QPoint(9, 13) << kBlue;
        QTest::newRow("colour-only header, red") << 1067 << 162 << QPoint(4, 4) << kRed;
        QTest::newRow("colour-only header, magenta") << 1067 << 162 << QPoint(13, 13) << kMagenta;
    }
    void picturesShowWholeOnTheirAnchors()
    {
        QFETCH(int, anchor);
        QFETCH(int, bitmap);
        QFETCH(QPoint, picturePixel);
        QFETCH(QRgb, colour);
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        DrawBitmapAt(&board, anchor, bitmap);
        const QImage shot = board.grab().toImage();
        // For example, anchor 1005 at 50, 74 with offset 10, 3 reads the window pixel at 60, 77.
        const QPoint at = board.ControlRect(anchor).topLeft() + picturePixel;
        QCOMPARE(shot.pixel(at), colour);
        board.done(0);
    }

    void aClockPositionWithoutADigitStaysGrey()
    {
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const QImage before = board.grab().toImage();
        // The character expression is just the int 92. Drawing it at the hours-tens anchor must
        // leave the window pixel for pixel unchanged.
        DrawBitmapAt(&board, 1053, '\0' + 92);
        const QImage after = board.grab().toImage();
        QCOMPARE(after, before);
        QVERIFY(allPixels(after, QRect(272, 66, 24, 35), kGrey));
        board.done(0);
    }

    void aPegRedrawnOverAnotherCoversItFully()
    {
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        DrawBitmapAt(&board, 1009, 134);
        DrawBitmapAt(&board, 1009, 137);
        const QImage shot = board.grab().toImage();
        // A 25 by 25 box from the anchor's corner covers the whole peg picture, including the part
        // beyond the anchor.
        const QRect peg(board.ControlRect(1009).topLeft(), QSize(25, 25));
        // No red from the first peg may survive anywhere in the box, so the second picture must
        // paint every pixel of it.
        QVERIFY(!hasPixel(shot, peg, kRed));
        QCOMPARE(shot.pixel(peg.topLeft() + QPoint(10, 3)), kBlue);
        board.done(0);
    }

    void aRepaintOfTheAnchorsAreaNeverPaintsOverItsPicture()
    {
        Board board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        DrawBitmapAt(&board, 1005, 136);
        // Everything that paints at the anchor's place paints again, without an erase.
        const QRect place = board.ControlRect(1005);
        // Both a queued update and an immediate repaint are tried. The short wait lets the queued
        // one run before the grab.
        board.update(place);
        board.repaint(place);
        QTest::qWait(20);
        const QImage shot = board.grab().toImage();
        const QImage peg = LoadBitmap(136);
        // The grab at the anchor must still equal picture 136 exactly, so no later paint may erase
        // or cover it.
        QCOMPARE(shot.copy(QRect(50, 74, 25, 25)), peg.convertToFormat(shot.format()));
        board.done(0);
    }
};

int main(int argc, char** argv)
{
    // Called before the QApplication is constructed, which is the order this setup requires here.
    prepareApplication();
    QApplication app(argc, argv);
    MainTemplateTest test;
    // qExec runs every private slot, with its _data rows, and returns nonzero if any check failed.
    return QTest::qExec(&test, argc, argv);
}

#include "maintemplate_test.moc"
