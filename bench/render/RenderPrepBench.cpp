// The CPU side of a frame's drawing: walking the scene into instance batches, particles and
// lines, on the fullest board with eight balls in flight, as the bot plays it.
#include <benchmark/benchmark.h>

#include <ctime>

#include "app/AutoplayBot.h"
#include "engine/render/FramePrep.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "tests/support/GameTestSupport.h"

namespace {

// The machine is shared: read this thread's CPU clock, not the wall clock.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

void BM_PrepareFrameFullBoardEightBalls(benchmark::State& state) {
    auto eng = game::testing::MakeEngine(TB_ASSET_DIR, false);
    engine::HeadlessRunner runner(*eng);
    app::AutoplayBot bot(*eng, runner);
    game::MenuScript::shared.SelLevelB = game::testing::LevelWithMostRecords(eng->GetResources());
    eng->LoadSceneNow("MainGame");
    auto balls = [&] {
        engine::Object* c = eng->Find("MastBallObjets");
        return c != nullptr ? c->ChildCount() : 0;
    };
    for (int i = 0; i < 1200 && (balls() < 8 || !game::PaddleScript::shared.StartFiredFlag); ++i) {
        if (game::PaddleScript::shared.StartFiredFlag && balls() < 8)
            game::PaddleScript::shared.AddBallFlag = true;
        bot.Think();
        runner.Step();
    }
    if (balls() < 8) {
        state.SkipWithError("fewer than eight balls in play");
        return;
    }
    engine::FramePrep prep;
    engine::FrameData frame;
    prep.Build(eng->GetWorld(), 540, 1170, eng->GetTime().time, frame);  // buffers grow once
    double sum = 0.0;
    long n = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuMicros();
        prep.Build(eng->GetWorld(), 540, 1170, eng->GetTime().time, frame);
        sum += ThreadCpuMicros() - t0;
        ++n;
        benchmark::DoNotOptimize(frame.opaque[0].data());
    }
    state.counters["cpu_us"] = n > 0 ? sum / static_cast<double>(n) : 0.0;
    state.counters["instances"] = static_cast<double>(frame.MeshInstanceCount());
    state.counters["particles"] = static_cast<double>(frame.particles.size());
    state.counters["balls"] = static_cast<double>(balls());
}
BENCHMARK(BM_PrepareFrameFullBoardEightBalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
