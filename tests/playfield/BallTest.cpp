#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/Scripts/BallScript.h"
#include "game/Scripts/ChkY01Script.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PlayScript.h"
#include "tests/playfield/PlayFieldFixture.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;
using testing::kPlaneY;
using testing::PlayField;

class Ball : public PlayField {
  protected:
    /// A ball from the real template, placed and started the way the paddle starts one.
    Object* Throw(const std::string& templ, const Vec3& at, const Vec3& direction) {
        Object* ball = eng->Instantiate(templ, at, engine::Quat(1, 0, 0, 0), balls);
        ball->SetName("MastBall");
        ball->GetComponent<engine::RigidBody>()->SetVelocity(glm::normalize(direction) * 30.0f);
        return ball;
    }
    Object* Throw(const Vec3& at, const Vec3& direction) {
        return Throw("CellsObject/MastBall", at, direction);
    }
    /// A board object of the builder's kinds, `wide` tiles wide.
    Object* PlaceOnBoard(const char* templ, const char* name, const Vec3& at, float wide) {
        Object* o = eng->Instantiate(templ, at, engine::Quat(1, 0, 0, 0), eng->Find("MjMastObj"));
        EXPECT_NE(o, nullptr) << templ;
        o->SetLocalScale(Vec3(100.0f * wide, 100.0f, 100.0f));
        o->SetName(name);
        return o;
    }
};

TEST_F(Ball, KeepsItsSpeedAndHeightWhileBouncingAroundTheField) {
    // The paddle's side is open; close it so the ball stays in play.
    Object* bottom = eng->GetWorld().Create("wBottom");
    bottom->SetPosition({100.0f, 4.0f, -4.0f});
    bottom->AddComponent<engine::Collider>().size = {60.0f, 8.0f, 2.0f};
    Object* ball = Throw({100.0f, kPlaneY, 20.0f}, {0.6f, 0.0f, 0.8f});
    float minSpeed = 1e9f, maxSpeed = 0.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        runner.Step();
        const float s = glm::length(VelocityOf(*ball));
        minSpeed = std::min(minSpeed, s);
        maxSpeed = std::max(maxSpeed, s);
        ASSERT_NEAR(ball->Position().y, kPlaneY, 1e-3f);
        ASSERT_GT(ball->Position().x, 72.0f);
        ASSERT_LT(ball->Position().x, 128.0f);
    }
    EXPECT_NEAR(minSpeed, 30.0f, 0.01f);
    EXPECT_NEAR(maxSpeed, 30.0f, 0.01f);
    EXPECT_EQ(ball->Name(), "MastBall");
}

struct PathCase {
    const char* label;
    Vec3 at;
    Vec3 towards;  // before the bounce
    Vec3 leaves;   // direction after it
};

class BallPath : public Ball, public ::testing::WithParamInterface<PathCase> {};

TEST_P(BallPath, IsSetStraightAfterAWall) {
    Object* ball = Throw(GetParam().at, GetParam().towards);
    const Vec3 before = Dir(GetParam().towards);
    // Until the wall turned it, then a frame for the speed rule.
    ASSERT_TRUE(
        runner.RunUntil([&] { return glm::dot(Dir(VelocityOf(*ball)), before) < 0.99f; }, 2.0f));
    runner.Step();
    EXPECT_NEAR(glm::dot(Dir(VelocityOf(*ball)), Dir(GetParam().leaves)), 1.0f, 1e-3f)
        << GetParam().label;
    EXPECT_NEAR(glm::length(VelocityOf(*ball)), 30.0f, 0.01f);
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, PlayScript::AudioIdWall);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, BallPath,
    ::testing::Values(
        // Steep off the left wall: x turns to +0.17; leaning right, it goes up the diagonal.
        PathCase{"steep_left", {74.0f, kPlaneY, 40.0f}, {-0.17f, 0.0f, 0.98f}, {1, 0, 1}},
        // Steep down off the right wall: x turns to -0.17; leaning left, it goes down the diagonal.
        PathCase{"steep_right_down", {126.0f, kPlaneY, 60.0f}, {0.17f, 0.0f, -0.98f}, {-1, 0, -1}},
        // Flat off the left wall: z stays 0.31; still going up, it goes up the diagonal.
        PathCase{"flat_left", {80.0f, kPlaneY, 40.0f}, {-0.95f, 0.0f, 0.31f}, {1, 0, 1}},
        // Steep into the top wall, leaning left: down the diagonal.
        PathCase{"steep_top", {100.0f, kPlaneY, 95.0f}, {-0.1f, 0.0f, 0.995f}, {-1, 0, -1}},
        // Between 31 and 59 degrees the bounce is left as it is.
        PathCase{"diagonal", {80.0f, kPlaneY, 40.0f}, {-0.7f, 0.0f, 0.71f}, {0.7f, 0, 0.71f}}),
    [](const ::testing::TestParamInfo<PathCase>& p) { return std::string(p.param.label); });

