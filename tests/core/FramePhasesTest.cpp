#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/InputSource.h"

namespace engine {
namespace {

// Points at the running fixture's journal. The probe and the renderer write through it without a
// null check, so it must be set before the engine can call them and stay set until the engine is
// gone.
std::vector<std::string>* gJournal = nullptr;

// Writes down every handler it gets, so the phase order and the app notices can be checked.
class PhaseProbe final : public BehaviourOf<PhaseProbe> {
  public:
    void OnFixedStep() override { gJournal->push_back("fixed"); }
    void OnFrame() override { gJournal->push_back("frame"); }
    void OnLateFrame() override { gJournal->push_back("late"); }
    void OnDrawInterface() override { gJournal->push_back("interface"); }
    void OnApplicationPause(bool paused) override {
        gJournal->push_back(paused ? "paused" : "resumed");
    }
    void OnApplicationQuit() override { gJournal->push_back("quit"); }
};

// An input source that plays a fixed frame time and a held pointer, as a replay would.
class FixedSource final : public InputSource {
  public:
    // Overwrites dt, so the time passed to Engine::Frame does not matter in these tests: each
    // polled frame lasts 1/16 s. The value is exact in binary, which lets the tests count steps
    // and compare times without drift.
    void Poll(Input& input, float& dt) override {
        input.Feed(InputFrame{{12.0f, 34.0f}, true, 0});
        dt = 0.0625f;
        ++polls;
    }
    int polls = 0;
};

class CountingRenderer final : public Renderer {
  public:
    void RenderFrame(World&, const DrawList2D& interface, int width, int height) override {
        ++stats_.frames;
        lastCommands = interface.commands.size();
        lastWidth = width;
        lastHeight = height;
        gJournal->push_back("render");
    }
    const RenderStats& Stats() const override { return stats_; }
    size_t lastCommands = 0;
    int lastWidth = 0, lastHeight = 0;

  private:
    RenderStats stats_;
};

class FramePhasesTest : public ::testing::Test {
  protected:
    // The journal pointer comes first because the renderer and the probe write through it. The
    // probe is added once the engine and its world exist.
    FramePhasesTest() {
        gJournal = &journal;
        EngineConfig config;
        config.logToConsole = false;
        config.screenWidth = 320;
        config.screenHeight = 640;
        config.fixedStep = 1.0f / 64.0f;  // exact in binary: a frame holds a whole number of steps
        engine = std::make_unique<Engine>(config, [this](Log&) {
            EngineServices s;
            auto src = std::make_unique<FixedSource>();
            // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
            source = src.get();
            s.input = std::move(src);
            auto r = std::make_unique<CountingRenderer>();
            renderer = r.get();
            s.renderer = std::move(r);
            return s;
        });
        engine->GetWorld().Create("Probe")->AddComponent<PhaseProbe>();
        // One system per phase, labelled with the phase's number, so the expected lists rely on
        // Input being 0 and EndOfFrame being 6. The phase is captured by value because the loop
        // variable is gone when the system runs.
        for (FramePhase phase :
             {FramePhase::Input, FramePhase::FixedStep, FramePhase::Frame, FramePhase::LateFrame,
              FramePhase::Interface, FramePhase::Render, FramePhase::EndOfFrame}) {
            engine->AddSystem(phase, [this, phase] {
                journal.push_back("system" + std::to_string(static_cast<int>(phase)));
            });
        }
    }
    ~FramePhasesTest() override {
        // The engine goes while the journal is still reachable, so a handler called during its
        // teardown has somewhere to write.
        engine.reset();
        gJournal = nullptr;
    }

