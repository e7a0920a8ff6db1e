// SPDX-License-Identifier: MIT
// The fair floor of the whole-program measures: what plain Qt costs for a window like the
// game's, built the usual way. The game window's size (486 x 424), font (DejaVu Sans, bold,
// 11 px), style (Fusion) and colours, with its 34 visible controls where the game has them:
// 6 push buttons, 6 picture buttons, 3 group boxes and 18 labels (row numbers, fixed labels,
// scoreboard). 15 pictures are made once at start (10 clock digits, the colon, 2 column headers
// and the picture buttons' up and down faces); the two clocks are child widgets that read the
// time once a second and repaint the digits that changed.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Builds and runs a fixed-size dialog that looks like the game window, so the cost of plain Qt for
// such a window can be measured. makePictures draws every picture once into a Pictures value that
// main owns. PictureButton, Headers and Clock keep a reference to it and only copy pixmaps when
// they paint. A one-second timer turns the wall clock and a 15-minute countdown into digit strings
// and passes them to the two Clocks, which repaint only the digits that changed.
const QColor kGrey(192, 192, 192);

// The 15 pictures, made once.
struct Pictures {
    std::array<QPixmap, 10> digits;
    QPixmap colon;
    QPixmap headers[2];
    QPixmap buttonUp, buttonDown;
};

// The base of every picture: a pixmap of the given size, already filled with the window grey.
QPixmap filled(int width, int height)
{
    QPixmap p(width, height);
    p.fill(kGrey);
    return p;
}

Pictures makePictures()
{
    Pictures pics;
    // Seven segments as bars: a b c d e f g.
    static const char* const kLit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc",
                                         "abcdefg", "abcdfg"};
    // The bars are in the order a to g, so each letter in kLit picks its bar through *s - 'a'. For
    // example, "bc" (the digit 1) lights the two right-hand bars at x 19.
    const QRect bars[7] = {{4, 1, 16, 4}, {19, 3, 4, 14}, {19, 18, 4, 14}, {4, 30, 16, 4},
                           {1, 18, 4, 14}, {1, 3, 4, 14},  {5, 15, 14, 5}};
    for (int d = 0; d < 10; ++d) {
        pics.digits[d] = filled(24, 35);
        QPainter painter(&pics.digits[d]);
        for (const char* s = kLit[d]; *s; ++s)
            painter.fillRect(bars[*s - 'a'], Qt::red);
    }
    pics.colon = filled(12, 35);
    {
        QPainter painter(&pics.colon);
        painter.fillRect(4, 10, 4, 6, Qt::red);
        painter.fillRect(4, 19, 4, 6, Qt::red);
    }
    // h == 0 puts both dots in one column at x 6. h == 1 moves the top dot to x 1 and the bottom
    // one to x 10.
    for (int h = 0; h < 2; ++h) {
        pics.headers[h] = filled(18, 18);
        QPainter painter(&pics.headers[h]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::blue);
        painter.drawEllipse(h == 0 ? 6 : 1, 1, 7, 7);
        painter.drawEllipse(h == 0 ? 6 : 10, 10, 7, 7);
    }
    // Both faces get the same red disc and differ only in the pen colour of their one-pixel frame.
    for (QPixmap* face : {&pics.buttonUp, &pics.buttonDown}) {
        *face = filled(25, 25);
        QPainter painter(face);
        painter.setPen(face == &pics.buttonUp ? Qt::darkGray : Qt::white);
        painter.drawRect(0, 0, 24, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(3, 3, 18, 18);
    }
    return pics;
}

class PictureButton final : public QAbstractButton {
public:
    PictureButton(const Pictures& pics, QWidget* parent) : QAbstractButton(parent), m_pics(pics)
    {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // isDown() is true while the button is held, which selects the down face.
        painter.drawPixmap(0, 0, isDown() ? m_pics.buttonDown : m_pics.buttonUp);
    }

private:
    // This is a reference, so the Pictures must outlive the button. In main, pics is declared
    // before the dialog and is therefore destroyed after it.
    const Pictures& m_pics;
};

class Headers final : public QWidget {
public:
    Headers(const Pictures& pics, QWidget* parent) : QWidget(parent), m_pics(pics) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_pics.headers[0]);
        // The second header sits 28 pixels to the right, inside the widget's 46-pixel width.
        painter.drawPixmap(28, 0, m_pics.headers[1]);
    }

private:
    const Pictures& m_pics;
};

