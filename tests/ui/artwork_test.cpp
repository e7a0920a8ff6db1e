// SPDX-License-Identifier: MIT
// The pictures are checked pixel by pixel against what the board, the clocks and the
// colour buttons need; expected shapes are written out here independently of the generator.

#include "framework/resources.h"
#include "palette.h"
#include "ui/compiledart.h"
#include "ui/pictures.h"
#include "ui/programicon.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <utility>

namespace {

using namespace palette;

// Peg disc: x extent of each row 3-20, every other row grey.
std::optional<std::pair<int, int>> DiscRow(int y)
{
    // The table holds the inclusive left and right x of the disc on each of rows 3 to 20, indexed
    // from row 3. Every pair sums to 23, so the disc is symmetric about x 11.5 and also top to
    // bottom.
    static const std::pair<int, int> rows[18] = {
        {10, 13}, {7, 16}, {6, 17}, {5, 18}, {4, 19}, {4, 19}, {4, 19}, {3, 20}, {3, 20},
        {3, 20},  {3, 20}, {4, 19}, {4, 19}, {4, 19}, {5, 18}, {6, 17}, {7, 16}, {10, 13},
    };
    // Rows above 3 or below 20 hold no disc pixels, and this check also keeps the index y - 3
    // within the 18 entries.
    if (y < 3 || y > 20)
        return std::nullopt;
    // Example: y 10 gives rows[7], so x 3 to 20 is inside on that row.
    return rows[y - 3];
}

// A pixel is inside only when its row has an extent and x lies within it, both ends included. For
// example, (3, 3) is outside because row 3 spans only x 10 to 13.
bool InDisc(int x, int y)
{
    const auto row = DiscRow(y);
    return row && x >= row->first && x <= row->second;
}

// Only red, green and blue are printed, so failure messages read the same whatever alpha the pixel
// carried.
QString RgbText(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Compares every pixel with the expected colour and names the first mismatch.
void ComparePixels(const QImage& image, const std::function<QRgb(int, int)>& expected)
{
    // On a null image the macro records the failure and leaves this helper, so the loops never run
    // on a zero-sized image.
    QVERIFY(!image.isNull());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Forcing the alpha byte to 0xff makes the match depend on colour alone, so a format
            // that leaves alpha zero still matches an opaque expected colour.
            const QRgb got = image.pixel(x, y) | 0xff000000u;
            const QRgb want = expected(x, y);
            // QFAIL returns from the helper at the first mismatch, so one broken picture reports a
            // single pixel instead of hundreds.
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, expected %4")
                                     .arg(x).arg(y).arg(RgbText(got), RgbText(want))));
        }
}

// A probe pixel well inside each segment a-g, for both digit sizes.
struct Probe {
    // Coordinates are in the digit bitmap's pixels, with x to the right and y downwards from the
    // top-left.
    int x, y;
};
// The order is segment a to g: top, upper right, lower right, bottom, lower left, upper left,
// middle. For example, b is probed at (20, 9), on the right side of the upper half of the 24 by 35
// digit.
constexpr Probe kLargeProbes[7] = {{11, 2}, {20, 9}, {20, 24}, {11, 32}, {2, 24}, {2, 9}, {11, 17}};
// The same order is used on the 11 by 23 small digits. For example, the middle bar g is probed at
// (5, 11), near half of the 23-pixel height.
constexpr Probe kSmallProbes[7] = {{5, 4}, {9, 7}, {9, 14}, {5, 18}, {1, 14}, {1, 7}, {5, 11}};
// Entry n lists the segments lit for digit n. Each letter is looked up with strchr, so the order
// within a string does not matter.
const char* const kLit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};

// left and top are the top-left corner of a disc's 7 by 7 box, in header pixels.
struct HeaderDisc {
    int left, top;
    QRgb colour;
};

