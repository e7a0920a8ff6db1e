// SPDX-License-Identifier: MIT
// The game window's drawing: RefreshBoard draws every picture of the board on every refresh, from
// pictures decoded once; the surface skips those already showing. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise, at scale 1.

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "confighome.h"
#include "framework/application.h"
#include "framework/resources.h"
#include "game/gamestate.h"
#include "ui/maindialog.h"
#include "ui/maintemplate.h"
#include "ui/pictures.h"

namespace {

using namespace mainwnd;

// Counts OnPaint calls: a full repaint runs it once, a tick only shows what it drew.
class CountingMainDialog final : public CMainDialog {
public:
    using CMainDialog::CMainDialog;
    int paints = 0;

protected:
    void OnPaint() override
    {
        ++paints;
        CMainDialog::OnPaint();
    }
};

// The shown game window with the first completeRows rows filled and both clocks showing
// digits. No row matches the code, so nothing is won and no dialog opens.
class BoardWindow {
public:
    explicit BoardWindow(int completeRows) : m_window(&m_time)
    {
        m_window.show();
        m_exposed = QTest::qWaitForWindowExposed(&m_window);
        // Ticks are driven by hand; a real one landing inside a measured loop would add noise.
        m_window.KillTimer(m_window.TimerId());

        // The window hands out only a read-only view of its game; it owns a non-const one.
        auto& game = const_cast<GameState&>(m_window.Game());
        const std::int16_t code[kHolesPerRow] = {5, 4, 3, 2};
        std::copy(std::begin(code), std::end(code), game.m_code);
        for (int r = 0; r < completeRows; ++r) {
            for (int k = 0; k < kHolesPerRow; ++k)
                game.m_guesses[kHolesPerRow * r + k] = static_cast<std::int16_t>((r + k) % kColorCount);
        }
        Tick();
        QApplication::processEvents();
        m_window.paints = 0;
    }

    bool ready() const { return m_exposed && m_window.TimerId() != 0; }
    CountingMainDialog& window() { return m_window; }
    // One second later, as the window's timer would deliver it.
    void Tick()
    {
        m_time.Step(m_window.Game().m_startTime);
        m_window.OnTimer(1);
    }

private:
    bench::SteppedTime m_time;
    CountingMainDialog m_window;
    bool m_exposed = false;
};

void ReportPaints(benchmark::State& state, const CountingMainDialog& window)
{
    state.counters["paints"] = benchmark::Counter(window.paints, benchmark::Counter::kAvgIterations);
}

// RefreshBoard alone: the pictures drawn onto the window's surface, the scoreboard texts set
// and the areas marked for the next paint. Argument: complete rows (0: only headers and clocks).
void BM_RefreshBoard(benchmark::State& state)
{
    BoardWindow board(static_cast<int>(state.range(0)));
    if (!board.ready()) {
        state.SkipWithError("the game window was not shown, or has no timer");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(board.window().RefreshBoard());
    QApplication::processEvents();
}
BENCHMARK(BM_RefreshBoard)->Arg(0)->Arg(12)->Unit(benchmark::kMicrosecond);

// A full repaint of the window after an erase, as after a new game or an uncovered window:
// erase, RefreshBoard, and the surface copied to the window.
void BM_RepaintFullBoard(benchmark::State& state)
{
    BoardWindow board(kRowCount);
    if (!board.ready()) {
        state.SkipWithError("the game window was not shown, or has no timer");
        return;
    }
    for (auto _ : state) {
        board.window().Invalidate(true);
        board.window().repaint();
    }
    ReportPaints(state, board.window());
}
BENCHMARK(BM_RepaintFullBoard)->Unit(benchmark::kMicrosecond);

// One tick that changes the clocks on a full board: the clock texts, RefreshBoard from the
// tick, then the paint event that shows the digits it drew (no OnPaint).
void BM_TimerTickFullBoard(benchmark::State& state)
{
    BoardWindow board(kRowCount);
    if (!board.ready()) {
        state.SkipWithError("the game window was not shown, or has no timer");
        return;
    }
    for (auto _ : state) {
        board.Tick();
        QApplication::processEvents();
    }
    ReportPaints(state, board.window());
}
BENCHMARK(BM_TimerTickFullBoard)->Unit(benchmark::kMicrosecond);

// The pairs: a measure and its floor, run alternately in one run.

// The least Qt needs to show the same 87 pictures: a bare widget of the window's size whose paint
// erases and blits the pictures, already converted to pixmaps, at the window's anchors.
class PictureFloor final : public QWidget {
public:
    explicit PictureFloor(const CMainDialog& window)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(window.size());
        const GameState& game = window.Game();
        const auto add = [&](int anchor, int picture) {
            const QImage image = fw::LoadBitmap(picture);
            if (!image.isNull())
                m_pictures.push_back({window.ControlRect(anchor).topLeft(), QPixmap::fromImage(image)});
        };
        add(kExactHeaderAnchor, pictures::kExactHeaderPicture);
        add(kColorOnlyHeaderAnchor, pictures::kColorOnlyHeaderPicture);
        for (int i = 0; i < kRowCount * kHolesPerRow; ++i) {
            if (game.m_guesses[i] != kEmptyHole)
                add(kPegAnchor + i, pictures::PegPicture(game.m_guesses[i]));
        }
        const int current[] = {0, 1, -1, 2, 3, -1, 4, 5};
        for (int i = 0; i < 8; ++i)
            add(kCurrentClockAnchor + i, current[i] < 0 ? pictures::kColonPicture
                                                        : pictures::ClockPicture(game.m_currentTimeText[current[i]]));
        for (int i = 0; i < 5; ++i)
            add(kRemainingClockAnchor + i, current[i] < 0 ? pictures::kColonPicture
                                                          : pictures::ClockPicture(game.m_remainingTimeText[current[i]]));
        for (int r = 0; r < kRowCount; ++r)
            add(kExactAnchor + r, pictures::CountPicture(game.CountExact(r)));
        for (int r = 0; r < kRowCount; ++r)
            add(kColorOnlyAnchor + r, pictures::CountPicture(game.CountColorOnly(r)));
    }

    std::size_t count() const { return m_pictures.size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(192, 192, 192));
        for (const auto& [at, pixmap] : m_pictures)
            painter.drawPixmap(at, pixmap);
    }

private:
    std::vector<std::pair<QPoint, QPixmap>> m_pictures;
};

