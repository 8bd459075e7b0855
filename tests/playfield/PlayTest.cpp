/*
 * Plays the real MainGame scene without a window and checks the end of a lost ball and the
 * knocking out of tiles. The fixture waits until the board has cards; a test then launches a ball
 * and steers by moving one stored pointer and stepping the runner. Results are read from the
 * shared MakeCube, PaddleScript and PlayScript state, which changes as frames are stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "tests/playfield/PlayFieldFixture.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec2;
using testing::kPlaneY;

// The whole scene with its level play manager: the paddle and the balls in a real level.
class PaddleInPlay : public ::testing::Test {
  protected:
    PaddleInPlay() : eng(testing::MakeEngine(TB_ASSET_DIR)), runner(*eng) {
        EXPECT_TRUE(eng->LoadSceneNow("MainGame"));
        runner.Step();
        paddle = eng->Find("Paddle");
        balls = eng->Find("MastBallObjets");
        EXPECT_TRUE(runner.RunUntil([] { return MakeCube::shared.CardAmount > 0; }, 3.0f));
    }

    void LaunchStraight() {
        runner.PointerDown(pointer);
        runner.Step();
        runner.PointerUp();
        runner.Step();
    }

    /// Drags the paddle under the lowest ball that is coming down, one frame.
    void Follow() {
        // Lowest means the smallest z among the children named MastBall; other children are passed
        // over.
        Object* lowest = nullptr;
        for (Object* b : balls->Children()) {
            if (b->Name() == "MastBall" &&
                (lowest == nullptr || b->Position().z < lowest->Position().z)) {
                lowest = b;
            }
        }
        const float want = lowest != nullptr ? lowest->Position().x + 1.0f : 100.0f;
        // With the paddle at 100 and the ball at 105, want is 106 and the axis 6 / 0.6 = 10; a
        // ball at 130 gives 51.7, cut to 40.
        const float axis = std::clamp((want - paddle->Position().x) / 0.6f, -40.0f, 40.0f);
        pointer.x += axis / eng->GetInput().AxisScale();
        runner.PointerDown(pointer);
        runner.Step();
    }

    std::unique_ptr<engine::Engine> eng;
    // Built from *eng, so it must stay declared after it.
    engine::HeadlessRunner runner;
    Object* paddle = nullptr;
    Object* balls = nullptr;
    Vec2 pointer{270.0f, 300.0f};
};

TEST_F(PaddleInPlay, ALostLastBallBringsThePaddleBackToWaiting) {
    LaunchStraight();
    ASSERT_TRUE(PaddleScript::shared.StartFiredFlag);
    // Step aside and let the ball go past.
    Object* ball = balls->Children().front();
    // The ball is destroyed during the wait, so a reference that turns false is kept, not the raw
    // pointer.
    const engine::ObjectRef ballRef = ball->Ref();
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            // A ball at x 103 sends the pointer left, one at 97 right. Testing ballRef first
            // avoids reading a ball that is gone.
            const float away = ballRef && ballRef->Position().x > 100.0f ? -40.0f : 40.0f;
            pointer.x += away;
            runner.PointerDown(pointer);
            return !ballRef;
        },
        60.0f));
    runner.PointerUp();
    ASSERT_TRUE(runner.RunUntil([] { return !PaddleScript::shared.StartFiredFlag; }, 2.0f));
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0) << "taken by the level play manager";
    EXPECT_NE(paddle->FindChild("ArrayBallShowOnly"), nullptr);
    EXPECT_FLOAT_EQ(paddle->Position().x, 100.0f);
    EXPECT_EQ(PlayScript::shared.GameOverType, 0);
}

TEST_F(PaddleInPlay, BallsKnockOutTilesOfARealBoard) {
    const int tiles = MakeCube::shared.CardAmount;
    LaunchStraight();
    for (int frame = 0; frame < 60 * 60 && MakeCube::shared.CardAmount > tiles / 2; ++frame) {
        Follow();
        for (Object* b : balls->Children()) {
            if (b->Name() == "MastBall" && frame > 2) {
                ASSERT_NEAR(b->Position().y, kPlaneY, 1e-3f);
            }
        }
    }
    EXPECT_LE(MakeCube::shared.CardAmount, tiles / 2) << "half the board within a minute of play";
    EXPECT_GT(PlayScript::shared.CurrentScore, 0);
}

}  // namespace
}  // namespace game