QRgb HeaderPixel(const std::vector<HeaderDisc>& discs, int x, int y)
{
    // These are the half widths of the 7 rows, centred on left + 3. Row 0 covers 3 pixels and rows
    // 2 to 4 cover 7.
    static const int halfWidths[7] = {1, 2, 3, 3, 3, 2, 1};
    // The first disc whose box holds the pixel wins. The boxes in the test data never overlap, so
    // their order does not change the result.
    for (const HeaderDisc& d : discs) {
        const int row = y - d.top;
        if (row < 0 || row > 6)
            continue;
        // Example: for the disc at left 6, top 1, pixel (9, 4) is row 3 with half width 3, and |9
        // - 9| = 0, so it takes the disc colour. Pixel (5, 1) is row 0, where only x 8 to 10
        // count, so it stays grey.
        if (std::abs(x - (d.left + 3)) <= halfWidths[row])
            return d.colour;
    }
    return kGrey;
}

// Reads a whole resource file. An unopenable path gives an empty array, which the caller's length
// check then rejects.
QByteArray ResourceBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// BMP header fields are little-endian. These read them at any byte offset without alignment needs,
// relying on the caller's length check for bounds.
quint32 Le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 Le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

} // namespace

// Lets a vector of discs travel in QtTest data rows and come back out through QFETCH.
Q_DECLARE_METATYPE(std::vector<HeaderDisc>)

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data adds rows for the slot of the same name, and QtTest runs that slot
    // once per row.
    void everyBitmapHasItsCatalogueSize_data();
    void everyBitmapHasItsCatalogueSize();
    // Reuses the same key rows, so the size test and the reader comparison cover exactly the same
    // bitmaps.
    void everyBitmapLoadsAsAGeneralImageReaderReadsIt_data() { everyBitmapHasItsCatalogueSize_data(); }
    void everyBitmapLoadsAsAGeneralImageReaderReadsIt();
    void everyBitmapIsAFourBitUncompressedBmpOverTheVgaColours_data();
    void everyBitmapIsAFourBitUncompressedBmpOverTheVgaColours();
    void unknownIdsAndNamesGiveNothing_data();
    void unknownIdsAndNamesGiveNothing();
    void bitmapNamesMatchRegardlessOfCase();

    void pegIsADiscOfItsColourOnGrey_data();
    void pegIsADiscOfItsColourOnGrey();
    void upButtonIsARaisedFaceWithThePegDisc_data();
    void upButtonIsARaisedFaceWithThePegDisc();
    void downButtonIsAFlatFaceWithTheDiscMovedByOnePixel_data();
    void downButtonIsAFlatFaceWithTheDiscMovedByOnePixel();

    void digitsLightExactlyTheirSegments_data();
    void digitsLightExactlyTheirSegments();
    void digitsOneSegmentApartDifferOnlyInThatSegment_data();
    void digitsOneSegmentApartDifferOnlyInThatSegment();
    void colonIsTwoRedDots();

    void headersShowTheirDiscs_data();
    void headersShowTheirDiscs();

    void iconsAreThirtyTwoPixelsWithTransparentCorners_data();
    void iconsAreThirtyTwoPixelsWithTransparentCorners();
    void losingIconIsTheProgramIcon();
    void windowIconHandsOverThePixelsOfTheIconFiles();

    void pictureRulesNameTheMatchingArtwork();

    void compiledBitmapsHoldTheResourcesPixels();
    void loaderTakesCompiledBitmapsByIdAndByNameApart();
};

// Each row holds the key the loader takes, an int id or a QString name. The variant's type later
// decides which LoadBitmap overload runs.
void TestArtwork::everyBitmapHasItsCatalogueSize_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QSize>("size");
    // The six peg pictures, one for each colour 0 to 5, as pegIsADiscOfItsColourOnGrey loads them
    // by 134 + colour.
    for (int id = 134; id <= 139; ++id)
        QTest::addRow("peg %d", id) << QVariant(id) << QSize(25, 25);
    // Ten large digits, with digit n at id 140 + n as digitsLightExactlyTheirSegments reads them.
    for (int id = 140; id <= 149; ++id)
        QTest::addRow("large digit %d", id) << QVariant(id) << QSize(24, 35);
    QTest::newRow("colon 150") << QVariant(150) << QSize(12, 35);
    for (int id = 151; id <= 160; ++id)
        QTest::addRow("small digit %d", id) << QVariant(id) << QSize(11, 23);
    QTest::newRow("header 161") << QVariant(161) << QSize(18, 18);
    QTest::newRow("header 162") << QVariant(162) << QSize(18, 18);
    // Twelve named faces: colours 0 to 5, each in a U and a D state, giving names such as IDB_3D.
    for (int c = 0; c < 6; ++c)
        for (const char* face : {"U", "D"}) {
            const QString name = QStringLiteral("IDB_%1%2").arg(c).arg(QLatin1String(face));
            QTest::addRow("%s", qPrintable(name)) << QVariant(name) << QSize(25, 25);
        }
}

