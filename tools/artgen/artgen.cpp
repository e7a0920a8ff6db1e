// SPDX-License-Identifier: MIT
// Writes the game's artwork from the pixel tables in this file: the board's pictures as
// 4-bit uncompressed BMPs over the 16 VGA colours, the icons as PNGs with a transparent
// background. Run by the build; nothing here is hand-edited artwork on disk.
//
//   codefuse_artgen <dir>            bitmap/{id,name}/<id or name>.bmp, icon/{id,name}/<...>.png,
//                                    compiledart.cpp (the bitmaps' colour indices as C++ arrays)
//   codefuse_artgen --hicolor <dir>  codefuse-16.xpm, codefuse-32.xpm: the program icon's two
//                                    drawings, which tools/iconset turns into the desktop's sizes

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 16 VGA colours in palette order; pictures store these indices.
enum Colour : std::uint8_t {
    Black, DarkRed, DarkGreen, DarkYellow, DarkBlue, DarkMagenta, DarkCyan, Grey,
    DarkGrey, Red, Green, Yellow, Blue, Magenta, Cyan, White,
    Clear // icons only: transparent
};

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

// The colour of each peg colour number 0-5: red, yellow, green, blue, dark red, magenta.
constexpr std::array<Colour, 6> kPegColours{Red, Yellow, Green, Blue, DarkRed, Magenta};

// Rows y0..y1 with columns x0..x1, all inclusive: the pictures' shapes are tables of these.
struct Span {
    int y0, y1, x0, x1;
};

using Shape = std::span<const Span>;

class Canvas {
public:
    Canvas(int width, int height, Colour background)
        : m_width(width), m_height(height), m_pixels(std::size_t(width) * height, background) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    Colour at(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }

    void set(int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            throw std::runtime_error("pixel outside the picture");
        m_pixels[std::size_t(y) * m_width + x] = c;
    }

    void fill(Shape shape, Colour c, int dx = 0, int dy = 0)
    {
        for (const Span& s : shape)
            for (int y = s.y0; y <= s.y1; ++y)
                for (int x = s.x0; x <= s.x1; ++x)
                    set(x + dx, y + dy, c);
    }

    void rect(int x0, int y0, int x1, int y1, Colour c)
    {
        const Span s{y0, y1, x0, x1};
        fill(Shape(&s, 1), c);
    }

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

// ---- Pegs and colour buttons -------------------------------------------------------------

// An 18-pixel disc with its bounding box at 3,3 - 20,20.
constexpr Span kPegDisc[] = {
    {3, 3, 10, 13}, {4, 4, 7, 16},  {5, 5, 6, 17},   {6, 6, 5, 18},   {7, 9, 4, 19},   {10, 13, 3, 20},
    {14, 16, 4, 19}, {17, 17, 5, 18}, {18, 18, 6, 17}, {19, 19, 7, 16}, {20, 20, 10, 13},
};

// For players who cannot tell the colours apart: a 6 x 6 mark per colour, black inside a
// one-pixel white ring so that it shows on the dark colours too, centred on the disc. Distinct
// in shape: dot, plus, cross, hollow square, triangle, bar.
constexpr std::array<std::array<std::string_view, 6>, 6> kSymbols{{
    {"..XX..", ".XXXX.", "XXXXXX", "XXXXXX", ".XXXX.", "..XX.."},
    {"..XX..", "..XX..", "XXXXXX", "XXXXXX", "..XX..", "..XX.."},
    {"X....X", "XX..XX", ".XXXX.", ".XXXX.", "XX..XX", "X....X"},
    {"XXXXXX", "X....X", "X....X", "X....X", "X....X", "XXXXXX"},
    {"..XX..", "..XX..", ".XXXX.", ".XXXX.", "XXXXXX", "XXXXXX"},
    {"......", "......", "XXXXXX", "XXXXXX", "......", "......"},
}};

// Puts colour's mark on a disc whose bounding box starts at dx + 3, dy + 3.
void MarkDisc(Canvas& c, int colour, int dx = 0, int dy = 0)
{
    const auto& rows = kSymbols[colour];
    const int x0 = 9 + dx;
    const int y0 = 9 + dy;
    const auto inMark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < 6 && y < 6 && rows[y][x] == 'X';
    };
    for (int y = -1; y <= 6; ++y)
        for (int x = -1; x <= 6; ++x) {
            if (inMark(x, y)) {
                c.set(x0 + x, y0 + y, Black);
                continue;
            }
            bool ring = false;
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx)
                    ring = ring || inMark(nx, ny);
            if (ring)
                c.set(x0 + x, y0 + y, White);
        }
}

