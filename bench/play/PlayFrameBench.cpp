// The cost of a frame of real play: the bot plays the fullest board with extra balls in
// flight; per-frame CPU time (p50, p99), heap allocations per frame once play is steady, and
// the speed of a whole bot level against real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/TableName.h"
#include "tests/support/GameTestSupport.h"

// Every heap allocation of the process is counted: the C library's allocation functions and
// operator new; Bullet's blocks come from malloc through its pool.
namespace {
std::atomic<long> gAllocations{0};
void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    *out = __libc_memalign(alignment, size);
    return *out != nullptr ? 0 : ENOMEM;
}
void free(void* p) {
    __libc_free(p);
}
}

// The C++ runtime's own operator new may reach the C library's malloc without passing through
// the one above, so it is counted here and takes its memory straight from the C library.
void* operator new(std::size_t size) {
    Count();
    if (void* p = __libc_malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}

namespace {

// The machine is shared: frame costs are read from this thread's CPU clock, so that time spent
// waiting for a core does not count.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct Match {
    Match() : eng(game::testing::MakeEngine(TB_ASSET_DIR, false)) {
        runner = std::make_unique<engine::HeadlessRunner>(*eng);
        bot = std::make_unique<app::AutoplayBot>(*eng, *runner);
        game::MenuScript::shared.SelLevelB =
            game::testing::LevelWithMostRecords(eng->GetResources());
        eng->LoadSceneNow("MainGame");
    }
    void Frame() {
        bot->Think();
        runner->Step();
    }
    // Made or removed objects since the last call: such frames are not steady play.
    bool ObjectsChanged() {
        const engine::World& world = eng->GetWorld();
        const bool changed = world.CreatedCount() != lastCreated || world.ObjectCount() != lastLive;
        lastCreated = world.CreatedCount();
        lastLive = world.ObjectCount();
        return changed;
    }
    size_t Balls() const {
        engine::Object* c = eng->Find("MastBallObjets");
        return c != nullptr ? c->ChildCount() : 0;
    }
    bool Over() const { return game::PlayScript::shared.GameOverType != 0; }

    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::unique_ptr<app::AutoplayBot> bot;
    uint64_t lastCreated = 0;
    size_t lastLive = 0;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Frames of steady play on the fullest board with eight balls in flight.
void BM_PlayFrame(benchmark::State& state) {
    Match m;
    // Until the first launch and a little play.
    for (int i = 0; i < 600 && !game::PaddleScript::shared.StartFiredFlag; ++i)
        m.Frame();
    std::vector<double> frameUs;
    frameUs.reserve(100000);
    long frames = 0;
    long allocations = 0;
    // Frames that made or removed no object, and followed such a frame (the bodies of objects
    // made late in a frame are built in the next one): no tile hit, popup, item or new ball.
    // Every allocation in them is per-frame churn.
    long steadyFrames = 0;
    long steadyAllocations = 0;
    uint64_t steadyBulletRequests = 0;
    bool lastFrameChanged = true;
    for (auto _ : state) {
        if (m.Balls() < 8 && !m.Over())
            game::PaddleScript::shared.AddBallFlag = true;
        m.ObjectsChanged();
        const long before = gAllocations.load(std::memory_order_relaxed);
        const uint64_t bulletBefore = engine::physics::BulletAllocations().requests;
        const double t0 = ThreadCpuMicros();
        m.Frame();
        const double t1 = ThreadCpuMicros();
        const long made = gAllocations.load(std::memory_order_relaxed) - before;
        allocations += made;
        const bool changed = m.ObjectsChanged();
        if (!changed && !lastFrameChanged) {
            ++steadyFrames;
            steadyAllocations += made;
            steadyBulletRequests += engine::physics::BulletAllocations().requests - bulletBefore;
        }
        lastFrameChanged = changed;
        frameUs.push_back(t1 - t0);
        ++frames;
        if (m.Over()) {
            state.SkipWithError("the level ended during the measurement");
            break;
        }
    }
    state.counters["p50_us"] = Percentile(frameUs, 0.50);
    state.counters["p99_us"] = Percentile(frameUs, 0.99);
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["steady_allocs_per_frame"] =
        steadyFrames > 0
            ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames)
            : 0.0;
    // Blocks Bullet took from its pool (no heap involved unless the pool grew, which the heap
    // count above shows).
    state.counters["steady_bullet_blocks_per_frame"] =
        steadyFrames > 0
            ? static_cast<double>(steadyBulletRequests) / static_cast<double>(steadyFrames)
            : 0.0;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["balls"] = static_cast<double>(m.Balls());
}
BENCHMARK(BM_PlayFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The first two seconds of a level, from the frame that builds the board: the board's bodies
// are made and the first frames run before anything is launched.
void BM_LevelStart(benchmark::State& state) {
    std::vector<double> afterBuildUs;
    double buildUs = 0.0;
    for (auto _ : state) {
        Match m;
        bool built = false;
        for (int frame = 0; frame < 600 && afterBuildUs.size() < 120; ++frame) {
            m.ObjectsChanged();
            const double t0 = ThreadCpuMicros();
            m.Frame();
            const double us = ThreadCpuMicros() - t0;
            const bool changed = m.ObjectsChanged();
            if (!built) {
                // The board arrives in one frame, and its bodies are built in the next.
                if (changed && m.eng->GetWorld().ObjectCount() > 150) {
                    built = true;
                    buildUs = us;
                }
                continue;
            }
            afterBuildUs.push_back(us);
        }
    }
    state.counters["build_frame_us"] = buildUs;
    state.counters["p50_us"] = Percentile(afterBuildUs, 0.50);
    state.counters["p99_us"] = Percentile(afterBuildUs, 0.99);
    state.counters["max_us"] = Percentile(afterBuildUs, 1.0);
}
BENCHMARK(BM_LevelStart)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole level from the scene load to the clear dialog (or 30 minutes of game time).
void BM_BotLevelSpeed(benchmark::State& state) {
    for (auto _ : state) {
        Match m;
        const double t0 = ThreadCpuMicros();
        const double start = m.eng->GetTime().time;
        while (game::PlayScript::shared.GameOverType != 2 &&
               game::PlayScript::shared.GameOverType != 10 &&
               m.eng->GetTime().time - start < 1800.0) {
            m.Frame();
        }
        const double wall = (ThreadCpuMicros() - t0) * 1e-6;  // seconds of this core
        const double game = m.eng->GetTime().time - start;
        state.counters["game_s"] = game;
        state.counters["times_real_time"] = wall > 0 ? game / wall : 0.0;
        state.counters["cleared"] = game::PlayScript::shared.GameOverType == 2 ? 1 : 0;
    }
}
BENCHMARK(BM_BotLevelSpeed)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