// A full repaint after an erase: the board erased, all 87 pictures drawn, the window shown.
// Both sides render only the window's own layer into an image: the floor has no controls.
void BM_FullRepaint(benchmark::State& state)
{
    BoardWindow board(kRowCount);
    if (!board.ready()) {
        state.SkipWithError("the game window was not shown, or has no timer");
        return;
    }
    QImage target(board.window().size(), QImage::Format_RGB32);
    for (auto _ : state) {
        board.window().Invalidate(true);
        board.window().render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QApplication::processEvents();
    ReportPaints(state, board.window());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint_Floor(benchmark::State& state)
{
    BoardWindow board(kRowCount);
    PictureFloor floor(board.window());
    if (!board.ready() || floor.count() != 87) {
        state.SkipWithError("the board does not show all 87 pictures");
        return;
    }
    QImage target(floor.size(), QImage::Format_RGB32);
    for (auto _ : state)
        floor.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
}
BENCHMARK(BM_FullRepaint_Floor)->Unit(benchmark::kMicrosecond);

// A click on a colour button until the peg is on screen: press, release, the peg placed and
// drawn, the paints the click caused. Argument: the row the peg goes into (0 early, 11 late,
// with the rows before it complete). Two colours in turn, so every click draws a new picture;
// the hole is emptied again in the game state only, so the next click fills the same hole.
void BM_ClickToPeg(benchmark::State& state)
{
    const int row = static_cast<int>(state.range(0));
    BoardWindow board(row);
    if (!board.ready()) {
        state.SkipWithError("the game window was not shown, or has no timer");
        return;
    }
    auto& game = const_cast<GameState&>(board.window().Game());
    const int hole = kHolesPerRow * row;
    QWidget* buttons[] = {board.window().GetDlgItem(kColorButton), board.window().GetDlgItem(kColorButton + 1)};
    int turn = 0;
    for (auto _ : state) {
        QTest::mouseClick(buttons[turn], Qt::LeftButton, {}, QPoint(12, 12));
        QApplication::processEvents();
        if (game.m_guesses[hole] == kEmptyHole) {
            state.SkipWithError("the click placed no peg");
            break;
        }
        game.m_guesses[hole] = kEmptyHole;
        turn = 1 - turn;
    }
    ReportPaints(state, board.window());
}
BENCHMARK(BM_ClickToPeg)->Arg(0)->Arg(11)->Unit(benchmark::kMicrosecond);

// A bare dialog with two push buttons clicked in turn, each press and release drawn.
void BM_ClickToPeg_Floor(benchmark::State& state)
{
    QDialog dialog;
    dialog.resize(200, 100);
    QPushButton first(QStringLiteral("One"), &dialog);
    QPushButton second(QStringLiteral("Two"), &dialog);
    second.move(100, 0);
    int clicks = 0;
    QObject::connect(&first, &QPushButton::clicked, [&clicks] { ++clicks; });
    QObject::connect(&second, &QPushButton::clicked, [&clicks] { ++clicks; });
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        state.SkipWithError("the dialog was not shown");
        return;
    }
    QPushButton* buttons[] = {&first, &second};
    int turn = 0;
    for (auto _ : state) {
        QTest::mouseClick(buttons[turn], Qt::LeftButton);
        QApplication::processEvents();
        turn = 1 - turn;
    }
    if (clicks == 0)
        state.SkipWithError("no click arrived");
}
BENCHMARK(BM_ClickToPeg_Floor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Twelve guesses and no sound, in a folder of its own; the player's settings stay untouched.
    const testsupport::ConfigHome config(
        "[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n");

    benchmark::Initialize(&argc, argv);
    fw::prepareApplication();
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