Canvas Peg(int colour, bool symbol = false)
{
    Canvas c(25, 25, Grey);
    c.fill(kPegDisc, kPegColours[colour]);
    if (symbol)
        MarkDisc(c, colour);
    return c;
}

// Raised face: light from the upper left, a two-pixel shadow on the lower right, and a
// white outer edge on the right and bottom that meets the next control.
Canvas ButtonUp(int colour, bool symbol = false)
{
    Canvas c(25, 25, White);
    c.rect(23, 1, 23, 1, DarkGrey);
    c.rect(2, 2, 21, 21, Grey);
    c.rect(22, 2, 23, 21, DarkGrey);
    c.rect(2, 22, 23, 22, DarkGrey);
    c.rect(1, 23, 23, 23, DarkGrey);
    c.fill(kPegDisc, kPegColours[colour]);
    if (symbol)
        MarkDisc(c, colour);
    return c;
}

// Pressed face: flat, with the disc pushed one pixel right and down.
Canvas ButtonDown(int colour, bool symbol = false)
{
    Canvas c(25, 25, White);
    c.rect(1, 1, 23, 23, Grey);
    c.fill(kPegDisc, kPegColours[colour], 1, 1);
    if (symbol)
        MarkDisc(c, colour, 1, 1);
    return c;
}

// ---- Seven-segment digits ----------------------------------------------------------------

// Segments a to g: top, upper right, lower right, bottom, lower left, upper left, middle.
constexpr std::array<std::string_view, 10> kLitSegments{
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",
};

constexpr Span kLargeA[] = {{1, 1, 3, 20}, {2, 2, 4, 19}, {3, 3, 5, 18}, {4, 4, 6, 17}};
constexpr Span kLargeB[] = {{3, 3, 22, 22}, {4, 4, 21, 22}, {5, 5, 20, 22}, {6, 13, 19, 22},
                            {14, 14, 20, 22}, {15, 15, 21, 22}, {16, 16, 22, 22}};
constexpr Span kLargeC[] = {{18, 18, 22, 22}, {19, 19, 21, 22}, {20, 20, 20, 22}, {21, 28, 19, 22},
                            {29, 29, 20, 22}, {30, 30, 21, 22}, {31, 31, 22, 22}};
constexpr Span kLargeD[] = {{30, 30, 6, 17}, {31, 31, 5, 18}, {32, 32, 4, 19}, {33, 33, 3, 20}};
constexpr Span kLargeE[] = {{18, 18, 1, 1}, {19, 19, 1, 2}, {20, 20, 1, 3}, {21, 28, 1, 4},
                            {29, 29, 1, 3}, {30, 30, 1, 2}, {31, 31, 1, 1}};
constexpr Span kLargeF[] = {{3, 3, 1, 1}, {4, 4, 1, 2}, {5, 5, 1, 3}, {6, 13, 1, 4},
                            {14, 14, 1, 3}, {15, 15, 1, 2}, {16, 16, 1, 1}};
constexpr Span kLargeG[] = {{15, 15, 6, 17}, {16, 16, 5, 18}, {17, 17, 4, 19}, {18, 18, 5, 18}, {19, 19, 6, 17}};

constexpr Span kSmallA[] = {{3, 3, 1, 9}, {4, 4, 2, 8}, {5, 5, 3, 7}};
constexpr Span kSmallB[] = {{4, 4, 10, 10}, {5, 5, 9, 10}, {6, 9, 8, 10}, {10, 10, 9, 9}};
constexpr Span kSmallC[] = {{12, 12, 9, 9}, {13, 16, 8, 10}, {17, 17, 9, 10}, {18, 18, 10, 10}};
constexpr Span kSmallD[] = {{17, 17, 3, 7}, {18, 18, 2, 8}, {19, 19, 1, 9}};
constexpr Span kSmallE[] = {{12, 12, 1, 1}, {13, 16, 0, 2}, {17, 17, 0, 1}, {18, 18, 0, 0}};
constexpr Span kSmallF[] = {{4, 4, 0, 0}, {5, 5, 0, 1}, {6, 9, 0, 2}, {10, 10, 1, 1}};
constexpr Span kSmallG[] = {{10, 10, 3, 7}, {11, 11, 2, 8}, {12, 12, 3, 7}};