void TestArtwork::everyBitmapLoadsAsAGeneralImageReaderReadsIt()
{
    // The loader reads the build's bitmaps itself; Qt's own reader is the reference.
    QFETCH(QVariant, key);
    // The key's type picks the folder, ids under id/ and names under name/, so the reference file
    // always matches the overload being tested.
    const bool byId = key.typeId() == QMetaType::Int;
    const QString path = byId ? QStringLiteral(":/art/bitmap/id/%1.bmp").arg(key.toInt())
                              : QStringLiteral(":/art/bitmap/name/%1.bmp").arg(key.toString());
    QImageReader reader(path, "bmp");
    // Converting the reference to the loader's picture format means the comparison below is about
    // pixels, not about how each reader stores them.
    const QImage expected = reader.read().convertToFormat(fw::kPictureFormat);
    QVERIFY(!expected.isNull());
    const QImage image = byId ? fw::LoadBitmap(key.toInt()) : fw::LoadBitmap(key.toString());
    // A format mismatch is reported on its own before the whole-image comparison.
    QCOMPARE(image.format(), expected.format());
    QCOMPARE(image, expected);
}

void TestArtwork::everyBitmapHasItsCatalogueSize()
{
    QFETCH(QVariant, key);
    QFETCH(QSize, size);
    // The key's type picks the overload, as in the reader test.
    const QImage image = key.typeId() == QMetaType::Int ? fw::LoadBitmap(key.toInt()) : fw::LoadBitmap(key.toString());
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
}

// One file of each kind is checked byte by byte, covering both the id and the name folders.
void TestArtwork::everyBitmapIsAFourBitUncompressedBmpOverTheVgaColours_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("peg") << ":/art/bitmap/id/134.bmp" << QSize(25, 25);
    QTest::newRow("large digit") << ":/art/bitmap/id/148.bmp" << QSize(24, 35);
    QTest::newRow("colon") << ":/art/bitmap/id/150.bmp" << QSize(12, 35);
    QTest::newRow("small digit") << ":/art/bitmap/id/160.bmp" << QSize(11, 23);
    QTest::newRow("header") << ":/art/bitmap/id/162.bmp" << QSize(18, 18);
    QTest::newRow("button up") << ":/art/bitmap/name/IDB_5U.bmp" << QSize(25, 25);
    QTest::newRow("button down") << ":/art/bitmap/name/IDB_0D.bmp" << QSize(25, 25);
}