// A clock of digit pictures: positions 26 pixels apart, a colon in 16 pixels between pairs.
class Clock final : public QWidget {
public:
    // A trace for three pairs: digits at 0 and 26 give a width of 52. Then a colon at 52, digits
    // at 66 and 92, and a width of 118. Then a colon at 118, digits at 132 and 158, and a width of
    // 184. Two pairs stop at 118.
    Clock(const Pictures& pics, int pairs, QWidget* parent) : QWidget(parent), m_pics(pics)
    {
        for (int p = 0; p < pairs; ++p) {
            if (p > 0)
                m_positions.push_back({m_width, -1});
            m_positions.push_back({m_width + (p > 0 ? 14 : 0), 2 * p});
            m_positions.push_back({m_width + (p > 0 ? 40 : 26), 2 * p + 1});
            m_width += p > 0 ? 66 : 52;
        }
        resize(m_width, 35);
        // Opaque: a tick repaints the changed digits alone, not the group box behind them.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // text must be at least 2 * pairs characters long, because each digit position indexes it.
    // Only those digits that differ from the previous text are invalidated. The stored copy is cut
    // at 15 characters.
    void SetText(const char* text)
    {
        for (const Position& p : m_positions) {
            if (p.character >= 0 && m_text[p.character] != text[p.character])
                update(p.x, 0, 24, 35);
        }
        std::snprintf(m_text, sizeof m_text, "%s", text);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // The opaque attribute means Qt does not clear the background, so the dirty rectangle is
        // filled first. Every position is then drawn, and the clip keeps the work to that
        // rectangle.
        painter.fillRect(event->rect(), kGrey);
        for (const Position& p : m_positions) {
            if (p.character < 0)
                painter.drawPixmap(p.x, 0, m_pics.colon);
            else if (m_text[p.character] >= '0' && m_text[p.character] <= '9')
                painter.drawPixmap(p.x, 0, m_pics.digits[m_text[p.character] - '0']);
        }
    }

private:
    struct Position {
        int x;
        int character;  // index into the text, -1 for a colon
    };
    const Pictures& m_pics;
    std::vector<Position> m_positions;
    int m_width = 0;
    // Starts all zero, and zero is not a digit. So before the first SetText only the colons show,
    // and the first call invalidates every digit.
    char m_text[16] = {};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    QApplication::setFont(font);
    // The palette is set before any widget exists, so every control is created with the grey
    // background and black text.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, kGrey);
    palette.setColor(QPalette::Button, kGrey);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    QApplication::setPalette(palette);

    // Declared before the dialog so that it outlives every widget that refers to it.
    const Pictures pics = makePictures();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Fair floor"));
    dialog.setFixedSize(486, 424);

    const char* const commands[6] = {"&Difficulty...", "&Settings...", "&About...", "&Help", "&New Game", "E&xit"};
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(commands[i]), &dialog);
        // Two columns at x 256 and 376, and three rows at y 324, 356 and 388. The fifth button,
        // New Game, is the default.
        button->setGeometry(256 + 120 * (i % 2), 324 + 32 * (i / 2), 92, 24);
        button->setDefault(i == 4);
        if (i == 5)
            QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    for (int c = 0; c < 6; ++c)
        (new PictureButton(pics, &dialog))->setGeometry(26 + 32 * c, 376, 25, 25);
    (new QGroupBox(QStringLiteral("Control Panel"), &dialog))->setGeometry(10, 14, 220, 396);
    (new QGroupBox(QStringLiteral("Time"), &dialog))->setGeometry(246, 14, 230, 194);
    (new QGroupBox(QStringLiteral("Scoreboard"), &dialog))->setGeometry(246, 218, 230, 80);
    // Row numbers 1 to 12, right-aligned, 24 pixels apart from y 78.
    for (int r = 0; r < 12; ++r) {
        auto* number = new QLabel(QString::number(r + 1), &dialog);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        number->setGeometry(18, 78 + 24 * r, 18, 16);
    }
    const struct {
        const char* text;
        QRect rect;
    } labels[6] = {{"Current:", {262, 44, 56, 16}},     {"Remaining:", {262, 120, 126, 16}},
                   {"Games Played:", {262, 244, 108, 18}}, {"Games Won:", {262, 268, 108, 18}},
                   {"0", {390, 244, 50, 20}},            {"0 (0%)", {390, 268, 74, 20}}};
    for (const auto& l : labels)
        (new QLabel(QString::fromLatin1(l.text), &dialog))->setGeometry(l.rect);
    (new Headers(pics, &dialog))->setGeometry(168, 38, 46, 18);
    // The current clock has three pairs (hours, minutes, seconds) and is 184 pixels wide. The
    // remaining clock has two pairs (minutes, seconds) and is 118 pixels wide.
    auto* current = new Clock(pics, 3, &dialog);
    current->move(272, 66);
    auto* remaining = new Clock(pics, 2, &dialog);
    remaining->move(272, 144);

    // The origin of the countdown, read once before the timer runs.
    const std::time_t start = std::time(nullptr);
    QTimer timer;
    timer.callOnTimeout([&] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char text[16];
        // A 12-hour display in which hour 0 shows as 12. For example, 13:05:09 becomes "010509".
        std::snprintf(text, sizeof text, "%02d%02d%02d", local.tm_hour % 12 ? local.tm_hour % 12 : 12,
                      local.tm_min, local.tm_sec);
        current->SetText(text);
        // Fifteen minutes less the time since start, held within 0 to 900 seconds. For example, 61
        // seconds after start gives 839, which shows as "1359". The clamp also covers a wall clock
        // that jumps back or runs past the limit.
        const int left = static_cast<int>(std::clamp<long>(15 * 60 - (now - start), 0, 15 * 60));
        std::snprintf(text, sizeof text, "%02d%02d", left / 60, left % 60);
        remaining->SetText(text);
    });
    // The first timeout comes one second after start, so until then both clocks show only their
    // colons.
    timer.start(1000);

    dialog.show();
    return app.exec();
}
