#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/TableName.h"
#include "tests/support/GameTestSupport.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;

constexpr float kBallRadius = 0.75f;
constexpr float kBallSpeed = 30.0f;
constexpr float kBallHeight = 0.8f;  // the ball plane: level with the paddle, clear of the floor
constexpr float kGameSeconds = 30.0f * 60.0f;

struct Box {
    Vec3 min, max;
};

// Looks at the ball before every physics step and remembers the worst it saw.
class BallWatch final : public engine::BehaviourOf<BallWatch> {
  public:
    engine::RigidBody* body = nullptr;
    const std::vector<Box>* obstacles = nullptr;
    Vec3 lowest{1e9f}, highest{-1e9f};
    float minSpeed = 1e9f, maxSpeed = 0.0f;
    float deepest = 0.0f;  // how far the centre got inside an obstacle's skin
    long steps = 0;

    void OnFixedStep() override {
        const Vec3 p = GetObject().Position();
        lowest = glm::min(lowest, p);
        highest = glm::max(highest, p);
        const float speed = glm::length(body->Velocity());
        minSpeed = std::min(minSpeed, speed);
        maxSpeed = std::max(maxSpeed, speed);
        for (const Box& b : *obstacles) {
            const Vec3 closest = glm::clamp(p, b.min, b.max);
            deepest = std::max(deepest, kBallRadius - glm::length(p - closest));
        }
        ++steps;
    }
};

class Field : public ::testing::TestWithParam<int> {
  protected:
    Field() : eng(testing::MakeEngine(TB_ASSET_DIR)) {
        EXPECT_TRUE(eng->LoadSceneNow("MainGame"));
        testing::RemovePlayFlow(*eng);
        // The paddle's side of the field is open in play; close it so one ball can run for the
        // whole test.
        Object* bottom = eng->GetWorld().Create("wBottom");
        bottom->SetPosition({100.0f, 4.0f, -4.0f});
        bottom->AddComponent<engine::Collider>().size = {60.0f, 8.0f, 2.0f};
    }

    BallWatch& LaunchBall(Vec3 from, Vec3 direction) {
        Object& ball =
            testing::MakePlainBall(*eng, "Ball", from, glm::normalize(direction) * kBallSpeed);
        auto& body = *ball.GetComponent<engine::RigidBody>();
        auto& watch = ball.AddComponent<BallWatch>();
        watch.body = &body;
        watch.obstacles = &obstacles;
        return watch;
    }

    void Run(int framesPerSecond) {
        engine::HeadlessRunner runner(*eng, 1.0f / static_cast<float>(framesPerSecond));
        runner.RunFor(kGameSeconds);
    }

    void ExpectInsideTheWalls(const BallWatch& w) {
        EXPECT_GE(w.steps, static_cast<long>(kGameSeconds * 119));
        EXPECT_GT(w.lowest.x, 72.0f + kBallRadius - 0.4f);
        EXPECT_LT(w.highest.x, 128.0f - kBallRadius + 0.4f);
        EXPECT_LT(w.highest.z, 102.0f - kBallRadius + 0.4f);
        EXPECT_GT(w.lowest.z, -3.0f + kBallRadius - 0.4f);
        EXPECT_NEAR(w.lowest.y, kBallHeight, 0.01f);
        EXPECT_NEAR(w.highest.y, kBallHeight, 0.01f);
    }

    std::unique_ptr<engine::Engine> eng;
    std::vector<Box> obstacles;
};

TEST_P(Field, ABallNeverLeavesTheEmptyField) {
    BallWatch& watch = LaunchBall({100.0f, kBallHeight, 10.0f}, {0.61f, 0.0f, 0.79f});
    Run(GetParam());
    ExpectInsideTheWalls(watch);
    EXPECT_NEAR(watch.minSpeed, kBallSpeed, 0.3f) << "bounces must not slow the ball";
    EXPECT_NEAR(watch.maxSpeed, kBallSpeed, 0.3f);
}

TEST_P(Field, ABallNeverPassesThroughTheTilesOfAFullBoard) {
    Object* scripts = eng->Find("Scripts");
    eng->SendMessage(*scripts, "Start0", testing::LevelWithMostRecords(eng->GetResources()));
    ASSERT_FALSE(MakeCube::shared.LevelLoadFailed);
    // Frozen in place, every tile stays an obstacle for the whole run.
    scripts->GetComponent<MakeCube>()->SetAllObjToKinematic(true);
    for (Object* o : eng->Find("MjMastObj")->Children()) {
        const Vec3 half = Vec3(0.015f, 0.01f, 0.02f) * o->LocalScale();
        if (o->Position().y - half.y < 1.6f) {  // only what reaches into the ball's plane
            obstacles.push_back({o->Position() - half, o->Position() + half});
        }
    }
    ASSERT_GT(obstacles.size(), 20u);
    BallWatch& watch = LaunchBall({100.0f, kBallHeight, 10.0f}, {0.43f, 0.0f, 0.9f});
    Run(GetParam());
    ExpectInsideTheWalls(watch);
    // A step moves the ball a third of its radius, so a contact may begin that deep; never
    // deeper, or the ball would be on its way through.
    EXPECT_LT(watch.deepest, 0.4f) << "the ball sank into a tile";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Field, ::testing::Values(30, 60, 144),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "fps";
                         });

}  // namespace
}  // namespace game