void TestArtwork::everyBitmapIsAFourBitUncompressedBmpOverTheVgaColours()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QByteArray b = ResourceBytes(path);
    // The file must be longer than the 14-byte file header, the 40-byte info header and a 64-byte
    // colour table, so every fixed offset read below is in bounds.
    QVERIFY2(b.size() > 14 + 40 + 64, qPrintable(path));

    QCOMPARE(b.left(2), QByteArray("BM"));
    // Offset 2 holds the total file size, so stray or missing bytes show up here.
    QCOMPARE(Le32(b, 2), quint32(b.size()));
    // Offset 10 is where the pixel rows begin. It is pinned to the end of the colour table further
    // down.
    const quint32 bits = Le32(b, 10);
    QCOMPARE(Le32(b, 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(int(Le32(b, 18)), size.width());
    QCOMPARE(int(Le32(b, 22)), size.height()); // positive: rows bottom-up
    // A single colour plane is the only value BMP allows.
    QCOMPARE(Le16(b, 26), 1);
    QCOMPARE(Le16(b, 28), 4);   // bits per pixel
    QCOMPARE(Le32(b, 30), 0u);  // BI_RGB
    // Rows are padded to whole 4-byte words. For 25 pixels at 4 bits, (100 + 31) / 32 * 4 gives 16
    // bytes. For the 12-pixel colon, (48 + 31) / 32 * 4 gives 8 bytes.
    const quint32 stride = (quint32(size.width()) * 4 + 31) / 32 * 4;
    // The padded rows must run exactly to the end of the file, which BI_RGB data does and
    // compressed data generally would not.
    QCOMPARE(bits + stride * quint32(size.height()), quint32(b.size()));

    // The sixteen VGA colours in palette order. Each colour-table entry must equal the entry with
    // the same index.
    static const QRgb vga[16] = {
        qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    // Pixels start right after the two headers and a full 16-entry table, which places the table
    // at offset 54.
    QCOMPARE(bits, 14u + 40u + 16u * 4u);
    for (int i = 0; i < 16; ++i) {
        const auto* q = reinterpret_cast<const uchar*>(b.constData() + 54 + 4 * i); // blue, green, red, 0
        // The file stores each entry blue first, so the bytes are reversed into qRgb's red, green,
        // blue order.
        QCOMPARE(qRgb(q[2], q[1], q[0]), vga[i]);
    }
}

// The rows include ids just outside the catalogue, 133 below the first peg and 163 above the last
// header. They also include faces other than U and D, colour 6, a numeric string, an empty name
// and a path that climbs out of the folder.
void TestArtwork::unknownIdsAndNamesGiveNothing_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::newRow("92, an empty clock position") << QVariant(92);
    QTest::newRow("133") << QVariant(133);
    QTest::newRow("163") << QVariant(163);
    QTest::newRow("0") << QVariant(0);
    QTest::newRow("-1") << QVariant(-1);
    QTest::newRow("focus face") << QVariant(QStringLiteral("IDB_0F"));
    QTest::newRow("disabled face") << QVariant(QStringLiteral("IDB_0X"));
    QTest::newRow("a button face beyond colour 5") << QVariant(QStringLiteral("IDB_6U"));
    QTest::newRow("an id written as a name") << QVariant(QStringLiteral("134"));
    QTest::newRow("empty name") << QVariant(QString());
    QTest::newRow("a path out of the folder") << QVariant(QStringLiteral("../id/134"));
}

void TestArtwork::unknownIdsAndNamesGiveNothing()
{
    QFETCH(QVariant, key);
    // Both loaders are tried with every key, so an unknown key must give neither a bitmap nor an
    // icon.
    if (key.typeId() == QMetaType::Int) {
        QVERIFY(fw::LoadBitmap(key.toInt()).isNull());
        QVERIFY(fw::LoadIcon(key.toInt()).isNull());
    } else {
        QVERIFY(fw::LoadBitmap(key.toString()).isNull());
        QVERIFY(fw::LoadIcon(key.toString()).isNull());
    }
}

void TestArtwork::bitmapNamesMatchRegardlessOfCase()
{
    // The lower-case name must load the very picture the upper-case one does.
    const QImage lower = fw::LoadBitmap(QStringLiteral("idb_3d"));
    QVERIFY(!lower.isNull());
    QCOMPARE(lower, fw::LoadBitmap(QStringLiteral("IDB_3D")));
    // Icon names are resolved without regard to case as well.
    QVERIFY(!fw::LoadIcon(QStringLiteral("idi_win")).isNull());
}

void TestArtwork::pegIsADiscOfItsColourOnGrey_data()
{
    QTest::addColumn<int>("colour");
    for (int c = 0; c < 6; ++c)
        QTest::addRow("colour %d", c) << c;
}

void TestArtwork::pegIsADiscOfItsColourOnGrey()
{
    QFETCH(int, colour);
    // Colour c is id 134 + c. The disc spans x and y 3 to 20, leaving at least 3 grey pixels on
    // every side of the 25 by 25 picture.
    ComparePixels(fw::LoadBitmap(134 + colour),
                  [&](int x, int y) { return InDisc(x, y) ? kPegRgb[colour] : kGrey; });
}

void TestArtwork::upButtonIsARaisedFaceWithThePegDisc_data() { pegIsADiscOfItsColourOnGrey_data(); }

void TestArtwork::upButtonIsARaisedFaceWithThePegDisc()
{
    QFETCH(int, colour);
    // The checks run in order: the outer white frame, then the bevel rows 1, 22 and 23, then the
    // white columns 0 to 1 and the dark columns 22 to 23. For example, (23, 1) is dark grey, (0,
    // 23) white and (1, 23) dark grey. The disc, at 3 to 20, touches none of these, so it sits
    // exactly as on the plain peg.
    const auto face = [&](int x, int y) -> QRgb {
        if (y == 0 || y == 24 || x == 24)
            return kWhite;
        if (y == 1)
            return x == 23 ? kDarkGrey : kWhite;
        if (y == 22)
            return x <= 1 ? kWhite : kDarkGrey;
        if (y == 23)
            return x == 0 ? kWhite : kDarkGrey;
        if (x <= 1)
            return kWhite;
        if (x >= 22)
            return kDarkGrey;
        return InDisc(x, y) ? kPegRgb[colour] : kGrey;
    };
    ComparePixels(fw::LoadBitmap(QStringLiteral("IDB_%1U").arg(colour)), face);
}

void TestArtwork::downButtonIsAFlatFaceWithTheDiscMovedByOnePixel_data() { pegIsADiscOfItsColourOnGrey_data(); }

void TestArtwork::downButtonIsAFlatFaceWithTheDiscMovedByOnePixel()
{
    QFETCH(int, colour);
    // Only a one-pixel white frame surrounds the face, with no dark edge.
    const auto face = [&](int x, int y) -> QRgb {
        if (x == 0 || y == 0 || x == 24 || y == 24)
            return kWhite;
        // Shifting the lookup moves the disc right and down. For example, disc row 3, spanning x
        // 10 to 13, appears on y 4 at x 11 to 14, still inside the frame.
        return InDisc(x - 1, y - 1) ? kPegRgb[colour] : kGrey;
    };
    ComparePixels(fw::LoadBitmap(QStringLiteral("IDB_%1D").arg(colour)), face);
}

void TestArtwork::digitsLightExactlyTheirSegments_data()
{
    // firstId is the id of digit 0, and the nine digits that follow are consecutive.
    QTest::addColumn<int>("firstId");
    QTest::addColumn<bool>("large");
    QTest::newRow("clock digits") << 140 << true;
    QTest::newRow("feedback digits") << 151 << false;
}

void TestArtwork::digitsLightExactlyTheirSegments()
{
    QFETCH(int, firstId);
    QFETCH(bool, large);
    const Probe* probes = large ? kLargeProbes : kSmallProbes;
    for (int digit = 0; digit < 10; ++digit) {
        const QImage image = fw::LoadBitmap(firstId + digit);
        QVERIFY(!image.isNull());
        for (int s = 0; s < 7; ++s) {
            const char segment = char('a' + s);
            // A segment counts as lit when its letter appears in the digit's string in kLit.
            const bool lit = std::strchr(kLit[digit], segment) != nullptr;
            const QRgb got = image.pixel(probes[s].x, probes[s].y) | 0xff000000u;
            // A lit probe must be exactly red and an unlit one exactly grey. Any other shade
            // fails.
            QVERIFY2(got == (lit ? kRed : kGrey),
                     qPrintable(QStringLiteral("digit %1 segment %2 is %3").arg(digit).arg(QChar(segment)).arg(RgbText(got))));
        }
        // Beyond the probes, every pixel must be red or grey, which rules out smoothing or a third
        // colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y) | 0xff000000u;
                QVERIFY2(px == kRed || px == kGrey, qPrintable(QStringLiteral("digit %1 at %2, %3").arg(digit).arg(x).arg(y)));
            }
        // Nothing is lit on the frame's outer columns and rows that no segment reaches.
        QCOMPARE(image.pixel(0, 0) | 0xff000000u, kGrey);
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1) | 0xff000000u, kGrey);
    }
}

