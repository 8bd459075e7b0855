/*
 * Drives CameraProc, which turns single requests to zoom, pan or orbit into short timed steps,
 * through whole engine frames of 1/60 s. An accepted request sets a speed and a timer, and later
 * frames move the camera until that timer runs out; the vertical orbit is the exception. CamZoom
 * and the pans also keep a running total that bounds them. Some tests read the script's fields
 * right after a call, others step the runner and measure where the camera went. A request made
 * while its timer runs can be dropped, so tests that need a second one considered first clear the
 * timer or step past it.
 */
#include <gtest/gtest.h>

#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/CameraProc.h"
#include "tests/support/GameTestSupport.h"

namespace {

using engine::Object;
using engine::Vec3;
using game::CameraProc;

// Members initialise in the order written, so eng must come first: the runner, both objects and
// the script reference are all taken from it.
class CameraSteps : public testing::Test {
  protected:
    std::unique_ptr<engine::Engine> eng = game::testing::MakeEngine(TB_TEST_ASSETS);
    engine::HeadlessRunner runner{*eng, 1.0f / 60.0f};
    Object* target = eng->GetWorld().Create("Target");
    Object* cam = eng->GetWorld().Create("Cam");
    CameraProc& proc = eng->Registry().AddBehaviour<CameraProc>(*cam);

