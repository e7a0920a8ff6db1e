// SPDX-License-Identifier: MIT
// A group box is masked to its frame and title: at every whole scale (run with CODEFUSE_SCALE=1,
// 2 and 3) the mask keeps every device pixel it draws and leaves out the clear inside, from the
// frame's sides and bottom up to the title's line, so pictures drawn there never make it paint.

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/dialog.h"

#include <QtTest>

using namespace fw;

namespace {

DlgTemplate boxes()
{
    DlgTemplate t;
    t.caption = "Boxes";
    // Within the offscreen screen (400 x 300 logical pixels at scale 2) at every scale.
    t.cx = 190;
    t.cy = 140;
    const Style box = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
    t.controls = {
        {IDC_STATIC, ControlClass::Button, "Control Panel", 5, 7, 110, 130, box, {}},
        {IDC_STATIC, ControlClass::Button, "Time", 123, 7, 60, 50, box, {}},
        {IDC_STATIC, ControlClass::Button, "Scoreboard", 123, 60, 60, 30, box, {}},
        {IDC_STATIC, ControlClass::Button, "", 123, 93, 25, 20, box, {}},
        {IDC_STATIC, ControlClass::Button, "A title wider than its box", 153, 93, 30, 20, box, {}},
    };
    return t;
}

// The window's pixels in device pixels.
QImage shown(QWidget* window)
{
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// Whether any device pixel of the logical area differs from the background.
bool drawsIn(const QImage& image, const QRect& logical, int scale, QRgb background)
{
    const QRect area(logical.topLeft() * scale, logical.size() * scale);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class GroupBoxTest : public QObject {
    Q_OBJECT

private slots:
    void maskKeepsEveryDrawnPixelAndLeavesOutTheWholeInside()
    {
        const int scale = qEnvironmentVariableIntValue("CODEFUSE_SCALE");
        QVERIFY2(scale >= 1 && scale <= 3, "run with CODEFUSE_SCALE=1, 2 or 3");
        CDialog dialog(boxes());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(qRound(dialog.devicePixelRatioF()), scale);
        const QRgb grey = dialogBkColor().rgb();

        const QList<CGroupBox*> list = dialog.findChildren<CGroupBox*>();
        QCOMPARE(list.size(), 5);
        const QImage masked = shown(&dialog);
        for (CGroupBox* box : list) {
            const QRect frame = box->geometry();
            const QRegion mask = box->mask();
            QVERIFY2(!mask.isEmpty(), qPrintable(box->title()));
            // Left out: one rectangle inside the box.
            const QRegion hole = QRegion(box->rect()) - mask;
            QCOMPARE(hole.rectCount(), 1);
            const QRect inside = hole.boundingRect().translated(frame.topLeft());
            QVERIFY(frame.contains(inside));
            QVERIFY2(!drawsIn(masked, inside, scale, grey), qPrintable(box->title()));
            // The inside reaches the frame's lines on three sides; above it, no more than the
            // title's line is kept.
            const QRect sides[] = {
                {inside.left() - 1, inside.top(), 1, inside.height()},
                {inside.right() + 1, inside.top(), 1, inside.height()},
                {inside.left(), inside.bottom() + 1, inside.width(), 1},
            };
            for (const QRect& side : sides)
                QVERIFY2(drawsIn(masked, side, scale, grey), qPrintable(box->title()));
            QVERIFY2(inside.top() <= frame.top() + QFontMetrics(box->font()).height(), qPrintable(box->title()));
        }

        // Without the masks the window shows the same device pixels: nothing drawn was cut.
        for (CGroupBox* box : list)
            box->clearMask();
        dialog.repaint();
        QCOMPARE(shown(&dialog), masked);
    }
};

int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    GroupBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "groupbox_test.moc"