// Each pair differs by one segment, per kLit: 6 and 5 by e, 7 and 1 by a, 8 and 9 by e. The point
// inside lies on that segment.
void TestArtwork::digitsOneSegmentApartDifferOnlyInThatSegment_data()
{
    QTest::addColumn<int>("withSegment");
    QTest::addColumn<int>("without");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<int>("segmentPixels");
    // Large e: 1+2+3+8*4+3+2+1; large a: 18+16+14+12; small e: 1+4*3+2+1; small a: 9+7+5.
    QTest::newRow("large 6 and 5: e") << 146 << 145 << QPoint(2, 24) << 44;
    // Ids 147 and 141 are the large 7 and 1, since large digit n is 140 + n.
    QTest::newRow("large 7 and 1: a") << 147 << 141 << QPoint(11, 1) << 60;
    QTest::newRow("large 8 and 9: e") << 148 << 149 << QPoint(4, 21) << 44;
    QTest::newRow("small 6 and 5: e") << 157 << 156 << QPoint(0, 13) << 16;
    QTest::newRow("small 7 and 1: a") << 158 << 152 << QPoint(5, 3) << 21;
    QTest::newRow("small 8 and 9: e") << 159 << 160 << QPoint(1, 12) << 16;
}

void TestArtwork::digitsOneSegmentApartDifferOnlyInThatSegment()
{
    QFETCH(int, withSegment);
    QFETCH(int, without);
    QFETCH(QPoint, inside);
    QFETCH(int, segmentPixels);
    const QImage a = fw::LoadBitmap(withSegment);
    const QImage b = fw::LoadBitmap(without);
    QVERIFY(!a.isNull() && !b.isNull());
    // The inside pixel proves that the first image has the segment and the second does not.
    QCOMPARE(a.pixel(inside) | 0xff000000u, kRed);
    QCOMPARE(b.pixel(inside) | 0xff000000u, kGrey);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                QCOMPARE(a.pixel(x, y) | 0xff000000u, kRed);
            }
    // The count pins the segment's shape. A stray pixel, or a segment of another size, changes it.
    QCOMPARE(differing, segmentPixels);
}