// Both sign rules hold for an x of exactly 0; the later one, down the diagonal, wins.
TEST_F(Ball, AnExactlyStraightBounceTakesTheLaterRule) {
    Object* ball = Throw({100.0f, kPlaneY, 50.0f}, {0.0f, 0.0f, -1.0f});
    runner.Step();
    Object* wall = eng->Find("wTop");
    auto* body = ball->GetComponent<engine::RigidBody>();
    body->SetVelocity({0.0f, 0.0f, -30.0f});
    const engine::Collision touch(wall->Ref(), wall->Ref(), wall->GetComponent<engine::Collider>(),
                                  {});
    ball->GetComponent<BallScript>()->OnContact(touch);
    EXPECT_EQ(body->Velocity(), Vec3(-30.0f, 0.0f, -30.0f));
}

TEST_F(Ball, ABlockStraightensThePathAndEndsTheChainWithoutTheWallCue) {
    Object* block = eng->Instantiate("Fbx/B01", {100.0f, 1.0f, 60.0f}, engine::Quat(1, 0, 0, 0));
    block->SetName("B01");
    block->GetComponent<engine::RigidBody>()->SetKinematic(true);
    Object* ball = Throw({100.0f, kPlaneY, 50.0f}, {0.0f, 0.0f, 1.0f});
    PlayScript::shared.HitBrickCount = 7;
    PlayScript::shared.PlayAudioIndex = 0;
    ASSERT_TRUE(runner.RunUntil([&] { return VelocityOf(*ball).z < 0.0f; }, 1.0f));
    runner.Step();
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 0);
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, 0);
    EXPECT_NEAR(glm::dot(Dir(VelocityOf(*ball)), Dir({-1, 0, -1})), 1.0f, 1e-3f);
}

struct ReturnCase {
    float offset;         // of the ball's path from the paddle's centre
    float incomingX;      // sideways share of the path coming down
    float leavesDegrees;  // from straight up the field
};

class BallReturn : public Ball, public ::testing::WithParamInterface<ReturnCase> {};

// The paddle steers: the centre sends the ball straight back, the ends lean it out to about
// 60 degrees, whatever the angle it came in at.
TEST_P(BallReturn, LeavesThePaddleAtTheAngleOfWhereItTouched) {
    const ReturnCase c = GetParam();
    const float x = paddle->Position().x + c.offset;
    // Aimed so that it meets the paddle's line at the offset.
    const Vec3 towards = glm::normalize(Vec3(c.incomingX, 0.0f, -1.0f));
    // The ball's centre meets the paddle about 1.55 up the field from the paddle's line.
    Object* ball = Throw({x + towards.x / towards.z * (10.0f - 1.55f), kPlaneY, 10.0f}, towards);
    const engine::ObjectRef ref = ball->Ref();
    PlayScript::shared.HitBrickCount = 5;
    ASSERT_TRUE(runner.RunUntil([&] { return !ref || VelocityOf(*ball).z > 0.0f; }, 1.0f));
    ASSERT_TRUE(ref) << "the ball missed the paddle";
    runner.Step();
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, PlayScript::AudioIdPaddle);
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 0);
    const Vec3 v = VelocityOf(*ball);
    EXPECT_NEAR(std::atan2(v.x, v.z) * engine::kRadToDeg, c.leavesDegrees, 4.0f);
    EXPECT_NEAR(glm::length(v), 30.0f, 0.01f);
    EXPECT_GT(ball->Position().z, 1.4f);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, BallReturn,
    ::testing::Values(ReturnCase{0.0f, 0.0f, 0.0f}, ReturnCase{0.0f, 0.7f, 0.0f},
                      ReturnCase{2.5f, 0.0f, 26.0f}, ReturnCase{-2.5f, 0.2f, -26.0f},
                      ReturnCase{5.0f, 0.0f, 52.0f}, ReturnCase{-4.5f, 0.3f, -47.0f}));