constexpr std::array<Shape, 7> kLargeSegments{kLargeA, kLargeB, kLargeC, kLargeD, kLargeE, kLargeF, kLargeG};
constexpr std::array<Shape, 7> kSmallSegments{kSmallA, kSmallB, kSmallC, kSmallD, kSmallE, kSmallF, kSmallG};

Canvas Digit(int digit, int width, int height, const std::array<Shape, 7>& segments)
{
    Canvas c(width, height, Grey);
    for (char s : kLitSegments[digit])
        c.fill(segments[s - 'a'], Red);
    return c;
}

constexpr Span kColon[] = {
    {10, 10, 5, 6}, {11, 14, 4, 7}, {15, 15, 5, 6},
    {19, 19, 5, 6}, {20, 23, 4, 7}, {24, 24, 5, 6},
};

// ---- Column headers ----------------------------------------------------------------------

// A 7-pixel disc with its bounding box's top-left at 0,0.
constexpr Span kHeaderDisc[] = {{0, 0, 2, 4}, {1, 1, 1, 5}, {2, 4, 0, 6}, {5, 5, 1, 5}, {6, 6, 2, 4}};

Canvas ExactHeader()
{
    Canvas c(18, 18, Grey);
    c.fill(kHeaderDisc, Blue, 6, 1);
    c.fill(kHeaderDisc, Blue, 6, 10);
    return c;
}

Canvas ColourOnlyHeader()
{
    Canvas c(18, 18, Grey);
    c.fill(kHeaderDisc, Red, 1, 1);
    c.fill(kHeaderDisc, Blue, 10, 1);
    c.fill(kHeaderDisc, Blue, 1, 10);
    c.fill(kHeaderDisc, Magenta, 10, 10);
    return c;
}

// ---- Icons -------------------------------------------------------------------------------

Colour IconColour(char ch)
{
    switch (ch) {
    case '.': return Clear;
    case 'K': return Black;
    case 'r': return DarkRed;
    case 'R': return Red;
    case 'Y': return Yellow;
    case 'y': return DarkYellow;
    case 'W': return White;
    case 'B': return Blue;
    case 'b': return DarkBlue;
    case 'D': return DarkGrey;
    case 'L': return Grey;
    }
    throw std::runtime_error(std::string("unknown colour in an icon: ") + ch);
}

template <std::size_t N>
Canvas Icon(const std::array<std::string_view, N>& rows)
{
    constexpr int n = int(N);
    Canvas c(n, n, Clear);
    for (int y = 0; y < n; ++y) {
        if (rows[std::size_t(y)].size() != N)
            throw std::runtime_error("icon row " + std::to_string(y) + " is not " + std::to_string(n) + " pixels wide");
        for (int x = 0; x < n; ++x)
            c.set(x, y, IconColour(rows[std::size_t(y)][std::size_t(x)]));
    }
    return c;
}

// Icon 2 and "IDI_LOSE": the stick burst apart in the middle.
constexpr std::array<std::string_view, 32> kLoseIcon{
    "................................",
    "....KK..........................",
    "...KWRK........Y................",
    "..KRRWRK.......Y....R...........",
    ".KrRRRWRK.B................B....",
    ".KrrRRRWRK......................",
    "..KrrRRRWRK.....................",
    ".DDKrrRRRWRK...RR...............",
    ".DDDKrrRRRWRK..RR.......B.......",
    "..DDDKrrRRRWRK.YY...............",
    "...DDDKrrRRRWRRYYRR..R..........",
    "....DDDKrrRYRRYYYYRRY.....Y.....",
    ".....DDDKrrRYYYYYYYYR...........",
    "......DDDKRRYYYYYYYYRR..........",
    ".......DDDRYYYWWWWYYYR..........",
    "..RR...RRYYYYYWWWWYYYYYRR.......",
    ".......RRYYYYYWWWWYYYYYRR...WY..",
    "..........RYYYWWWWYYYR..........",
    "..........RRYYYYYYYYRRK.........",
    "...........RYYYYYYYYRKRK........",
    ".....Y.....YRRYYYYRRYRWRK.......",
    "..........R..RRYYRRrKRRWRK......",
    "...............YY..KrRRRWRK..R..",
    ".......B.......RR..KrrRRRWRK....",
    "...............RR.DDKrrRRRWRK...",
    "...................DDKrrRRRWRK..",
    "...................DDDKrrRRRWK..",
    "...W................DDDKrrRRK...",
    "...........B.........DDDKrrKDD..",
    "...............W......DDDKKDDD..",
    "...............R.......DDDDDD...",
    "........................DDDD....",
};

