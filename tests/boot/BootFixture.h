#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAds.h"
#include "engine/ads/system/AdsSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InterfaceLayer.h"
#include "game/GameRegistry.h"
#include "game/Scripts/StartScript.h"
#include "tests/support/GameTestSupport.h"

namespace game::boottest {

using engine::ads::PanelKind;
using engine::ads::SimOutcomes;

/// The shipped scenes headless, with a store of their own and the simulated ad network on
/// the game clock, so every answer comes at a known frame.
class BootFixture : public ::testing::Test {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

  protected:
    explicit BootFixture(SimOutcomes outcomes = SimOutcomes{}) : workDir_("boot") {
        ResetSharedState();
        engine::EngineConfig config;
        config.assetRoot = TB_ASSET_DIR;
        config.logToConsole = false;
        config.captureLog = true;
        eng_ = std::make_unique<engine::Engine>(config, [&](engine::Log& log) {
            engine::EngineServices services;
            services.store = std::make_unique<engine::KeyValueStore>(log);
            services.store->Open(workDir_.Path() / "progress.db");
            services.ads = std::make_unique<engine::ads::SimulatedAds>(
                outcomes, engine::ads::CallbackQueue::Clock::Game, 7);
            return services;
        });
        engine::AttachInterface(*eng_);  // buttons are pressed where they are laid out
        sdk_ = engine::ads::AttachSimulatedAds(*eng_);
        RegisterGameBehaviours(eng_->Registry());
        runner_ = std::make_unique<engine::HeadlessRunner>(*eng_);
    }

    engine::Engine& Eng() { return *eng_; }
    engine::ads::SimulatedAds& Sdk() { return *sdk_; }
    engine::HeadlessRunner& Runner() { return *runner_; }
    engine::Log& Log() { return eng_->GetLog(); }
    double Now() const { return eng_->GetTime().time; }

    /// Steps one frame and notes when the active scene changed.
    void Step() {
        runner_->Step();
        if (eng_->SceneLoads() != sceneLoads_) {
            sceneLoads_ = eng_->SceneLoads();
            loads_.push_back({eng_->ActiveSceneName(), Now()});
        }
    }
    /// Frames of 1/60 s for `seconds` (counted in frames: game time stands still under ads).
    void RunFor(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            Step();
        }
    }
    /// Steps until `name` is (re)loaded; false when `seconds` passed first.
    bool RunUntilLoaded(const std::string& name, double seconds) {
        const size_t before = loads_.size();
        for (long f = std::lround(seconds / kFrame); f > 0; --f) {
            Step();
            for (size_t i = before; i < loads_.size(); ++i) {
                if (loads_[i].scene == name) {
                    return true;
                }
            }
        }
        return false;
    }
    void LoadNow(const std::string& name) {
        ASSERT_TRUE(eng_->LoadSceneNow(name)) << name;
        sceneLoads_ = eng_->SceneLoads();
        loads_.push_back({name, Now()});
    }
    /// Game time of the n-th load of a scene (0 the first), or -1.
    double LoadTime(const std::string& name, int n = 0) const {
        for (const auto& l : loads_) {
            if (l.scene == name && n-- == 0) {
                return l.time;
            }
        }
        return -1.0;
    }
    int LoadCount(const std::string& name) const {
        int n = 0;
        for (const auto& l : loads_) {
            n += l.scene == name;
        }
        return n;
    }

    /// The boot object's script, while it lives.
    StartScript* Boot() {
        engine::Object* o = eng_->Find("StartObj");
        return o != nullptr ? o->GetComponent<StartScript>() : nullptr;
    }

    /// Presses a panel's button through the pointer, as a finger would: down, then up.
    bool Tap(PanelKind kind, const std::string& button) {
        const engine::ads::OverlayPanel* panel = sdk_->FindPanel(kind);
        if (panel == nullptr) {
            return false;
        }
        for (const auto& b : panel->buttons) {
            if (b.id == button) {
                const engine::Vec2 at = b.rect.Centre();
                runner_->PointerDown(at);
                Step();
                runner_->PointerUp();
                Step();
                return true;
            }
        }
        return false;
    }
    bool WaitForPanel(PanelKind kind, double seconds) {
        for (long f = std::lround(seconds / kFrame); f > 0; --f) {
            if (sdk_->FindPanel(kind) != nullptr) {
                return true;
            }
            Step();
        }
        return sdk_->FindPanel(kind) != nullptr;
    }

    /// Index of the first captured line equal to `text` at or after `from`, or -1.
    int LineIndex(const std::string& text, int from = 0) const {
        const auto& lines = eng_->GetLog().Captured();
        for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i) {
            if (lines[i].text == text) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int LineStartingWith(const std::string& prefix, int from = 0) const {
        const auto& lines = eng_->GetLog().Captured();
        for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i) {
            if (lines[i].text.rfind(prefix, 0) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

  private:
    struct Load {
        std::string scene;
        double time;
    };
    testing::ScopedWorkDir workDir_;
    std::unique_ptr<engine::Engine> eng_;
    engine::ads::SimulatedAds* sdk_ = nullptr;
    std::unique_ptr<engine::HeadlessRunner> runner_;
    uint64_t sceneLoads_ = 0;
    std::vector<Load> loads_;
};

inline SimOutcomes Outcomes(engine::ads::AdsMode mode) {
    return engine::ads::OutcomesFor(mode);
}

}  // namespace game::boottest
