#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/BrickScript.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PlayScript.h"
#include "tests/support/GameTestSupport.h"

namespace game::tiles_test {

using engine::Object;
using engine::Vec3;

constexpr float kBallHeight = 0.75f;
constexpr float kBallSpeed = 30.0f;

/// The shared counters as a tile's removal leaves them, read inside the contact.
struct Counters {
    int playAudioIndex = 0;
    int currentScore = 0;
    int cardAmount = 0;
    int cardEatCount = 0;
    int hitBrickCount = 0;
    std::array<int, 8> bonusIdx{};
    bool addItemObjFlag = false;
    Vec3 addItemObjPos{0.0f};
    std::string tileName;
    bool checkAddItemFlag = false;

    static Counters Now(const Object& tile) {
        return {PlayScript::shared.PlayAudioIndex,
                PlayScript::shared.CurrentScore,
                MakeCube::shared.CardAmount,
                MakeCube::shared.CardEatCount,
                PlayScript::shared.HitBrickCount,
                PlayScript::shared.BonusIdx,
                PlayScript::shared.AddItemObjFlag,
                PlayScript::shared.AddItemObjPos,
                tile.Name(),
                tile.GetComponent<BrickScript>()->CheckAddItemFlag};
    }
};

/// Attached after the tile's own behaviours, so its contact handler runs right after the
/// removal did its work and before the level play manager's next frame serves the requests.
class ContactRecorder final : public engine::BehaviourOf<ContactRecorder> {
  public:
    std::vector<Counters> seen;
    void OnContact(const engine::Collision&) override {
        seen.push_back(Counters::Now(GetObject()));
    }
};

/// The real "MainGame" scene with the board of `level` built by the play flow.
class MainGameScene {
  public:
    explicit MainGameScene(int level)
        : eng(testing::MakeEngine(TB_ASSET_DIR)),
          runner(std::make_unique<engine::HeadlessRunner>(*eng)) {
        MenuScript::shared.SelLevelB = level;
        loaded = eng->LoadSceneNow("MainGame");
        built = WaitForBoard();
    }

    /// The scene loaded again for another level, as the Next button does; the shared state
    /// runs on.
    bool PlayLevel(int level) {
        MenuScript::shared.SelLevelB = level;
        eng->LoadScene("MainGame");
        runner->Step();
        return WaitForBoard();
    }

    bool WaitForBoard() {
        const bool ok = runner->RunUntil(
            [this] {
                Object* scripts = eng->Find("Scripts");
                return scripts != nullptr && scripts->GetComponent<MakeCube>()->LastBuild.built > 0;
            },
            3.0f);
        runner->Step(2);  // let the new tiles start
        return ok;
    }

    Object* Board() const { return eng->Find("MjMastObj"); }

    /// A plain ball with the play field's physics, named as the tiles expect a live ball.
    Object& LaunchBall(Vec3 from, Vec3 direction, std::string name = "MastBall") {
        return game::testing::MakePlainBall(*eng, std::move(name), from,
                                            glm::normalize(direction) * kBallSpeed);
    }

    /// A live tile of the ball's plane with nothing between it and the paddle's side.
    Object* ShootableTile(char kind = 'S') const {
        std::vector<Object*> board = Board()->Children();
        Object* best = nullptr;
        for (Object* t : board) {
            const Vec3 p = t->Position();
            if (t->Name()[0] != kind || p.y > 1.6f || t->IsRemovalScheduled()) {
                continue;
            }
            const bool laneClear = std::none_of(board.begin(), board.end(), [&](Object* o) {
                const Vec3 q = o->Position();
                return o != t && !o->IsRemovalScheduled() && q.y < 1.6f + 0.5f &&
                       std::fabs(q.x - p.x) < 3.9f && q.z < p.z;
            });
            if (laneClear && (best == nullptr || p.z < best->Position().z)) {
                best = t;
            }
        }
        return best;
    }

    /// Shoots a ball straight up the field at `tile`; the ball goes once it has bounced. The
    /// counters as the tile's removal left them, if the ball knocked it out.
    std::optional<Counters> Shoot(Object& tile) {
        auto& recorder = eng->Registry().AddBehaviour<ContactRecorder>(tile);
        const Vec3 p = tile.Position();
        Object& ball = LaunchBall({p.x, kBallHeight, p.z - 5.0f}, {0.0f, 0.0f, 1.0f});
        std::optional<Counters> first;
        runner->RunUntil(
            [&] {
                if (!recorder.seen.empty()) {
                    first = recorder.seen.front();
                }
                return first.has_value();
            },
            2.0f);
        eng->Remove(ball);
        runner->Step();
        return first;
    }

    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::HeadlessRunner> runner;
    bool loaded = false;
    bool built = false;
};

}  // namespace game::tiles_test