    void SetUp() override {
        cam->SetPosition({10.0f, 5.0f, 0.0f});
        proc.target = target->Ref();
        runner.Step();  // started
    }
};

TEST_F(CameraSteps, ZoomRequestsAreBoundedBySumOfSpeeds) {
    struct Case {
        float sumBefore, val;
        bool taken;
        float speed;
    };
    // The bound is compared with the sum as it stood before the request, which is why 29.9 lets a
    // full 3.0 through while exactly 30 refuses.
    const Case cases[] = {
        {29.9f, 10.0f, true, 3.0f},    // clamped to 5, times 0.6; the sum may pass 30
        {30.0f, 1.0f, false, 0.0f},    // at the upper bound
        {0.0f, 2.0f, true, 1.2f},      //
        {0.0f, -10.0f, true, -2.5f},   // clamped to -5, times 0.5
        {-70.0f, -1.0f, false, 0.0f},  // at the lower bound
        {-70.0f, 0.0f, false, 0.0f},   // 0 counts as a backwards request
        {-69.0f, 0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        // An accepted case leaves its timer running, which could get the next request dropped. The
        // speed is cleared as well, so that a refused case shows 0 and not the value of the case
        // before it.
        proc.CamZoomTime = 0.0f;
        proc.CamZoomIOSpeed = 0.0f;
        proc.CamZoomVal = c.sumBefore;
        proc.CamZoom(c.val);
        SCOPED_TRACE(testing::Message() << "sum " << c.sumBefore << " val " << c.val);
        // Acceptance is read from the timer because the speed cannot tell: the last case is taken
        // with speed 0 and leaves the sum at -69.
        EXPECT_EQ(proc.CamZoomTime > 0.0f, c.taken);
        EXPECT_FLOAT_EQ(proc.CamZoomIOSpeed, c.speed);
        EXPECT_FLOAT_EQ(proc.CamZoomVal, c.sumBefore + c.speed);
    }
}

// The sum carries over between requests: 29.9 + 3.0 = 32.9 is past 30, so the next forward zoom is
// refused although the timer has run out. CamZoom1 adds its value unscaled to the same sum, giving
// 32.9 + 4.0 = 36.9.
TEST_F(CameraSteps, AcceptedZoomThenNextPositiveIgnored) {
    proc.CamZoomVal = 29.9f;
    proc.CamZoom(10.0f);
    EXPECT_FLOAT_EQ(proc.CamZoomIOSpeed, 3.0f);
    EXPECT_NEAR(proc.CamZoomVal, 32.9f, 1e-5f);
    runner.Step(3);  // the 0.02 s step is over
    proc.CamZoom(1.0f);
    EXPECT_LE(proc.CamZoomTime, 0.0f);
    EXPECT_NEAR(proc.CamZoomVal, 32.9f, 1e-5f);
    // The unbounded variant still goes through, for 0.12 s.
    proc.CamZoom1(4.0f);
    EXPECT_FLOAT_EQ(proc.CamZoomTime, 0.12f);
    EXPECT_NEAR(proc.CamZoomVal, 36.9f, 1e-5f);
}

// Pans are bounded by the number of steps taken, not by distance: an accepted request changes the
// count by one whatever its size, so -2.0 takes -34 to -35. The limits are 30 sideways and 35
// vertically.
TEST_F(CameraSteps, PanCountsAreBoundedAndZeroCountsAsNegative) {
    proc.CamMoveX(0.0f);
    EXPECT_EQ(proc.CamMoveXCount, -1);
    EXPECT_FLOAT_EQ(proc.CamMoveXSpeed, 0.0f);
    EXPECT_FLOAT_EQ(proc.CamMoveXTime, 0.01f);
    const Vec3 before = cam->Position();
    runner.Step();
    EXPECT_EQ(cam->Position(), before);  // a step that does not move

    for (auto [count, val, limitTaken] : {std::tuple{29, 1.0f, true}, {30, 1.0f, false},
                                          {-30, -1.0f, false}, {-29, -1.0f, true}}) {
        proc.CamMoveXTime = 0.0f;
        proc.CamMoveXCount = count;
        proc.CamMoveX(val);
        EXPECT_EQ(proc.CamMoveXCount, limitTaken ? count + (val > 0 ? 1 : -1) : count) << count;
    }
    for (auto [count, val, limitTaken] : {std::tuple{34, 1.0f, true}, {35, 1.0f, false},
                                          {-35, -2.0f, false}, {-34, -2.0f, true}}) {
        proc.CamMoveYTime = 0.0f;
        proc.CamMoveYCount = count;
        proc.CamMoveY(val);
        EXPECT_EQ(proc.CamMoveYCount, limitTaken ? count + (val > 0 ? 1 : -1) : count) << count;
    }
}

// The second request of each pair must leave no trace. Had -3.0 been counted, CamMoveYCount would
// be back at 0; had CamRotX(5) been used, TargetXSpeed would read 50, ten times the request, and
// not 10.
TEST_F(CameraSteps, RequestWhileStepRunsIsDroppedNotQueued) {
    proc.CamMoveY(2.0f);
    proc.CamMoveY(-3.0f);
    EXPECT_EQ(proc.CamMoveYCount, 1);
    EXPECT_FLOAT_EQ(proc.CamMoveYSpeed, 1.2f);
    proc.CamRotX(1.0f);
    proc.CamRotX(5.0f);
    EXPECT_FLOAT_EQ(proc.TargetXSpeed, 10.0f);
}

// The sideways timer of 0.01 s is shorter than a frame, yet the camera moves by speed times the
// whole frame: 2/60 = 0.033 along +Z, and 3/60 = 0.05 down. The two axes do not block each other,
// so both requests act in the same frame.
TEST_F(CameraSteps, PanStepMovesOnceAlongTheCameraAxesAtSixtyFrames) {
    cam->SetEulerAngles({0.0f, 90.0f, 0.0f});  // the camera's own X is the world's -Z
    proc.CamMoveX(5.0f);                         // speed 2: pans left
    proc.CamMoveY(5.0f);                         // speed 3: pans down
    const Vec3 start = cam->Position();
    runner.Step();
    const Vec3 moved = cam->Position() - start;
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(moved.z, 2.0f * dt, 1e-5f);  // -X of the camera is +Z here
    EXPECT_NEAR(moved.y, -3.0f * dt, 1e-5f);
    runner.Step(5);
    EXPECT_NEAR(glm::distance(cam->Position(), start + moved), 0.0f, 1e-5f);
}

// The frame in which the timer passes zero still moves for its full length, so the camera drops 8
// * 6/60 = 0.8 units, from 5 to 4.2, and not the 0.72 that speed times 0.12 s would give.
TEST_F(CameraSteps, ZoomMovesAlongTheViewAxisInTheFrameItsTimerEnds) {
    cam->SetEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
    proc.CamZoom1(6.0f);                         // 0.12 s: 7.2 frames of 1/60 -> 8 moving frames
    const float startY = cam->Position().y;
    runner.Step(20);
    EXPECT_NEAR(cam->Position().y, startY - 8.0f * 6.0f / 60.0f, 1e-4f);
}

// The camera starts unrotated at (10, 5, 0), so the orbit has radius 10 and its whole rotation
// afterwards is the turn made. At 90 degrees a second one frame turns 1.5 degrees; only the size
// is checked, not the direction.
TEST_F(CameraSteps, OrbitTurnsPositionAndViewAboutTheTargetsVertical) {
    target->SetPosition({0.0f, 0.0f, 0.0f});
    proc.CamRotX(9.0f);  // 90 degrees a second
    runner.Step();
    const Vec3 p = cam->Position();
    EXPECT_NEAR(glm::length(Vec3(p.x, 0.0f, p.z)), 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);
    const float turned = glm::degrees(std::atan2(-p.z, p.x));
    EXPECT_NEAR(std::abs(turned), 1.5f, 1e-3f);
    // The view turns with the position.
    EXPECT_NEAR(glm::degrees(glm::angle(cam->Rotation())), 1.5f, 1e-3f);
    // Without a target the step runs down but nothing turns.
    runner.Step(20);
    // The first orbit has run out by now. Otherwise the next request could be dropped, and a
    // camera that stays still would prove nothing about the absent target.
    proc.target.Reset();
    const Vec3 still = cam->Position();
    proc.CamRotX(9.0f);
    runner.Step(3);
    EXPECT_EQ(cam->Position(), still);
}

// Frames neither lower this timer nor turn the camera, so the first request holds it and the
// second cannot replace the speed of 15. Both calls still write their value to the log.
TEST_F(CameraSteps, VerticalOrbitOnlyLogsAfterTheFirstRequest) {
    proc.CamRotY(1.5f);
    EXPECT_FLOAT_EQ(proc.TargetYSpeed, 15.0f);
    const Vec3 before = cam->Position();
    runner.Step(30);
    EXPECT_EQ(cam->Position(), before);
    EXPECT_FLOAT_EQ(proc.CamRotYTime, 0.15f);  // never counted down
    proc.CamRotY(-2.0f);
    EXPECT_FLOAT_EQ(proc.TargetYSpeed, 15.0f);
    EXPECT_TRUE(eng->GetLog().HasLine("YYY 1.5"));
    EXPECT_TRUE(eng->GetLog().HasLine("YYY -2"));
}

}  // namespace