// The same burst stick redrawn for 16 pixels, where halving the large one would lose its
// outline; the small desktop sizes are made from it.
constexpr std::array<std::string_view, 16> kLoseIcon16{
    "................",
    "..KK............",
    ".KRWK...Y.......",
    "KrRRWK..........",
    "KrrRRWK...R.....",
    ".DKrrRRRYR......",
    "..DKrRYYYYR.....",
    "...DRYYWWYYR..Y.",
    ".R..RYYWWYYR....",
    "....RRYYYYRK....",
    "......RYYRKWK...",
    "....Y..RRKrRWK..",
    ".........KrrRWK.",
    "..........KrrRK.",
    "...........DKKDD",
    "............DDD.",
};

// "IDI_WIN": the stick intact, its fuse burning at the upper-left end.
constexpr std::array<std::string_view, 32> kWinIcon{
    "..Y...R.........................",
    "R..Y..Y..Y......................",
    "..YWWWY.........................",
    ".YWWWWWY.R......................",
    "R.YWWWY.........................",
    "..YYWYK.........................",
    ".R..Y..K.KK.....................",
    "....R...KWRK....................",
    ".......KRRWRK...................",
    "......KrRRRWRK..................",
    "......KrrRRRWRK.................",
    ".......KrrRRRrrK................",
    "......DDKrrRrrWRK...............",
    "......DDDKrrrRRWRK..............",
    ".......DDDKrrRRRWRK.............",
    "........DDDKrrRRRWRK............",
    ".........DDDKrrRRRWRK...........",
    "..........DDDKrrRRRWRK..........",
    "...........DDDKrrRRRWRK.........",
    "............DDDKrrRRRWRK........",
    ".............DDDKrrRRRrrK.......",
    "..............DDDKrrRrrWRK......",
    "...............DDDKrrrRRWRK.....",
    "................DDDKrrRRRWRK....",
    ".................DDDKrrRRRWRK...",
    "..................DDDKrrRRRWK...",
    "...................DDDKrrRRK....",
    "....................DDDKrrKDD...",
    ".....................DDDKKDDD...",
    "......................DDDDDD....",
    ".......................DDDD.....",
    "........................DD......",
};

// ---- File formats ------------------------------------------------------------------------

class Bytes {
public:
    void u8(unsigned v) { m_data.push_back(std::uint8_t(v)); }
    void le16(unsigned v) { u8(v); u8(v >> 8); }
    void le32(std::uint32_t v) { le16(v & 0xffff); le16(v >> 16); }
    void be32(std::uint32_t v) { u8(v >> 24); u8(v >> 16); u8(v >> 8); u8(v); }
    // Byte by byte: GCC 12 at -O3 mistakes a range insert here for an overflow.
    void raw(std::string_view s)
    {
        for (const char c : s)
            u8(static_cast<unsigned char>(c));
    }
    void append(const std::vector<std::uint8_t>& v) { m_data.insert(m_data.end(), v.begin(), v.end()); }
    const std::vector<std::uint8_t>& data() const { return m_data; }
    std::size_t size() const { return m_data.size(); }

private:
    std::vector<std::uint8_t> m_data;
};

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data().data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// BITMAPFILEHEADER, BITMAPINFOHEADER (4 bits, BI_RGB), the palette, then the rows bottom-up,
// two pixels a byte with the left one in the high nibble, each row padded to 4 bytes.
Bytes Bmp(const Canvas& c)
{
    const std::uint32_t stride = std::uint32_t((c.width() * 4 + 31) / 32 * 4);
    const std::uint32_t imageSize = stride * std::uint32_t(c.height());
    const std::uint32_t offset = 14 + 40 + 16 * 4;

    Bytes b;
    b.raw("BM");
    b.le32(offset + imageSize);
    b.le16(0);
    b.le16(0);
    b.le32(offset);

    b.le32(40);
    b.le32(std::uint32_t(c.width()));
    b.le32(std::uint32_t(c.height()));
    b.le16(1);  // planes
    b.le16(4);  // bits per pixel
    b.le32(0);  // BI_RGB
    b.le32(imageSize);
    b.le32(0);
    b.le32(0);
    b.le32(16); // colours used
    b.le32(0);  // all important

    for (const Rgb& rgb : kPalette) {
        b.u8(rgb.b);
        b.u8(rgb.g);
        b.u8(rgb.r);
        b.u8(0);
    }

    for (int y = c.height() - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < c.width(); ++x) {
            const Colour px = c.at(x, y);
            if (px == Clear)
                throw std::runtime_error("a bitmap has no transparency");
            row[std::size_t(x / 2)] |= std::uint8_t(x % 2 == 0 ? px << 4 : px);
        }
        b.append(row);
    }
    return b;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PngChunk(Bytes& out, std::string_view type, const Bytes& body)
{
    out.be32(std::uint32_t(body.size()));
    Bytes crced;
    crced.raw(type);
    crced.append(body.data());
    out.append(crced.data());
    out.be32(Crc32(crced.data().data(), crced.size()));
}

