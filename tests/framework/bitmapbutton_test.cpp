// SPDX-License-Identifier: MIT
// A picture button draws its up picture, and its down picture while pressed: always those it
// was last given, whether or not it was drawn pressed before.
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/bitmapbutton.h"
#include "framework/controls.h"
#include "framework/resources.h"

namespace {

// 2 x 1 pictures of one colour each, so the first pixel drawn tells which picture it was.
const std::uint32_t kPalette[16] = {0xff000000, 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00};
// Pixel data of the four pictures that kTable names below.
const std::uint8_t kRed[] = {0x11};
const std::uint8_t kGreen[] = {0x22};
const std::uint8_t kBlue[] = {0x33};
const std::uint8_t kYellow[] = {0x44};
// The names are what LoadBitmaps looks up once initTestCase has installed this table; TESTXU and
// TESTXD are not in it.
const fw::CompiledBitmap kTable[] = {
    {0, "TESTAU", 2, 1, kPalette, kRed},
    {0, "TESTAD", 2, 1, kPalette, kGreen},
    {0, "TESTBU", 2, 1, kPalette, kBlue},
    {0, "TESTBD", 2, 1, kPalette, kYellow},
};
constexpr QRgb kNothing = 0xffffffff;  // what the image held before the button drew

// Draws the button, pressed or not, into a fresh 2 x 1 image and returns its first pixel: kNothing
// if nothing was drawn, otherwise the colour of the picture the button chose.
QRgb drawn(const fw::CBitmapButton& button, bool pressed)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(kNothing);
    QPainter painter(&image);
    fw::DrawItemState state;
    // Only selected is set; every other field of DrawItemState keeps its default.
    state.selected = pressed;
    button.DrawItem(painter, QRect(0, 0, 2, 1), state);
    painter.end();
    return image.pixel(0, 0);
}

using Loads = std::vector<std::pair<QString, QString>>;  // up and down names, in order

} // namespace

Q_DECLARE_METATYPE(Loads)

class TestBitmapButton : public QObject {
    Q_OBJECT

private slots:
    // Installed once for the whole test case, so every row's LoadBitmaps resolves its names
    // against kTable.
    void initTestCase() { fw::UseCompiledBitmaps(kTable, std::size(kTable)); }

    void drawsThePicturesLastGiven_data()
    {
        QTest::addColumn<Loads>("loads");
        QTest::addColumn<bool>("pressedBetween");  // drawn pressed after every load but the last
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QRgb>("up");
        QTest::addColumn<QRgb>("down");
        const QString au = QStringLiteral("TESTAU"), ad = QStringLiteral("TESTAD");
        const QString bu = QStringLiteral("TESTBU"), bd = QStringLiteral("TESTBD");
        // For example, "up and down" loads TESTAU and TESTAD once, so the unpressed draw shows
        // TESTAU's colour and the pressed draw shows TESTAD's.
        QTest::newRow("up and down") << Loads{{au, ad}} << false << true << QRgb(0xffff0000) << QRgb(0xff00ff00);
        QTest::newRow("no down picture: up while pressed")
            << Loads{{au, QString()}} << false << true << QRgb(0xffff0000) << QRgb(0xffff0000);
        QTest::newRow("down picture missing: up while pressed")
            << Loads{{au, QStringLiteral("TESTXD")}} << false << true << QRgb(0xffff0000) << QRgb(0xffff0000);
        QTest::newRow("replaced before any press")
            << Loads{{au, ad}, {bu, bd}} << false << true << QRgb(0xff0000ff) << QRgb(0xffffff00);
        // Same loads as the row before, but drawn pressed after the first load, so a down picture
        // kept from that press would show here in place of TESTBD's.
        QTest::newRow("replaced after a press")
            << Loads{{au, ad}, {bu, bd}} << true << true << QRgb(0xff0000ff) << QRgb(0xffffff00);
        // The pressed draw must fall back to the new up picture, not to the old down picture it
        // showed before.
        QTest::newRow("replaced by one without a down picture after a press")
            << Loads{{au, ad}, {bu, QString()}} << true << true << QRgb(0xff0000ff) << QRgb(0xff0000ff);
        // The load returns false, and both draws leave the image at kNothing.
        QTest::newRow("no up picture: nothing drawn, the down one not even tried")
            << Loads{{QStringLiteral("TESTXU"), ad}} << false << false << kNothing << kNothing;
    }

    void drawsThePicturesLastGiven()
    {
        QFETCH(Loads, loads);
        QFETCH(bool, pressedBetween);
        QFETCH(bool, loaded);
        QFETCH(QRgb, up);
        QFETCH(QRgb, down);
        fw::CBitmapButton button;
        bool result = false;
        // Loads run in table order. Through i + 1 < loads.size(), pressedBetween draws pressed
        // after every load except the last; with two loads that is once, after the first.
        for (std::size_t i = 0; i < loads.size(); ++i) {
            result = button.LoadBitmaps(loads[i].first, loads[i].second);
            if (pressedBetween && i + 1 < loads.size())
                drawn(button, true);
        }
        // result holds only the last load's return value.
        QCOMPARE(result, loaded);
        QCOMPARE(drawn(button, false), up);
        QCOMPARE(drawn(button, true), down);
    }
};

QTEST_MAIN(TestBitmapButton)
#include "bitmapbutton_test.moc"
