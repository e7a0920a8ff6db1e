// SPDX-License-Identifier: MIT
// Run with a desktop scale set (CODEFUSE_SCALE, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) and
// EXPECTED_SCALE=k, the whole scale it must give: the game window grows k times as a whole,
// every art pixel a k x k block and every frame line k pixels thick and unbroken, while
// positions in logical pixels stay as at scale 1.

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
        bool ok = false;
        k = qEnvironmentVariableIntValue("EXPECTED_SCALE", &ok);
        QVERIFY2(ok && k >= 1, "run with EXPECTED_SCALE set to the whole scale the desktop's scale gives");
    }

    void theWindowGrowsWholeWithItsLayoutIntact()
    {
        CDialog board(mainwnd::MainDialogTemplate());
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.devicePixelRatioF(), qreal(k));
        QCOMPARE(board.size(), QSize(486, 424));
        QCOMPARE(board.ControlRect(1005), QRect(50, 74, 12, 16));

        DrawBitmapAt(&board, 1005, 134);
        DrawBitmapAt(&board, 1053, 148);
        QImage shot = board.grab().toImage();
        shot.setDevicePixelRatio(1);  // compare device pixels
        QCOMPARE(shot.size(), QSize(486, 424) * k);
        QCOMPARE(shot.copy(QRect(QPoint(50, 74) * k, QSize(25, 25) * k)), blocks(LoadBitmap(134), k));
        QCOMPARE(shot.copy(QRect(QPoint(272, 66) * k, QSize(24, 35) * k)), blocks(LoadBitmap(148), k));
        QCOMPARE(shot.pixel(486 * k - 2, 424 * k - 2), kGrey);

        // "Control Panel" (10, 14, 220 x 396 pixels at scale 1): its left and bottom lines are
        // k device pixels thick and unbroken down to the corner.
        for (int y = 30 * k; y < 410 * k; ++y)
            for (int x = 10 * k; x < 11 * k; ++x)
                QVERIFY2(shot.pixel(x, y) == qRgb(0, 0, 0), qPrintable(QStringLiteral("left line at %1, %2").arg(x).arg(y)));
        for (int y = 409 * k; y < 410 * k; ++y)
            for (int x = 10 * k; x < 230 * k; ++x)
                QVERIFY2(shot.pixel(x, y) == qRgb(0, 0, 0), qPrintable(QStringLiteral("bottom line at %1, %2").arg(x).arg(y)));

        // "Current:" in black, in its grown box.
        bool black = false;
        for (int y = 44 * k; y < 60 * k; ++y)
            for (int x = 262 * k; x < 318 * k; ++x)
                black = black || shot.pixel(x, y) == qRgb(0, 0, 0);
        QVERIFY(black);
        board.done(0);
    }

    void iconsAreDrawnInWholeBlocks()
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
        QCOMPARE(shot.copy(QRect(QPoint(16, 18) * k, QSize(32, 32) * k)), blocks(expected, k));
        dlg.done(0);
    }

private:
    int k = 0;
};

int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"