void TestArtwork::colonIsTwoRedDots()
{
    // A dot occupies rows top to top + 5. The inner four rows span x 4 to 7, while the first and
    // last rows keep only x 5 and 6, cutting the corners.
    const auto dot = [](int x, int y, int top) {
        if (y == top || y == top + 5)
            return x == 5 || x == 6;
        return y > top && y < top + 5 && x >= 4 && x <= 7;
    };
    // Dots start at rows 10 and 19, so they fill rows 10 to 15 and 19 to 24. For example, (4, 10)
    // is grey because of the cut corner, and (4, 11) is red.
    ComparePixels(fw::LoadBitmap(150), [&](int x, int y) { return dot(x, y, 10) || dot(x, y, 19) ? kRed : kGrey; });
}

void TestArtwork::headersShowTheirDiscs_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<std::vector<HeaderDisc>>("discs");
    // Header 161 has two blue discs in one column at x 6. Header 162 has four discs in a 2 by 2
    // grid.
    QTest::newRow("161, exact column") << 161 << std::vector<HeaderDisc>{{6, 1, kBlue}, {6, 10, kBlue}};
    QTest::newRow("162, colour-only column")
        << 162 << std::vector<HeaderDisc>{{1, 1, kRed}, {10, 1, kBlue}, {1, 10, kBlue}, {10, 10, kMagenta}};
}

void TestArtwork::headersShowTheirDiscs()
{
    QFETCH(int, id);
    QFETCH(std::vector<HeaderDisc>, discs);
    ComparePixels(fw::LoadBitmap(id), [&](int x, int y) { return HeaderPixel(discs, x, y); });
}

void TestArtwork::iconsAreThirtyTwoPixelsWithTransparentCorners_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QList<QRgb>>("colours"); // each must appear in the picture
    const QList<QRgb> burst{kRed, kBlack, kDarkGrey, kYellow, kBlue, kWhite};
    // Id 2 and the name IDI_LOSE share the same colour list, as losingIconIsTheProgramIcon
    // requires them to be the same picture.
    QTest::newRow("2") << QVariant(2) << burst;
    QTest::newRow("IDI_LOSE") << QVariant(QStringLiteral("IDI_LOSE")) << burst;
    QTest::newRow("IDI_WIN") << QVariant(QStringLiteral("IDI_WIN")) << QList<QRgb>{kRed, kBlack, kDarkGrey, kYellow, kWhite};
}