TEST_F(Ball, TheLastBallLostRaisesTheEndFlag) {
    Object* first = Throw({90.0f, kPlaneY, -8.0f}, {0.0f, 0.0f, -1.0f});
    Object* second = Throw({110.0f, kPlaneY, 30.0f}, {0.0f, 0.0f, 1.0f});
    const engine::ObjectRef firstRef = first->Ref();
    PlayScript::shared.HitBrickCount = 6;
    ASSERT_TRUE(runner.RunUntil([&] { return !firstRef; }, 1.0f));
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 0);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0) << "another ball is still in play";
    second->SetPosition({110.0f, kPlaneY, -9.5f});
    second->GetComponent<engine::RigidBody>()->SetVelocity({0.0f, 0.0f, -30.0f});
    PlayScript::shared.HitBrickCount = 3;
    const engine::ObjectRef secondRef = second->Ref();
    runner.Step(3);
    EXPECT_FALSE(secondRef) << "a lost ball leaves at the end of the frame that finds it lost";
    EXPECT_EQ(MakeCube::shared.FinalFlag, 9);
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 0);
    EXPECT_EQ(balls->ChildCount(), 0u);
}

// Two balls that leave in the same frame each see the other still in the container; the one
// that goes second must still report the loss, or play would wait for a ball that is gone.
TEST_F(Ball, TwoBallsLostInOneFrameStillRaiseTheEndFlag) {
    Throw({90.0f, kPlaneY, -9.8f}, {0.0f, 0.0f, -1.0f});
    Throw({110.0f, kPlaneY, -9.8f}, {0.0f, 0.0f, -1.0f});
    runner.Step();
    EXPECT_EQ(MakeCube::shared.FinalFlag, 9);
}

// Two balls into the hole a moment apart: the first is not the last, the second is, and the
// loss is reported once (one life).
TEST_F(Ball, TwoBallsLostAMomentApartReportTheLossOnce) {
    Throw({90.0f, kPlaneY, 2.0f}, {0.0f, 0.0f, -1.0f});
    Throw({110.0f, kPlaneY, 3.2f}, {0.0f, 0.0f, -1.0f});  // 40 ms behind
    int reports = 0;
    for (int frame = 0; frame < 120; ++frame) {
        runner.Step();
        if (MakeCube::shared.FinalFlag == 9) {
            ++reports;
            MakeCube::shared.FinalFlag = 0;
        }
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(LiveBalls(), 0);
}

// A ball that comes to rest in the hole, short of the loss line, is lost all the same once
// the hole's time is up: play never waits for a ball that will not come back.
TEST_F(Ball, ABallThatStaysInTheHoleIsStillReportedLost) {
    Object* ball = Throw({90.0f, kPlaneY, -6.0f}, {0.0f, 0.0f, -1.0f});
    ball->GetComponent<engine::RigidBody>()->SetVelocity(Vec3(0.0f));
    const engine::ObjectRef ref = ball->Ref();
    runner.RunFor(1.0f);
    ASSERT_TRUE(ref);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0);
    runner.RunFor(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 9);
}

