// Building the fullest board of the catalogue, as "Start0" does within one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/runtime/PhysicsBridge.h"
#include "game/Scripts/LayoutText.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/TableName.h"
#include "tests/support/GameTestSupport.h"

namespace {

// Shared set-up for both benchmarks: an engine with the main scene loaded, the object that boards
// are built under, and the text of the level with the most records. It is made before the timed
// loop, so loading and choosing the level cost nothing in the results.
struct Stage {
    Stage() : eng(game::testing::MakeEngine(TB_ASSET_DIR, false)) {
        eng->LoadSceneNow("MainGame");
        root = eng->Find("MjMastObj");
        const int index = game::testing::LevelWithMostRecords(eng->GetResources());
        largest = game::LayoutText::RemoveDecoration(
            eng->GetResources().GetText(game::TableName::ResourcePath(index)).value_or(""));
        largestName = game::TableName::NameLevelbuf[static_cast<size_t>(index)];
    }
    // Objects are removed while Children() is being walked, so Remove must not disturb that
    // sequence. The frame afterwards runs the engine once before the next build.
    void ClearBoard() {
        for (engine::Object* o : root->Children())
            eng->Remove(*o);
        eng->Frame(1.0f / 60.0f);
    }
    std::unique_ptr<engine::Engine> eng;
    // Points into eng and is used without a null check, so the scene must contain this object.
    engine::Object* root = nullptr;
    std::string largest;
    std::string largestName;
};

// The board objects with their components and behaviours, as the builder makes them.
void BM_BuildLargestBoard(benchmark::State& state) {
    Stage stage;
    int objects = 0;
    for (auto _ : state) {
        const game::BuildResult r =
            game::MakeCube::BufferToCobe(*stage.eng, *stage.root, stage.largest);
        objects = r.built;
        // Clearing stays outside the measured time, yet each iteration still starts from a cleared
        // board.
        state.PauseTiming();
        stage.ClearBoard();
        state.ResumeTiming();
    }
    state.SetLabel(stage.largestName + ", " + std::to_string(objects) + " objects");
}
BENCHMARK(BM_BuildLargestBoard)->Unit(benchmark::kMillisecond);

// The same, and the physics bodies made for it before the next step.
void BM_BuildLargestBoardWithBodies(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        game::MakeCube::BufferToCobe(*stage.eng, *stage.root, stage.largest);
        // Inside the timed part, so the difference from the benchmark above is the cost of making
        // the bodies.
        stage.eng->Physics().Sync();
        state.PauseTiming();
        stage.ClearBoard();
        state.ResumeTiming();
    }
    state.SetLabel(stage.largestName);
}
BENCHMARK(BM_BuildLargestBoardWithBodies)->Unit(benchmark::kMillisecond);

}  // namespace
