#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InterfaceLayer.h"
#include "engine/ui/Widgets.h"
#include "game/GameRegistry.h"
#include "game/Scripts/BrickScript.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PlayScript.h"
#include "tests/support/GameTestSupport.h"

namespace game::flowtest {

/// The real "MainGame" scene, headless, over the shipped assets and a store of its own.
class MainGameFlow : public ::testing::Test {
  protected:
    MainGameFlow() : workDir_("flow"), eng_(MakeEngineWithStore()), runner(*eng_) {}

    engine::Engine& Eng() { return *eng_; }
    engine::KeyValueStore& Store() { return eng_->Store(); }
    engine::NullAudio& Audio() { return dynamic_cast<engine::NullAudio&>(eng_->Audio()); }
    engine::Log& Log() { return eng_->GetLog(); }
    engine::UiSystem& Ui() { return *ui_; }

    /// The manager of the scene in play (a reload makes a new one).
    PlayScript& Play() {
        engine::Object* ui = eng_->Find("UiPanel");
        EXPECT_NE(ui, nullptr);
        return *ui->GetComponent<PlayScript>();
    }

    void StartLevel(int level) {
        MenuScript::shared.SelLevelB = level;
        ASSERT_TRUE(eng_->LoadSceneNow("MainGame"));
    }

    /// Runs until play is released and the task steps rest in play.
    void RunUntilPlaying() {
        ASSERT_TRUE(runner.RunUntil([&] { return Play().TaskStep == 2014; }, 5.0f));
    }

    void StartAndPlay(int level) {
        StartLevel(level);
        RunUntilPlaying();
    }

    /// The tiles still on the board that a ball can knock out and that count.
    std::vector<BrickScript*> LiveTiles() {
        std::vector<BrickScript*> out;
        engine::Object* root = eng_->Find("MjMastObj");
        for (engine::Object* o : root->Children()) {
            if (!o->Name().empty() && o->Name()[0] == 'S' && !o->IsRemovalScheduled()) {
                if (auto* brick = o->GetComponent<BrickScript>()) {
                    out.push_back(brick);
                }
            }
        }
        return out;
    }

    /// A ball contact on `count` live tiles, through the tiles' own contact handler.
    void HitTiles(int count) {
        engine::Object* ball = eng_->Find("TestBall");
        if (ball == nullptr) {
            ball = eng_->GetWorld().Create("TestBall");
        }
        ball->SetName("MastBall");
        std::vector<BrickScript*> tiles = LiveTiles();
        ASSERT_GE(static_cast<int>(tiles.size()), count);
        const engine::Collision contact(ball->Ref(), ball->Ref(), nullptr, {});
        for (int i = 0; i < count; ++i) {
            tiles[static_cast<size_t>(i)]->OnContact(contact);
        }
        ball->SetName("TestBall");
    }

    /// Clicks a button by scene path; fails the test when it is not there or hidden.
    void Click(const std::string& path) { EXPECT_TRUE(runner.Click(path)) << path; }

    std::string TextOf(const std::string& path) {
        engine::Object* o = eng_->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        auto* text = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : std::string("<no text>");
    }

    bool Shown(const std::string& path) {
        engine::Object* o = eng_->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o != nullptr && o->ActiveInHierarchy();
    }

    int CountPlayed(const std::string& clip) {
        int n = 0;
        for (const auto& played : Audio().Played()) {
            n += played.clip == clip;
        }
        return n;
    }

  private:
    std::unique_ptr<engine::Engine> MakeEngineWithStore() {
        ResetSharedState();
        engine::EngineConfig config;
        config.assetRoot = TB_ASSET_DIR;
        config.logToConsole = false;
        config.captureLog = true;
        auto eng = std::make_unique<engine::Engine>(config, [this](engine::Log& log) {
            engine::EngineServices services;
            services.store = std::make_unique<engine::KeyValueStore>(log);
            services.store->Open(workDir_.Path() / "progress.db");
            return services;
        });
        RegisterGameBehaviours(eng->Registry());
        return eng;
    }

    testing::ScopedWorkDir workDir_;
    std::unique_ptr<engine::Engine> eng_;
    std::shared_ptr<engine::UiSystem> ui_ = engine::AttachInterface(*eng_);

  protected:
    engine::HeadlessRunner runner;
};

inline constexpr const char* kCanvas = "UiPanel/MenuPanel/Canvas";
inline constexpr const char* kPanel = "UiPanel/MenuPanel/Canvas/";

}  // namespace game::flowtest
