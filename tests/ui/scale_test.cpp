// SPDX-License-Identifier: MIT
// Run with CODEFUSE_SCALE=2: the game window doubles as a whole, every art pixel becoming a
// 2 x 2 block, while positions in logical pixels stay as at scale 1.

#include "framework/application.h"
#include "palette.h"
#include "framework/dialog.h"
#include "framework/resources.h"
#include "ui/maintemplate.h"

#include <QPainter>
#include <QtTest>

using namespace fw;

namespace {

using namespace palette;

// What a picture becomes at a whole scale: each pixel a block, nothing blended.
QImage blocks(const QImage& art, int scale)
{
    return art.convertToFormat(QImage::Format_RGB32)
        .scaled(art.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

DlgTemplate iconTemplate()
{
    DlgTemplate t;
    t.caption = "Icon";
    t.cx = 60;
    t.cy = 40;
    t.controls = {{IDC_STATIC, ControlClass::Static, "IDI_WIN", 8, 9, 18, 20, WS_CHILD | WS_VISIBLE | SS_ICON, {}}};
    return t;
}

} // namespace

class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(qgetenv("CODEFUSE_SCALE") == "2", "run with CODEFUSE_SCALE=2");
    }

    void theWindowDoublesWithItsLayoutIntact()
    {
        CDialog board(mainwnd::MainDialogTemplate());
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.devicePixelRatio(), 2);
        QCOMPARE(board.size(), QSize(486, 424));
        QCOMPARE(board.ControlRect(1005), QRect(50, 74, 12, 16));

        DrawBitmapAt(&board, 1005, 134);
        DrawBitmapAt(&board, 1053, 148);
        QImage shot = board.grab().toImage();
        shot.setDevicePixelRatio(1);  // compare device pixels
        QCOMPARE(shot.size(), QSize(972, 848));
        QCOMPARE(shot.copy(QRect(100, 148, 50, 50)), blocks(LoadBitmap(134), 2));
        QCOMPARE(shot.copy(QRect(544, 132, 48, 70)), blocks(LoadBitmap(148), 2));
        QCOMPARE(shot.pixel(970, 846), kGrey);

        // "Current:" in black, in its doubled box.
        bool black = false;
        for (int y = 88; y < 120; ++y)
            for (int x = 524; x < 636; ++x)
                black = black || shot.pixel(x, y) == qRgb(0, 0, 0);
        QVERIFY(black);
        board.done(0);
    }

    void iconsAreEnlargedInBlocks()
    {
        QVERIFY(!LoadIcon(QStringLiteral("IDI_WIN")).isNull());
        CDialog dlg(iconTemplate());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QImage expected(32, 32, QImage::Format_RGB32);
        expected.fill(kGrey);
        {
            QPainter p(&expected);
            p.drawPixmap(0, 0, LoadIcon(QStringLiteral("IDI_WIN")).pixmap(QSize(32, 32), 1.0));
        }
        QImage shot = dlg.grab().toImage();
        shot.setDevicePixelRatio(1);
        QCOMPARE(shot.copy(QRect(32, 36, 64, 64)), blocks(expected, 2));
        dlg.done(0);
    }
};

int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"