    std::vector<std::string> journal;
    std::unique_ptr<Engine> engine;
    // Not owned: the engine holds both objects, so these pointers are good until engine.reset().
    FixedSource* source = nullptr;
    CountingRenderer* renderer = nullptr;
};

TEST_F(FramePhasesTest, AFrameRunsItsPhasesInOrderWithSystemsAfterTheHandlers) {
    // The fixed step and its system repeat as a pair: 0.0625 s / (1/64 s) = 4 rounds, with system1
    // after each one rather than once after the four.
    engine->Frame(1.0f / 60.0f);
    // The source's 1/16 s replaces the frame time asked for: four fixed steps of 1/64 s.
    const std::vector<std::string> expected = {
        "system0", "fixed",     "system1", "fixed",  "system1", "fixed",
        "system1", "fixed",     "system1", "frame",  "system2", "late",
        "system3", "interface", "system4", "render", "system5", "system6"};
    EXPECT_EQ(journal, expected);
    EXPECT_FLOAT_EQ(engine->GetTime().deltaTime, 0.0625f);
    EXPECT_EQ(engine->GetInput().PointerPosition(), Vec2(12.0f, 34.0f));
    EXPECT_TRUE(engine->GetInput().PointerDown());
    EXPECT_EQ(renderer->lastWidth, 320);
    EXPECT_EQ(renderer->lastHeight, 640);
    EXPECT_EQ(&engine->GetRenderer(), renderer);
}

TEST_F(FramePhasesTest, ARemovedSystemStopsAndOneAddedWhileRunningStartsNextFrame) {
    SystemId late;
    int lateRuns = 0;
    // The check on the id keeps this system from adding a second one on the next frame. The new
    // system joins the phase that is running, yet must wait: the runs read 0 after the first
    // frame, 1 after the second, and still 1 once it is removed.
    const SystemId adder = engine->AddSystem(FramePhase::Frame, [&] {
        if (!late)
            late = engine->AddSystem(FramePhase::Frame, [&] { ++lateRuns; });
    });
    engine->Frame(0.05f);
    EXPECT_EQ(lateRuns, 0);
    engine->Frame(0.05f);
    EXPECT_EQ(lateRuns, 1);
    engine->RemoveSystem(late);
    engine->RemoveSystem(adder);
    engine->Frame(0.05f);
    EXPECT_EQ(lateRuns, 1);
}

TEST_F(FramePhasesTest, PauseStopsGameTimeAndResumeDoesNotCatchUp) {
    engine->Frame(0.05f);
    const double before = engine->GetTime().time;
    const long long frames = engine->GetTime().frameCount;
    journal.clear();
    engine->Pause();
    engine->Pause();  // a second pause is not a second notice
    engine->Frame(0.05f);
    engine->Frame(0.05f);
    EXPECT_EQ(engine->GetTime().time, before);
    EXPECT_EQ(engine->GetTime().frameCount, frames);
    // One running frame plus two paused ones make three polls.
    EXPECT_EQ(source->polls, 3) << "a paused frame still takes input";
    // While paused, the input, render and end-of-frame systems still run, but systems 1 to 4 stay
    // silent along with the handlers of their phases.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"paused", "system0", "render", "system5", "system6",
                                        "system0", "render", "system5", "system6"}));
    journal.clear();
    engine->Resume();
    engine->Frame(0.05f);
    // One frame's worth is added. Catching up on the two paused frames would have given before +
    // 0.1875.
    EXPECT_DOUBLE_EQ(engine->GetTime().time, before + 0.0625);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "fixed"), 4);
    EXPECT_EQ(journal.front(), "resumed");
}

TEST_F(FramePhasesTest, QuitTellsEveryBehaviourOnce) {
    // A disabled behaviour is told as well: two quit lines come from two probes, not from the two
    // Quit calls.
    engine->GetWorld().Create("Second")->AddComponent<PhaseProbe>().SetEnabled(false);
    EXPECT_FALSE(engine->QuitRequested());
    engine->Quit();
    engine->Quit();
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(journal, (std::vector<std::string>{"quit", "quit"}));
}

TEST(EngineServicesTest, WhatIsNotHandedInIsTheHeadlessService) {
    EngineConfig config;
    config.logToConsole = false;
    Engine engine(config);
    EXPECT_FALSE(engine.Store().IsOpen());
    EXPECT_FALSE(engine.Audio().IsReal());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(engine.GetRenderer().Stats().frames, 1u);
    EXPECT_FALSE(engine.GetInputSource().Finished());
}

}  // namespace
}  // namespace engine