// A ball that has gone long without taking a tile leaves a wall at a slightly turned angle,
// so a loop past the board does not last; a ball that just took one keeps the plain path.
TEST_F(Ball, AfterALongStretchWithoutATileAWallTurnsThePath) {
    auto leaveWall = [&](float withoutTile) {
        Object* ball = Throw({120.0f, kPlaneY, 20.0f}, {1.0f, 0.0f, 1.0f});
        runner.Step();
        ball->GetComponent<BallScript>()->SecondsWithoutTile = withoutTile;
        EXPECT_TRUE(runner.RunUntil([&] { return VelocityOf(*ball).x < 0.0f; }, 1.0f));
        runner.Step();
        const Vec3 v = VelocityOf(*ball);
        eng->Remove(*ball);
        runner.Step();
        return std::atan2(v.z, -v.x) * engine::kRadToDeg;  // from the X axis
    };
    EXPECT_NEAR(leaveWall(0.0f), 45.0f, 0.5f);
    std::vector<float> turned;
    for (int i = 0; i < 8; ++i) {
        turned.push_back(leaveWall(6.0f));
    }
    for (float degrees : turned) {
        EXPECT_GE(degrees, 31.0f);
        EXPECT_LE(degrees, 59.0f);
        EXPECT_GT(std::abs(degrees - 45.0f), 2.0f);
    }
    EXPECT_GT(*std::max_element(turned.begin(), turned.end()) -
                  *std::min_element(turned.begin(), turned.end()),
              3.0f)
        << "the turn varies";
}

struct LoopCase {
    const char* label;
    Vec3 tile;
    std::vector<std::pair<Vec3, float>> blocks;  // where, and how many tiles wide
};

// The field closed all round, so the ball's diagonal rounds go on for ever, and one counted
// tile where they do not pass: open, in a corner pocket, or behind a guard row that leaves it
// open only from above (reached off the top wall).
class BallLoop : public Ball, public ::testing::WithParamInterface<std::tuple<LoopCase, int>> {};

