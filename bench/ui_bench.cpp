// SPDX-License-Identifier: MIT
// The game window's drawing, which caches nothing: RefreshBoard loads every picture anew, and
// runs on every paint and on every tick that changes a clock text. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise, at scale 1.

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "confighome.h"
#include "framework/application.h"
#include "game/gamestate.h"
#include "ui/maindialog.h"

namespace {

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
// tick, then the paint event the drawing asked for, which only shows what the tick drew.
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