// A palette PNG: the 16 colours plus a transparent 17th, one byte a pixel, scaled up by an
// integer factor without smoothing. The image data is a zlib stream of stored blocks, which
// needs no compressor and is tiny at these sizes anyway.
Bytes Png(const Canvas& c, int scale)
{
    const int w = c.width() * scale;
    const int h = c.height() * scale;

    Bytes raw;
    for (int y = 0; y < h; ++y) {
        raw.u8(0); // filter: none
        for (int x = 0; x < w; ++x)
            raw.u8(c.at(x / scale, y / scale));
    }

    Bytes zlib;
    zlib.u8(0x78);
    zlib.u8(0x01);
    const auto& data = raw.data();
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - pos);
        zlib.u8(pos + n == data.size() ? 1 : 0);
        zlib.le16(unsigned(n));
        zlib.le16(unsigned(~n & 0xffff));
        zlib.append(std::vector<std::uint8_t>(data.begin() + std::ptrdiff_t(pos), data.begin() + std::ptrdiff_t(pos + n)));
        pos += n;
    } while (pos < data.size());
    std::uint32_t a = 1, s = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521;
        s = (s + a) % 65521;
    }
    zlib.be32((s << 16) | a);

    Bytes png;
    png.raw("\x89PNG\r\n\x1a\n");
    Bytes ihdr;
    ihdr.be32(std::uint32_t(w));
    ihdr.be32(std::uint32_t(h));
    ihdr.u8(8); // bit depth
    ihdr.u8(3); // palette
    ihdr.u8(0);
    ihdr.u8(0);
    ihdr.u8(0);
    PngChunk(png, "IHDR", ihdr);
    Bytes plte, trns;
    for (const Rgb& rgb : kPalette) {
        plte.u8(rgb.r);
        plte.u8(rgb.g);
        plte.u8(rgb.b);
        trns.u8(255);
    }
    plte.u8(0);
    plte.u8(0);
    plte.u8(0);
    trns.u8(0);
    PngChunk(png, "PLTE", plte);
    PngChunk(png, "tRNS", trns);
    PngChunk(png, "IDAT", zlib);
    PngChunk(png, "IEND", Bytes());
    return png;
}

// The bitmaps once more as C++ source: each one's colour indices, two a byte with the left one
// in the high half, rows top-down, and the palette in the surface's pixel format (0xffRRGGBB),
// which the program unpacks with no file to find and no image format to read. Kept as indices,
// the pictures take an eighth of the program's memory that their pixels would.
class PixelSource {
public:
    void add(int id, const std::string& name, const Canvas& c)
    {
        const std::string array = "k" + std::to_string(m_count++);
        m_arrays += "const std::uint8_t " + array + "[] = {";
        for (int y = 0; y < c.height(); ++y) {
            m_arrays += "\n   ";
            for (int x = 0; x < c.width(); x += 2) {
                const unsigned high = unsigned(c.at(x, y));
                const unsigned low = x + 1 < c.width() ? unsigned(c.at(x + 1, y)) : 0;
                if (high >= kPalette.size() || low >= kPalette.size())
                    throw std::runtime_error("a bitmap has no transparency");
                char byte[8];
                std::snprintf(byte, sizeof byte, " 0x%02x,", (high << 4) | low);
                m_arrays += byte;
            }
        }
        m_arrays += "\n};\n";
        m_table += "    {" + std::to_string(id) + ", " + (name.empty() ? "nullptr" : "\"" + name + "\"") + ", " +
                   std::to_string(c.width()) + ", " + std::to_string(c.height()) + ", kPalette, " + array + "},\n";
    }

