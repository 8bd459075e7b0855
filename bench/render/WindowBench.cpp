// In a real window under an Xvfb of our own, with Mesa's software GL: the draw calls of a
// frame of the fullest board with eight balls and the interface, and the time from process
// start to the first frame on screen (the game started as a player starts it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AutoplayBot.h"
#include "app/WindowedGame.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/WindowEngine.h"
#include "tests/support/XvfbDisplay.h"

namespace {

render_test::XvfbDisplay& Display() {
    static render_test::XvfbDisplay display;
    return display;
}

void BM_DrawCallsFullBoardEightBalls(benchmark::State& state) {
    if (!Display().Running()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    app::WindowedGame game;
    app::Options o;
    game::MenuScript::shared.SelLevelB = 0;
    o.level =
        1 + game::testing::LevelWithMostRecords(
                *std::make_unique<engine::Resources>(TB_ASSET_DIR, *std::make_unique<engine::Log>())
                     .get());
    if (!game.Open(o, false, render_test::WindowEngineMaker(TB_ASSET_DIR, false))) {
        state.SkipWithError("no window");
        return;
    }
    engine::Engine& eng = game.Eng();
    engine::HeadlessRunner runner(eng);
    app::AutoplayBot bot(eng, runner);
    game.Gl().SetDrawing(false);
    auto balls = [&] {
        engine::Object* c = eng.Find("MastBallObjets");
        return c != nullptr ? c->ChildCount() : 0;
    };
    for (int i = 0; i < 1200 && (balls() < 8 || !game::PaddleScript::shared.StartFiredFlag); ++i) {
        if (game::PaddleScript::shared.StartFiredFlag && balls() < 8)
            game::PaddleScript::shared.AddBallFlag = true;
        bot.Think();
        runner.Step();
    }
    game.Gl().SetDrawing(true);
    for (auto _ : state) {
        runner.Step();
    }
    state.counters["draw_calls"] = game.Gl().Stats().drawCalls;
    state.counters["interface_commands"] = game.Gl().Stats().interfaceCommands;
    state.counters["balls"] = static_cast<double>(balls());
    game.Close();
}
BENCHMARK(BM_DrawCallsFullBoardEightBalls)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game as `tilebreak --frames 1 --stats` starts it: window, GL, shaders, interface art,
// scene; `arguments` picks the first screen (the boot screen, or a level straight away).
void ProcessStartToFirstFrame(benchmark::State& state, const char* arguments) {
    if (!Display().Running()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const std::string cmd = std::string(TB_TILEBREAK_EXE) + " --frames 1 --stats " + arguments +
                                " --data-dir /tmp/tilebreak-bench-start 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        char line[256];
        double value = -1.0;
        while (p != nullptr && std::fgets(line, sizeof line, p) != nullptr) {
            std::sscanf(line, "first_frame_ms %lf", &value);
        }
        if (p != nullptr)
            ::pclose(p);
        ms.push_back(value);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["first_frame_ms_min"] = ms.front();
    state.counters["first_frame_ms_median"] = ms[ms.size() / 2];
}
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    ProcessStartToFirstFrame(state, "");
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(7);
void BM_ProcessStartToFirstFrameOfALevel(benchmark::State& state) {
    ProcessStartToFirstFrame(state, "--level 1");
}
BENCHMARK(BM_ProcessStartToFirstFrameOfALevel)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