void TestArtwork::iconsAreThirtyTwoPixelsWithTransparentCorners()
{
    QFETCH(QVariant, key);
    QFETCH(QList<QRgb>, colours);
    const QIcon icon = key.typeId() == QMetaType::Int ? fw::LoadIcon(key.toInt()) : fw::LoadIcon(key.toString());
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    // Converting to plain ARGB32 lets qAlpha and the colour set read unscaled values.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    // All four corners must be fully transparent.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);

    std::set<QRgb> present;
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb px = image.pixel(x, y);
            // Alpha may only be 0 or 255, as a one-bit mask gives.
            QVERIFY2(qAlpha(px) == 0 || qAlpha(px) == 255, "an icon pixel is half transparent");
            if (qAlpha(px) == 255) {
                present.insert(px);
                ++opaque;
            }
        }
    // More than a fifth of the 1024 pixels, that is over 204, must be opaque, so a nearly empty
    // icon fails even with transparent corners.
    QVERIFY(opaque > 32 * 32 / 5);
    for (QRgb c : colours)
        QVERIFY2(present.count(c), qPrintable(RgbText(c) + QStringLiteral(" is missing")));
}

void TestArtwork::losingIconIsTheProgramIcon()
{
    // The program icon is id 2, and the losing icon must give the same 32 by 32 pixels.
    const QImage program = fw::LoadIcon(2).pixmap(QSize(32, 32)).toImage();
    QVERIFY(!program.isNull());
    QCOMPARE(program, fw::LoadIcon(QStringLiteral("IDI_LOSE")).pixmap(QSize(32, 32)).toImage());
    QVERIFY(program != fw::LoadIcon(QStringLiteral("IDI_WIN")).pixmap(QSize(32, 32)).toImage());
}

// The window icon's sizes are stored as raw pixels; the window system must get exactly what the
// build's PNGs of the same sizes hold, in the format it takes (ARGB32, not premultiplied).
void TestArtwork::windowIconHandsOverThePixelsOfTheIconFiles()
{
    const QIcon icon = ProgramIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // Exactly six sizes, so no size beyond the six listed below may be present.
    QCOMPARE(sizes.size(), 6);
    for (int n : {16, 22, 24, 32, 48, 64}) {
        QVERIFY2(sizes.contains(QSize(n, n)), qPrintable(QString::number(n)));
        // The expected file for each size sits in its own folder, for example 16x16, under the
        // directory the build passes in.
        const QString file = QStringLiteral(CODEFUSE_WINDOW_ICON_DIR "/%1x%1/codefuse.png").arg(n);
        QImageReader reader(file, "png");
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!expected.isNull(), qPrintable(file + QStringLiteral(": ") + reader.errorString()));
        QCOMPARE(expected.size(), QSize(n, n));
        // A device pixel ratio of 1.0 asks for the stored n by n pixels rather than a version
        // scaled for a dense screen.
        const QImage held = icon.pixmap(QSize(n, n), 1.0).toImage();
        QCOMPARE(held.format(), QImage::Format_ARGB32);  // handed over with no conversion
        QCOMPARE(held, expected);
    }
}

// The rules that turn game values into ids land on the pictures that show those values.
void TestArtwork::pictureRulesNameTheMatchingArtwork()
{
    using namespace pictures;
    for (int c = 0; c < 6; ++c)
        QCOMPARE(fw::LoadBitmap(PegPicture(c)).pixel(11, 11) | 0xff000000u, kPegRgb[c]);

    for (char ch = '0'; ch <= '9'; ++ch)
        QCOMPARE(fw::LoadBitmap(ClockPicture(ch)), fw::LoadBitmap(140 + (ch - '0')));
    QCOMPARE(ClockPicture('\0'), 92);
    // The nul character maps to id 92, which has no bitmap, so a blank clock position loads
    // nothing.
    QVERIFY(fw::LoadBitmap(ClockPicture('\0')).isNull());
    QCOMPARE(fw::LoadBitmap(kColonPicture).size(), QSize(12, 35));

    // Counts 0 to 4 all use small digits, 11 by 23 pixels.
    for (int n = 0; n <= 4; ++n) {
        const QImage count = fw::LoadBitmap(CountPicture(n));
        QCOMPARE(count.size(), QSize(11, 23));
        // Small 1 lights only b and c; every other count lights its top or bottom bar.
        QCOMPARE((count.pixel(5, 18) | 0xff000000u) == kRed, n != 1 && n != 4);
    }

    // (9, 4) is the centre of header 161's upper disc, at left 6 and top 1: 6 + 3 = 9 and 1 + 3 =
    // 4.
    QCOMPARE(fw::LoadBitmap(kExactHeaderPicture).pixel(9, 4) | 0xff000000u, kBlue);
    // (4, 4) is the centre of header 162's red disc at left 1, top 1.
    QCOMPARE(fw::LoadBitmap(kColorOnlyHeaderPicture).pixel(4, 4) | 0xff000000u, kRed);
}