    void write(const fs::path& path) const
    {
        std::string palette = "const std::uint32_t kPalette[16] = {";
        for (const Rgb& rgb : kPalette) {
            char word[16];
            std::snprintf(word, sizeof word, " 0xff%02x%02x%02x,", rgb.r, rgb.g, rgb.b);
            palette += word;
        }
        palette += "};\n\n";
        const std::string text = "// Generated by codefuse_artgen from the same drawings as the bitmap files.\n"
                                 "#include \"ui/compiledart.h\"\n\nnamespace {\n\n" +
                                 palette + m_arrays + "\n} // namespace\n\nconst fw::CompiledBitmap kCompiledArt[] = {\n" +
                                 m_table + "};\nconst std::size_t kCompiledArtCount = " + std::to_string(m_count) +
                                 ";\n";
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }

private:
    std::string m_arrays;
    std::string m_table;
    int m_count = 0;
};

void WriteBoardArt(const fs::path& dir)
{
    // Integer ids and string names live in separate folders, so the name
    // "134" does not find the id 134.
    const fs::path bitmaps = dir / "bitmap" / "id";
    const fs::path named = dir / "bitmap" / "name";
    PixelSource source;
    const auto byId = [&](int id, const Canvas& c) {
        WriteFile(bitmaps / (std::to_string(id) + ".bmp"), Bmp(c));
        source.add(id, {}, c);
    };
    const auto byName = [&](const std::string& name, const Canvas& c) {
        WriteFile(named / (name + ".bmp"), Bmp(c));
        source.add(0, name, c);
    };
    for (int c = 0; c < 6; ++c) {
        byId(134 + c, Peg(c));
        byName("IDB_" + std::to_string(c) + "U", ButtonUp(c));
        byName("IDB_" + std::to_string(c) + "D", ButtonDown(c));
        // The same with the colour's mark, for the peg symbols setting.
        byId(170 + c, Peg(c, true));
        byName("IDB_" + std::to_string(c) + "SU", ButtonUp(c, true));
        byName("IDB_" + std::to_string(c) + "SD", ButtonDown(c, true));
    }
    for (int d = 0; d < 10; ++d) {
        byId(140 + d, Digit(d, 24, 35, kLargeSegments));
        byId(151 + d, Digit(d, 11, 23, kSmallSegments));
    }
    Canvas colon(12, 35, Grey);
    colon.fill(kColon, Red);
    byId(150, colon);
    byId(161, ExactHeader());
    byId(162, ColourOnlyHeader());
    source.write(dir / "compiledart.cpp");

    const Bytes lose = Png(Icon(kLoseIcon), 1);
    WriteFile(dir / "icon" / "id" / "2.png", lose);
    WriteFile(dir / "icon" / "name" / "IDI_LOSE.png", lose);
    WriteFile(dir / "icon" / "name" / "IDI_WIN.png", Png(Icon(kWinIcon), 1));
}

// X PixMap: the pixel table as C text with a colour map, which image libraries read as it is.
void WriteXpm(const fs::path& path, const Canvas& c)
{
    std::string text = "/* XPM */\nstatic const char *codefuse[] = {\n";
    text += "\"" + std::to_string(c.width()) + " " + std::to_string(c.height()) + " 17 1\",\n";
    const std::string keys = "0123456789abcdef.";
    text += "\". c None\",\n";
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", kPalette[i].r, kPalette[i].g, kPalette[i].b);
        text += "\"" + std::string(1, keys[i]) + " c " + rgb + "\",\n";
    }
    for (int y = 0; y < c.height(); ++y) {
        text += "\"";
        for (int x = 0; x < c.width(); ++x)
            text += keys[c.at(x, y)];
        text += y + 1 < c.height() ? "\",\n" : "\"\n";
    }
    text += "};\n";
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The program icon's drawings for the desktop.
void WriteDesktopIcons(const fs::path& dir)
{
    WriteXpm(dir / "codefuse-16.xpm", Icon(kLoseIcon16));
    WriteXpm(dir / "codefuse-32.xpm", Icon(kLoseIcon));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 2) {
            WriteBoardArt(argv[1]);
        } else if (argc == 3 && std::string_view(argv[1]) == "--hicolor") {
            WriteDesktopIcons(argv[2]);
        } else {
            std::fprintf(stderr, "usage: %s [--hicolor] <output directory>\n", argv[0]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