TEST_P(BallLoop, ReachesALoneTileWithinHalfAMinute) {
    const auto& [c, seed] = GetParam();
    eng->GetRandom().Seed(static_cast<uint64_t>(seed));
    Object* bottom = eng->GetWorld().Create("wBottom");
    bottom->SetPosition({100.0f, 4.0f, -4.0f});
    bottom->AddComponent<engine::Collider>().size = {60.0f, 8.0f, 2.0f};
    const engine::ObjectRef tile = PlaceOnBoard("Fbx/S01", "S01", c.tile, 1.0f)->Ref();
    for (const auto& [at, wide] : c.blocks) {
        PlaceOnBoard("Fbx/B01", "B01", at, wide);
    }
    Throw({100.0f, kPlaneY, 20.0f}, {1.0f, 0.0f, 1.0f});
    float seconds = 0.0f;
    while (tile && tile->Name() == "S01" && seconds < 30.0f) {
        runner.Step();
        seconds += eng->GetTime().deltaTime;
    }
    EXPECT_LT(seconds, 30.0f) << c.label << ": no tile hit for half a minute";
    EXPECT_EQ(LiveBalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pockets, BallLoop,
    ::testing::Combine(
        ::testing::Values(LoopCase{"open", {115.0f, 1.0f, 80.0f}, {}},
                          LoopCase{"corner",
                                   {115.0f, 1.0f, 80.0f},
                                   {{{119.0f, 1.0f, 80.0f}, 1.0f}, {{115.0f, 1.0f, 75.0f}, 1.0f}}},
                          LoopCase{
                              "guarded", {100.0f, 1.0f, 80.0f}, {{{100.0f, 1.0f, 74.0f}, 8.0f}}}),
        ::testing::Values(1, 2, 3, 4)),
    [](const auto& p) {
        return std::string(std::get<0>(p.param).label) + "_" + std::to_string(std::get<1>(p.param));
    });

struct BendCase {
    const char* label;
    float withoutTile;
    bool hidden;       // a block stands between the wall and the tile needing less turn
    bool towardsWide;  // expected: the path points at the tile needing more turn
};

class BallBend : public Ball, public ::testing::WithParamInterface<BendCase> {};

// Off the right wall with two tiles in sight, one about 15 degrees from the plain bounce and one
// about 40: after a long stretch the bounce sends the ball straight at the one it sees that
// needs the smaller turn; while tiles are being taken the bounce is left alone.
TEST_P(BallBend, AfterALongStretchABounceAimsAtATileInSight) {
    const BendCase c = GetParam();
    Object* narrow = PlaceOnBoard("Fbx/S01", "S01", {107.0f, 1.0f, 62.0f}, 1.0f);
    Object* wide = PlaceOnBoard("Fbx/S01", "S02", {87.0f, 1.0f, 31.0f}, 1.0f);
    if (c.hidden) {
        PlaceOnBoard("Fbx/B01", "B01", {117.0f, 1.0f, 44.7f}, 2.0f);
    }
    Object* ball = Throw({120.0f, kPlaneY, 20.0f}, {1.0f, 0.0f, 1.0f});
    runner.Step();
    ball->GetComponent<BallScript>()->SecondsWithoutTile = c.withoutTile;
    ASSERT_TRUE(runner.RunUntil([&] { return VelocityOf(*ball).x < 0.0f; }, 1.0f));
    const Vec3 v = Dir(VelocityOf(*ball));
    auto towards = [&](const Object& tile) {
        return glm::dot(v, Dir(tile.Position() - ball->Position()));
    };
    if (c.withoutTile < 8.0f) {
        EXPECT_NEAR(std::atan2(v.z, -v.x) * engine::kRadToDeg, 45.0f, 0.5f) << c.label;
    } else {
        EXPECT_GT(towards(c.towardsWide ? *wide : *narrow), 0.9999f) << c.label;
    }
    EXPECT_NEAR(glm::length(VelocityOf(*ball)), 30.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Stretches, BallBend,
                         ::testing::Values(BendCase{"tiles_going", 0.0f, false, false},
                                           BendCase{"long", 20.0f, false, false},
                                           BendCase{"hidden", 20.0f, true, true}),
                         [](const auto& p) { return std::string(p.param.label); });

// A ball that slipped round the end of a side wall behind the paddle drifts outside the field
// and would never reach the loss line in time; it is lost at once.
TEST_F(Ball, ABallOutsideTheSideWallsIsLost) {
    Object* ball = Throw({126.0f, kPlaneY, -3.8f}, {1.0f, 0.0f, -0.01f});
    const engine::ObjectRef ref = ball->Ref();
    runner.RunFor(0.3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 9);
}

TEST_F(Ball, RemovesItselfOnceTheLevelIsOver) {
    Object* ball = Throw({100.0f, kPlaneY, 50.0f}, {0.3f, 0.0f, 0.9f});
    const engine::ObjectRef ref = ball->Ref();
    PlayScript::shared.GameOverType = 1;
    runner.Step(2);
    EXPECT_FALSE(ref);
    PlayScript::shared.GameOverType = 0;
}

TEST_F(Ball, AtRestStaysAtRest) {
    Object* ball = Throw({100.0f, kPlaneY, 50.0f}, {0.0f, 0.0f, 1.0f});
    ball->GetComponent<engine::RigidBody>()->SetVelocity(Vec3(0.0f));
    runner.Step(30);
    EXPECT_LT(glm::length(VelocityOf(*ball)), 1e-4f);
    EXPECT_NEAR(ball->Position().z, 50.0f, 1e-3f);
}

struct LookCase {
    const char* templ;
    int type;
    float startScale;
};

class BallLook : public Ball, public ::testing::WithParamInterface<LookCase> {};

TEST_P(BallLook, TurnsNormalAfterTwentySeconds) {
    Object* bottom = eng->GetWorld().Create("wBottom");
    bottom->SetPosition({100.0f, 4.0f, -4.0f});
    bottom->AddComponent<engine::Collider>().size = {60.0f, 8.0f, 2.0f};
    Object* ball = Throw(GetParam().templ, {100.0f, kPlaneY, 40.0f}, {0.6f, 0.0f, 0.8f});
    runner.Step();
    auto* ballScript = ball->GetComponent<BallScript>();
    ASSERT_EQ(ballScript->BallType, GetParam().type);
    EXPECT_FLOAT_EQ(ball->LocalScale().x, GetParam().startScale);
    Object* normalGlow = ball->FindChild("Myparticle glow slave birth");
    Object* ironGlow = ball->FindChild("Myparticle glow slave birth_Iron");
    if (GetParam().type == BallScript::kIron) {
        EXPECT_FALSE(normalGlow->ActiveSelf());
        EXPECT_TRUE(ironGlow->ActiveSelf());
    }
    runner.RunFor(19.9f);
    EXPECT_FLOAT_EQ(ball->LocalScale().x, GetParam().startScale);
    runner.RunFor(0.2f);
    EXPECT_FLOAT_EQ(ball->LocalScale().x, 2.5f);
    EXPECT_EQ(ballScript->BallType, GetParam().type) << "the kind stays";
    if (GetParam().type == BallScript::kIron) {
        EXPECT_TRUE(normalGlow->ActiveSelf());
        EXPECT_FALSE(ironGlow->ActiveSelf());
        EXPECT_FLOAT_EQ(ball->GetComponent<engine::RigidBody>()->Mass(), BallScript::kNormalMass);
        auto* renderer = ball->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_FALSE(renderer->materials.empty());
        EXPECT_EQ(renderer->materials[0],
                  eng->GetResources().GetMaterial("CellsMaterils/MyBallNormal"));
    }
    // Still a ball in play at the normal size and speed.
    runner.RunFor(2.0f);
    EXPECT_NEAR(glm::length(VelocityOf(*ball)), 30.0f, 0.01f);
    EXPECT_NEAR(ball->Position().y, kPlaneY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BallLook,
                         ::testing::Values(LookCase{"CellsObject/MastBall", 0, 2.5f},
                                           LookCase{"CellsObject/MastBallBig", 1, 4.0f},
                                           LookCase{"CellsObject/MastBallIron", 2, 2.5f}),
                         [](const ::testing::TestParamInfo<LookCase>& p) {
                             return std::to_string(p.param.type);
                         });

TEST_F(Ball, TheHoleMovesPlayerObjectsToItsLayerAndRemovesThem) {
    Object* hole = eng->Find("Hole");
    auto moveIntoHole = [&](const std::string& name, const std::string& tag) {
        Object* o = eng->GetWorld().Create(name);
        o->SetTag(tag);
        o->SetPosition({100.0f, kPlaneY, 5.0f});
        auto& shape = o->AddComponent<engine::Collider>();
        shape.shape = engine::ColliderShape::Sphere;
        shape.radius = 0.75f;
        o->AddComponent<engine::RigidBody>().settings.kinematic = true;
        runner.Step();
        o->SetPosition({100.0f, kPlaneY, -8.0f});
        return o->Ref();
    };
    ASSERT_NE(hole, nullptr);
    const engine::ObjectRef player = moveIntoHole("Lost", "Player");
    const engine::ObjectRef other = moveIntoHole("Stone", "Untagged");
    runner.Step(2);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Layer(), 2);
    EXPECT_EQ(other->Layer(), 0);
    EXPECT_TRUE(eng->GetLog().HasLine("ChangeBallLayer Lost"));
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0);
    runner.RunFor(1.5f);
    EXPECT_FALSE(player);
    EXPECT_TRUE(other);
}

TEST_F(Ball, ChkY01RemovesWhatSinksBelowTwo) {
    Object* high = eng->GetWorld().Create("High");
    high->SetPosition({100.0f, 2.0f, 50.0f});
    eng->Registry().AddBehaviour<ChkY01Script>(*high);
    Object* low = eng->GetWorld().Create("Low");
    low->SetPosition({100.0f, 1.99f, 50.0f});
    eng->Registry().AddBehaviour<ChkY01Script>(*low);
    const engine::ObjectRef highRef = high->Ref(), lowRef = low->Ref();
    runner.Step();
    EXPECT_TRUE(highRef);
    EXPECT_FALSE(lowRef);
}

}  // namespace
}  // namespace game