namespace {

QString CompiledPath(const fw::CompiledBitmap& b)
{
    // A non-null name places the entry in the name folder. Otherwise its id picks the file in the
    // id folder, giving the same paths the loader tests read.
    return b.name ? QStringLiteral(":/art/bitmap/name/%1.bmp").arg(QLatin1String(b.name))
                  : QStringLiteral(":/art/bitmap/id/%1.bmp").arg(b.id);
}

QImage ReaderImage(const QString& path)
{
    QImageReader reader(path, "bmp");
    // The reference decoding is the same as in everyBitmapLoadsAsAGeneralImageReaderReadsIt, so
    // equality compares pixels in one format.
    return reader.read().convertToFormat(fw::kPictureFormat);
}

} // namespace

void TestArtwork::compiledBitmapsHoldTheResourcesPixels()
{
    // The program takes the compiled table as it stands: each entry must be its bitmap file.
    QStringList compiled;
    // Every table entry must unpack to exactly Qt's reading of its file.
    for (std::size_t i = 0; i < kCompiledArtCount; ++i) {
        const fw::CompiledBitmap& b = kCompiledArt[i];
        const QString path = CompiledPath(b);
        const QImage expected = ReaderImage(path);
        QVERIFY2(!expected.isNull(), qPrintable(path));
        QVERIFY2(fw::UnpackBitmap(b) == expected, qPrintable(path));
        // The collected paths drive the reverse check below.
        compiled << path;
    }
    // And every bitmap file is in it.
    for (const QString& folder : {QStringLiteral(":/art/bitmap/id"), QStringLiteral(":/art/bitmap/name")}) {
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // An empty listing would let the loop below pass without checking anything, so it fails
        // here instead.
        QVERIFY(!files.isEmpty());
        for (const QString& file : files)
            QVERIFY2(compiled.contains(folder + QLatin1Char('/') + file), qPrintable(file));
    }
}

void TestArtwork::loaderTakesCompiledBitmapsByIdAndByNameApart()
{
    // A table of its own, so that what the loader returns can only come from it, for pictures no
    // earlier case loaded (a loaded picture is kept, wherever it came from).
    static const std::uint32_t palette[16] = {0xff000000, 0xffff0000, 0xff00ff00, 0xff0000ff};
    static const std::uint8_t dots[] = {0x12, 0x30, 0x21, 0x00};  // 3 x 2: red green blue / green red black
    // The named entry reuses the same dots but is 1 by 1, so it reads back only the first, red,
    // pixel.
    static const fw::CompiledBitmap table[] = {
        {172, nullptr, 3, 2, palette, dots},
        {0, "IDB_4SD", 1, 1, palette, dots},
    };
    // All loads happen between installing and clearing the table, and the checks come after. A
    // failing QCOMPARE, which returns from the test, therefore cannot leave this table installed.
    fw::UseCompiledBitmaps(table, std::size(table));
    const QImage byId = fw::LoadBitmap(172);
    const QImage byName = fw::LoadBitmap(QStringLiteral("idb_4sd"));
    // A numeric string is not taken as an id, even when that id is in the table.
    const QImage nameOfAnId = fw::LoadBitmap(QStringLiteral("172"));
    const QImage notInTable = fw::LoadBitmap(173);  // the file is there; the table is all there is
    fw::UseCompiledBitmaps(nullptr, 0);
    QCOMPARE(byId.size(), QSize(3, 2));
    // The expected rows run top to bottom, in the order given in the comment on dots.
    const QRgb want[2][3] = {{0xffff0000, 0xff00ff00, 0xff0000ff}, {0xff00ff00, 0xffff0000, 0xff000000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(byId.pixel(x, y), want[y][x]);
    QCOMPARE(byName.size(), QSize(1, 1));
    QCOMPARE(byName.pixel(0, 0), 0xffff0000u);
    QVERIFY(nameOfAnId.isNull());
    QVERIFY(notInTable.isNull());
}

// QTEST_MAIN supplies main. The moc include provides the slot table for the class declared in this
// source file.
QTEST_MAIN(TestArtwork)
#include "artwork_test.moc"
