/*
 * Checks the paddle's script in the real "MainGame" scene, driving it mostly with simulated
 * pointer presses, drags and releases. The play starts in a waiting mode where drags move the aim
 * target; a release low enough on the screen launches a ball, after which drags move the paddle
 * itself. Many tests therefore call Launch first and then read positions, scales and velocities
 * from the scene's objects. Requests such as extra balls, a restart or a caught item's effects
 * pass through fields of the static `shared` script objects, so a flag is set, a frame is stepped,
 * and the outcome is read. Parameterised suites cover the release height, travel limits, items and
 * screen shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/PhysicsBridge.h"
#include "game/Scripts/BallScript.h"
#include "game/Scripts/PlayScript.h"
#include "tests/playfield/PlayFieldFixture.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;
using testing::kPlaneY;
using testing::PlayField;

using Paddle = PlayField;

// The fixture has already stepped one frame, so this is the state the script sets up by itself,
// before any input. The display ball is a child of the paddle, 1.5 ahead of it in Z, and doesn't
// count as a live ball.
TEST_F(Paddle, WaitsAtHomeWithTheDisplayBallAndTheArrow) {
    EXPECT_FALSE(PaddleScript::shared.StartFiredFlag);
    EXPECT_TRUE(eng->GetLog().HasLine("RestartProc.................."));
    EXPECT_EQ(paddle->Position(), Vec3(100.0f, kPlaneY, 0.0f));
    Object* display = paddle->FindChild("ArrayBallShowOnly");
    ASSERT_NE(display, nullptr);
    EXPECT_NEAR(glm::length(display->Position() - Vec3(100.0f, kPlaneY, 1.5f)), 0.0f, 1e-4f);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_EQ(LiveBalls(), 0);
    // Half its length is 5 at the normal scale: the ends then lie at X 95 and 105.
    EXPECT_FLOAT_EQ(paddle->LocalScale().z, 100.0f);
}

TEST_F(Paddle, AimingMovesTheTargetAndTurnsTheArrowTowardsIt) {
    const float startX = target->Position().x;
    PressAndDrag(10.0f);
    EXPECT_NEAR(target->Position().x, startX + 10.0f, 1e-3f);
    // The arrow points at the target: to the right of the paddle for a target right of it.
    const Vec3 towards = Dir(target->Position() - paddle->Position());
    // Forward().x is the sine of the arrow's turn for a level arrow, so 0.2 asks for more than
    // about 11.5 degrees to the right.
    EXPECT_GT(arrow->Forward().x, 0.2f);
    EXPECT_NEAR(glm::dot(Dir(arrow->Forward()), towards), 1.0f, 1e-3f);
    Drag(-20.0f);
    EXPECT_NEAR(target->Position().x, startX - 10.0f, 1e-3f);
    EXPECT_LT(arrow->Forward().x, -0.2f);
    EXPECT_FALSE(PaddleScript::shared.StartFiredFlag) << "dragging alone never launches";
}

TEST_F(Paddle, AimStopsAtSixtyDegreesAndComesBackOnTheWayBack) {
    PressAndDrag(80.0f);  // far past the limit
    const float ahead = target->Position().z - paddle->Position().z;
    // The limit is an angle seen from the paddle, so its X depends on how far ahead the target
    // lies: 18 units ahead would give 100 + 18 * 1.732, about 131.2.
    const float limitX = 100.0f + ahead * std::tan(60.0f * engine::kDegToRad);
    const float stuckX = target->Position().x;
    EXPECT_LE(stuckX, limitX + 1e-3f);
    EXPECT_GT(stuckX, limitX - 1.0f) << "the target stops within one step of the limit";
    EXPECT_NEAR(arrow->LocalEulerAngles().y, 60.0f, 0.01f);
    Drag(5.0f);
    EXPECT_FLOAT_EQ(target->Position().x, stuckX);
    EXPECT_NEAR(arrow->LocalEulerAngles().y, 60.0f, 0.01f) << "the arrow rests at the limit";
    // Movement past the limit is dropped, not stored up. Although the drags went far beyond it,
    // the first unit back already moves the target, so three units back give exactly 3.
    Drag(-3.0f);
    EXPECT_NEAR(target->Position().x, stuckX - 3.0f, 1e-3f);
    EXPECT_LT(arrow->LocalEulerAngles().y, 60.0f);
}

// heightShare is the pointer's height at the release as a share of the screen height, counted from
// the bottom.
struct ReleaseCase {
    float heightShare;
    bool launches;
};

class PaddleRelease : public PlayField, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PaddleRelease, LaunchesOnlyBelowTheTopFifth) {
    const float h = static_cast<float>(eng->ScreenHeight());
    // The press is at 0.3 of the height in each case, so the outcome depends on where the pointer
    // is let go and not on where it went down.
    engine::Vec2 at{270.0f, h * 0.3f};
    runner.PointerDown(at);
    runner.Step();
    at = {280.0f, h * GetParam().heightShare};  // 1 axis unit to the right on the way up
    runner.PointerDown(at);
    runner.Step();
    // Taken after the move but before the release, to show that letting go leaves the aim as it
    // was, whether or not a ball is launched.
    const float aimedX = target->Position().x;
    runner.PointerTo(at, false);
    runner.Step();
    EXPECT_EQ(PaddleScript::shared.StartFiredFlag, GetParam().launches);
    EXPECT_EQ(LiveBalls(), GetParam().launches ? 1 : 0);
    EXPECT_EQ(paddle->FindChild("ArrayBallShowOnly") != nullptr, !GetParam().launches);
    EXPECT_EQ(arrow->ActiveSelf(), !GetParam().launches);
    EXPECT_FLOAT_EQ(target->Position().x, aimedX);
}

// 0.8 and 0.81 stand on either side of the border: a release at exactly four fifths still
// launches.
INSTANTIATE_TEST_SUITE_P(Heights, PaddleRelease,
                         ::testing::Values(ReleaseCase{0.3f, true}, ReleaseCase{0.8f, true},
                                           ReleaseCase{0.81f, false}, ReleaseCase{0.99f, false}));

TEST_F(Paddle, TheLaunchBallHeadsForTheTargetAtFullSpeed) {
    PressAndDrag(12.0f);
    const float targetX = target->Position().x;
    Release();
    Object* ball = FirstBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(PaddleScript::shared.StartFiredFlag);
    EXPECT_EQ(ball->Parent(), balls);
    EXPECT_EQ(ball->Tag(), "Player");
    // The velocity is read after one more frame, once the new ball has been through a step of its
    // own. A target at X 112 would give the direction (12, 0, 18), about 33.7 degrees to the
    // right.
    runner.Step();
    const Vec3 v = VelocityOf(*ball);
    EXPECT_NEAR(glm::length(v), 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    // Relative to the field's centre line, not to the paddle: (X - 100) : 18.
    EXPECT_NEAR(glm::dot(Dir(v), Dir(Vec3(targetX - 100.0f, 0.0f, 18.0f))), 1.0f, 1e-4f);
    EXPECT_NEAR(ball->Position().y, kPlaneY, 1e-4f);
    EXPECT_EQ(script->SpawnBallIdx, 1);
}

TEST_F(Paddle, IgnoresThePointerOnceTheLevelIsOver) {
    PlayScript::shared.GameOverType = 9;
    PressAndDrag(10.0f);
    Release();
    EXPECT_FALSE(PaddleScript::shared.StartFiredFlag);
    EXPECT_EQ(LiveBalls(), 0);
    // The value lives in a static object and not in the fixture, so the test puts it back itself.
    PlayScript::shared.GameOverType = 0;
}

// The limits hold the paddle's centre so that its ends stop at X 73 and 127 at each width. Scale
// 100 has a half length of 5, giving 78 to 122; scale 200 has 10, giving 83 to 117; scale 60 has
// 3, giving 76 to 124.
struct TravelCase {
    int sizeIndex;
    float scale;
    float minX, maxX;
};

class PaddleTravel : public PlayField, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(PaddleTravel, ItsEndsStayBetweenTheLimits) {
    Launch();
    // Equal current and wanted sizes leave no width change to animate, and the long timer keeps
    // the size from wearing off during the 260 frames of dragging.
    script->PaddleSizeDest = script->PaddleSizeSet = GetParam().sizeIndex;
    script->PaddleSizeTime = 100.0f;
    paddle->SetLocalScale({1.0f, 1.0f, GetParam().scale});
    Drag(100.0f);
    EXPECT_FLOAT_EQ(paddle->Position().x, GetParam().maxX);
    // At 0.6 per axis unit this asks for 90 units of travel, more than the widest range of 48, so
    // the paddle must reach the left limit. The drag back then counts from the limit itself.
    Drag(-150.0f);
    EXPECT_FLOAT_EQ(paddle->Position().x, GetParam().minX);
    Drag(10.0f);
    EXPECT_NEAR(paddle->Position().x, GetParam().minX + 6.0f, 1e-3f) << "0.6 per axis unit";
    EXPECT_FLOAT_EQ(paddle->Position().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Widths, PaddleTravel,
                         ::testing::Values(TravelCase{1, 100.0f, 78.0f, 122.0f},
                                           TravelCase{3, 200.0f, 83.0f, 117.0f},
                                           TravelCase{0, 60.000004f, 76.0f, 124.0f}));

TEST_F(Paddle, ExtraBallsAlternateSidesStartingLeftAfterTheLaunch) {
    Launch();
    // Each request is used up by one frame, so two balls need the flag set twice with a step
    // between.
    PaddleScript::shared.AddBallFlag = true;
    runner.Step();
    EXPECT_FALSE(PaddleScript::shared.AddBallFlag);
    PaddleScript::shared.AddBallFlag = true;
    runner.Step();
    ASSERT_EQ(LiveBalls(), 3);
    const std::vector<Object*> all = balls->Children();
    runner.Step();
    // Children are in order of creation here: the launch ball first, then the two extras. The
    // first goes about 48 degrees to the left, the second about 59 degrees to the right.
    EXPECT_NEAR(glm::dot(Dir(VelocityOf(*all[1])), Dir(Vec3(-20, 0, 18))), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(Dir(VelocityOf(*all[2])), Dir(Vec3(30, 0, 18))), 1.0f, 1e-3f);
    EXPECT_EQ(script->SpawnBallIdx, 3);
}

TEST_F(Paddle, ReStartFlagBringsBackTheWaitingMode) {
    Launch();
    Drag(20.0f);
    ASSERT_GT(paddle->Position().x, 105.0f);
    Release();
    PaddleScript::shared.ReStartFlag = true;
    runner.Step();
    EXPECT_FALSE(PaddleScript::shared.ReStartFlag);
    EXPECT_FALSE(PaddleScript::shared.StartFiredFlag);
    EXPECT_EQ(paddle->Position(), Vec3(100.0f, kPlaneY, 0.0f));
    Object* display = paddle->FindChild("ArrayBallShowOnly");
    ASSERT_NE(display, nullptr);
    // Made where the paddle was, then carried home with it.
    EXPECT_NEAR(display->Position().x, 100.0f, 1e-3f);
    EXPECT_TRUE(arrow->ActiveSelf());
    // The next release launches again.
    Launch();
    EXPECT_TRUE(PaddleScript::shared.StartFiredFlag);
    // The spawn count carries on across a restart; it isn't set back to 0.
    EXPECT_EQ(script->SpawnBallIdx, 2);
}

// An item-named trigger object placed on the paddle, the way a falling item reaches it.
Object* DropItemOnPaddle(engine::Engine& eng, const std::string& name, const Vec3& at) {
    Object* item = eng.GetWorld().Create(name);
    // Only X and Z come from the given place. At height 0.5 a sphere of radius 1 spans Y -0.5 to
    // 1.5, which takes in the paddle's plane at 0.8.
    item->SetPosition({at.x, 0.5f, at.z});
    auto& body = item->AddComponent<engine::RigidBody>();
    // Kinematic, so gravity doesn't pull the item away before the overlap is noticed.
    body.settings.kinematic = true;
    auto& shape = item->AddComponent<engine::Collider>();
    shape.shape = engine::ColliderShape::Sphere;
    shape.radius = 1.0f;
    shape.isTrigger = true;
    return item;
}

// A sizeDest of 1 is the normal size, so it also stands for an item that leaves the width alone.
struct ItemCase {
    std::string name;
    int extraBallType;  // -1: none
    int sizeDest;
    bool life;
};

class PaddleItem : public PlayField, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(PaddleItem, IsCaughtAndTakesEffect) {
    Launch();
    PlayScript::shared.PlayAudioIndex = 0;
    // A reference and not a plain pointer, because the object is expected to be gone after the
    // steps; the reference then tests false.
    const engine::ObjectRef item =
        DropItemOnPaddle(*eng, GetParam().name, paddle->Position())->Ref();
    runner.Step(2);
    EXPECT_FALSE(item) << "a caught item goes at once";
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, PlayScript::AudioIdItem);
    EXPECT_EQ(PlayScript::shared.AddLifeCountFlag, GetParam().life);
    EXPECT_EQ(script->PaddleSizeDest, GetParam().sizeDest);
    const bool sizeItem = GetParam().sizeDest != 1;
    // Two frames have run since the drop, so about 10.3 - 0.033 = 10.267 s remain. The tolerance
    // of 0.02 allows for the timer starting one frame later or earlier.
    EXPECT_NEAR(script->PaddleSizeTime, sizeItem ? 10.3f - 2.0f / 60.0f : 0.0f, 0.02f);
    EXPECT_EQ(LiveBalls(), GetParam().extraBallType >= 0 ? 2 : 1);
    if (GetParam().extraBallType >= 0) {
        EXPECT_EQ(balls->Children().back()->GetComponent<BallScript>()->BallType,
                  GetParam().extraBallType);
    }
    EXPECT_EQ(eng->Find("AddPaddleParticle") != nullptr, GetParam().life);
    runner.RunFor(0.85f);
    EXPECT_EQ(eng->Find("AddPaddleParticle"), nullptr) << "the life effect lasts 0.8 s";
    PlayScript::shared.AddLifeCountFlag = false;
}

// Item6, Item7 and Itemx give no ball, size or life, yet they are still caught and play the item
// cue.
INSTANTIATE_TEST_SUITE_P(
    Items, PaddleItem,
    ::testing::Values(ItemCase{"Item1", 0, 1, false}, ItemCase{"Item2", 1, 1, false},
                      ItemCase{"Item3", -1, 2, false}, ItemCase{"Item4", -1, 0, false},
                      ItemCase{"Item5", 2, 1, false}, ItemCase{"Item6", -1, 1, false},
                      ItemCase{"Item7", -1, 1, false}, ItemCase{"Item8", -1, 1, true},
                      ItemCase{"Itemx", -1, 1, false}),
    [](const ::testing::TestParamInfo<ItemCase>& p) { return p.param.name; });

// The object has the same trigger shape and place as an item, so its name is what keeps it from
// being caught.
TEST_F(Paddle, OtherObjectsTouchingItsTriggerAreLeftAlone) {
    const engine::ObjectRef other = DropItemOnPaddle(*eng, "Jelly", paddle->Position())->Ref();
    runner.Step(2);
    EXPECT_TRUE(other);
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, 0);
}

// The catching trigger and the floor under it are bodies that only move where they are put;
// their pair stays tested because the paddle's script listens for what falls into it.
TEST_F(Paddle, ItsTriggerStillSensesTheFloor) {
    engine::PhysicsBridge& physics = eng->Physics();
    // The body id the bridge packs into the rigid body's handle.
    const uint64_t handle = paddle->GetComponent<engine::RigidBody>()->Handle();
    // The low 32 bits of the handle form the first part of the id and the high 32 bits the second.
    const engine::physics::BodyId body{static_cast<uint32_t>(handle & 0xffffffffu),
                                       static_cast<uint32_t>(handle >> 32)};
    engine::Object* floor = eng->Find("Floor");
    ASSERT_NE(floor, nullptr);
    int enters = 0;
    int exits = 0;
    const auto step = [&] {
        for (int i = 0; i < 2; ++i) {
            // The floor is moved through its Object, so Sync comes before Step to bring that
            // change to the physics side. Events are gathered after each of the two steps so that
            // one arising in the first isn't missed.
            physics.Sync();
            physics.Step(1.0f / 120.0f);
            for (const engine::physics::TriggerEvent& e : physics.Raw().Triggers()) {
                if (e.trigger == body) {
                    ++(e.enter ? enters : exits);
                }
            }
        }
    };
    const Vec3 home = floor->Position();
    // The floor starts out inside the trigger's reach, so the exit comes first and the enter
    // follows once it is back.
    floor->SetPosition(home - Vec3(0, 50, 0));
    step();
    EXPECT_EQ(exits, 1);
    floor->SetPosition(home);
    step();
    EXPECT_EQ(enters, 1);
}

TEST_F(Paddle, SizeItemsAnimateTheWidthAndWearOff) {
    // Calling the handler directly leaves out the trigger overlap. Each call raises the wanted
    // size by one, from 1 to 2 to 3, before any frame has animated it.
    script->PaddleHitSpceItem("Item3");
    script->PaddleHitSpceItem("Item3");
    EXPECT_EQ(script->PaddleSizeDest, 3);
    float last = paddle->LocalScale().z;
    runner.Step();
    EXPECT_NEAR(paddle->LocalScale().z, last * 1.02f, 1e-3f) << "2 % a frame";
    // PaddleSizeSet takes the new index when the animation arrives, while PaddleSizeDest changes
    // at once; waiting on the former means the width is final.
    ASSERT_TRUE(runner.RunUntil([&] { return script->PaddleSizeSet == 3; }, 5.0f));
    EXPECT_FLOAT_EQ(paddle->LocalScale().z, 200.0f);
    script->PaddleHitSpceItem("Item3");  // already the largest: only the timer restarts
    EXPECT_EQ(script->PaddleSizeDest, 3);
    EXPECT_FLOAT_EQ(script->PaddleSizeTime, 10.3f);
    runner.RunFor(10.2f);
    EXPECT_FLOAT_EQ(paddle->LocalScale().z, 200.0f);
    // When the time runs out the size returns to normal, index 1, and doesn't rest at 2. The 5 s
    // leave room for the last 0.1 s of the timer and the shrinking.
    ASSERT_TRUE(runner.RunUntil([&] { return script->PaddleSizeSet == 1; }, 5.0f));
    EXPECT_FLOAT_EQ(paddle->LocalScale().z, 100.0f);
    // The solid body follows the width: its ends reach 5 units from the centre again.
    Object* body = eng->Find("PaddleBody");
    EXPECT_FLOAT_EQ(body->LossyScale().z, 100.0f);
}

TEST_F(Paddle, TheSmallestSizeStaysAndRestartsTheTimer) {
    script->PaddleHitSpceItem("Item4");
    ASSERT_TRUE(runner.RunUntil([&] { return script->PaddleSizeSet == 0; }, 5.0f));
    EXPECT_FLOAT_EQ(paddle->LocalScale().z, 60.000004f);
    runner.RunFor(5.0f);
    script->PaddleHitSpceItem("Item4");
    EXPECT_EQ(script->PaddleSizeDest, 0);
    EXPECT_FLOAT_EQ(script->PaddleSizeTime, 10.3f);
    // 15 s have passed since the first item took hold, more than the 10.3 s it grants, but only 10
    // s since the second.
    runner.RunFor(10.0f);
    EXPECT_EQ(script->PaddleSizeSet, 0) << "the timer ran from the second item";
}

// Where the arrow points is where the ball goes, up to the arrow's limit.
TEST_F(Paddle, TheLaunchFollowsTheArrow) {
    for (float drag : {0.0f, 6.0f, -11.0f, 20.0f, 80.0f, -80.0f}) {
        SCOPED_TRACE(drag);
        PaddleScript::shared.ReStartFlag = true;
        runner.Step();
        // Puts the aim back on the centre line so that each drag is measured from there and not
        // from the previous round's target.
        target->SetPosition({100.0f, target->Position().y, target->Position().z});
        PressAndDrag(drag);
        float arrowDegrees = arrow->LocalEulerAngles().y;
        // Euler angles for a left turn come out near 360, while atan2 below gives negative ones:
        // 328.6 degrees becomes -31.4.
        if (arrowDegrees > 180.0f) {
            arrowDegrees -= 360.0f;
        }
        Release();
        Object* ball = nullptr;
        for (Object* b : balls->Children()) {
            ball = b->Name() == "MastBall" ? b : ball;  // the newest
        }
        ASSERT_NE(ball, nullptr);
        runner.Step();
        const Vec3 v = VelocityOf(*ball);
        // With X first and Z second, atan2 measures from straight ahead, positive to the right,
        // which matches the arrow's turn about Y.
        const float flightDegrees = std::atan2(v.x, v.z) * engine::kRadToDeg;
        // The target moves in whole axis steps, so at the limit it may rest one step short.
        EXPECT_NEAR(flightDegrees, arrowDegrees, 1.0f);
        for (Object* b : balls->Children()) {
            eng->Remove(*b);
        }
        runner.Step();
    }
}

// A new ball starts clear of the paddle: no paddle cue, and the running chain goes on.
TEST_F(Paddle, NewBallsStartClearOfThePaddle) {
    PressAndDrag(4.0f);
    // Any count other than 0 would do: it makes a reset of the chain visible. The cue is cleared
    // so that an earlier sound can't be taken for a paddle hit.
    PlayScript::shared.HitBrickCount = 7;
    PlayScript::shared.PlayAudioIndex = 0;
    Release();
    runner.Step(5);
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 7);
    EXPECT_NE(PlayScript::shared.PlayAudioIndex, PlayScript::AudioIdPaddle);
    for (int extra = 0; extra < 2; ++extra) {
        PaddleScript::shared.AddBallFlag = true;
        runner.Step(5);
        EXPECT_EQ(PlayScript::shared.HitBrickCount, 7) << "extra ball " << extra;
        EXPECT_NE(PlayScript::shared.PlayAudioIndex, PlayScript::AudioIdPaddle);
    }
    EXPECT_EQ(LiveBalls(), 3);
}

// Sizes are in pixels and fieldOfView is the vertical angle in degrees, as glm::perspective takes
// it after conversion to radians.
struct ScreenCase {
    int width, height;
    float fieldOfView;
};

class PaddleUnderFinger : public PlayField, public ::testing::WithParamInterface<ScreenCase> {};

// Seen through the camera, the paddle moves as far across the screen as the finger does.
TEST_P(PaddleUnderFinger, FollowsThePointerOneToOne) {
    const ScreenCase c = GetParam();
    // Screen size and field of view are set before the launch because the paddle derives the
    // pointer's axis scale from the projection.
    eng->SetScreenSize(c.width, c.height);
    engine::Camera* camera = eng->MainCamera();
    ASSERT_NE(camera, nullptr);
    camera->fieldOfView = c.fieldOfView;
    Launch();
    for (Object* b : balls->Children()) {
        eng->Remove(*b);
    }
    const Object& eye = camera->GetObject();
    const glm::mat4 view = glm::lookAt(eye.Position(), eye.Position() + eye.Forward(), eye.Up());
    const glm::mat4 projection =
        glm::perspective(c.fieldOfView * engine::kDegToRad,
                         static_cast<float>(c.width) / static_cast<float>(c.height), 0.3f, 1000.0f);
    // Dividing by w gives -1 to 1 across the screen, which is then mapped to pixels: 0 on a screen
    // 540 wide becomes 270.
    auto screenX = [&](const Vec3& p) {
        const glm::vec4 clip = projection * view * glm::vec4(p, 1.0f);
        return (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(c.width);
    };
    engine::Vec2 at{static_cast<float>(c.width) * 0.5f, static_cast<float>(c.height) * 0.2f};
    runner.PointerDown(at);
    runner.Step();
    const float before = screenX(paddle->Position());
    // On a screen 540 wide the swipe is 81 pixels, 8.1 a frame, and the paddle may differ from it
    // by 0.81. It is kept short enough for the paddle not to run into its travel limit.
    const float swipe = static_cast<float>(c.width) * 0.15f;
    for (int i = 0; i < 10; ++i) {
        at.x += swipe / 10.0f;
        runner.PointerDown(at);
        runner.Step();
    }
    // The absolute value compares distances alone, so the direction of the movement isn't checked
    // here.
    EXPECT_NEAR(std::abs(screenX(paddle->Position()) - before), swipe, swipe * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, PaddleUnderFinger,
                         ::testing::Values(ScreenCase{540, 1170, 102.0f},
                                           ScreenCase{1080, 2340, 112.0f},
                                           ScreenCase{1536, 2048, 101.0f},
                                           ScreenCase{720, 1280, 102.0f}));

}  // namespace
}  // namespace game
