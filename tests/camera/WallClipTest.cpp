#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Cameras/ProtectCameraFromWallClip.h"
#include "tests/support/GameTestSupport.h"

namespace {

using engine::Object;
using engine::Vec3;
using game::ProtectCameraFromWallClip;

/// A rig at the origin whose pivot at (0, 5, 0) looks along +Z with the camera 10 behind it;
/// walls are thin boxes across the line between them.
class WallClip : public testing::Test {
  protected:
    std::unique_ptr<engine::Engine> eng = game::testing::MakeEngine(TB_TEST_ASSETS);
    engine::HeadlessRunner runner{*eng, 1.0f / 60.0f};
    Object* rig = eng->GetWorld().Create("Rig");
    Object* pivot = eng->GetWorld().Create("Pivot", rig);
    Object* cam = eng->GetWorld().Create("Cam", pivot);
    ProtectCameraFromWallClip* guard = nullptr;

    void SetUp() override {
        pivot->SetPosition({0.0f, 5.0f, 0.0f});
        cam->SetLocalPosition({0.0f, 0.0f, -10.0f});
        cam->AddComponent<engine::Camera>();
        guard = &eng->Registry().AddBehaviour<ProtectCameraFromWallClip>(*rig);
    }
    void TearDown() override { ProtectCameraFromWallClip::shared.closestDistance1 = 0.5f; }

    Object& Wall(float z, bool trigger = false, const char* bodyTag = nullptr) {
        Object* wall = eng->GetWorld().Create("Wall");
        wall->SetPosition({0.0f, 5.0f, z});
        auto& box = wall->AddComponent<engine::Collider>();
        box.size = {8.0f, 8.0f, 0.2f};
        box.isTrigger = trigger;
        if (bodyTag != nullptr) {
            wall->SetTag(bodyTag);
            wall->AddComponent<engine::RigidBody>().settings.kinematic = true;
        }
        return *wall;
    }
    float Distance() const { return -cam->LocalPosition().z; }
};

TEST_F(WallClip, WithNothingInTheWayTheCameraKeepsItsDesignDistance) {
    runner.Step();
    EXPECT_FLOAT_EQ(guard->m_OriginalDist, 10.0f);
    runner.RunFor(0.5f);
    EXPECT_FLOAT_EQ(Distance(), 10.0f);
    EXPECT_FALSE(guard->protecting);
    EXPECT_EQ(guard->m_Pivot.Get(), pivot);
    EXPECT_EQ(guard->m_Cam.Get(), cam);
}

TEST_F(WallClip, ASolidWallPullsTheCameraInFastAndItEasesBackOut) {
    Object& wall = Wall(-4.0f);  // near face at z = -3.9
    runner.Step();
    EXPECT_TRUE(guard->protecting);
    EXPECT_LT(Distance(), 10.0f);
    runner.RunFor(0.3f);  // 0.05 s smoothing in
    EXPECT_NEAR(Distance(), 3.9f, 0.02f);

    eng->Remove(wall);
    runner.Step();
    EXPECT_FALSE(guard->protecting);
    runner.RunFor(0.2f);  // 0.4 s smoothing out: well on the way, not there yet
    EXPECT_GT(Distance(), 4.5f);
    EXPECT_LT(Distance(), 9.5f);
    runner.RunFor(3.0f);
    EXPECT_NEAR(Distance(), 10.0f, 1e-3f);
    EXPECT_LE(Distance(), 10.0f);  // never beyond
}

TEST_F(WallClip, AnObstructionCloserThanTheMinimumStillLeavesHalfAUnit) {
    Wall(-0.3f);
    runner.RunFor(0.5f);
    EXPECT_TRUE(guard->protecting);
    EXPECT_FLOAT_EQ(Distance(), 0.5f);
}

TEST_F(WallClip, TriggersAndBodiesTaggedPlayerNeverBlock) {
    Wall(-3.0f, true);
    Wall(-5.0f, false, "Player");
    runner.RunFor(0.5f);
    EXPECT_FALSE(guard->protecting);
    EXPECT_FLOAT_EQ(Distance(), 10.0f);
    // The tag is read from the body, so another tag does block.
    Wall(-7.0f, false, "Untagged");
    runner.RunFor(0.5f);
    EXPECT_TRUE(guard->protecting);
    EXPECT_NEAR(Distance(), 6.9f, 0.02f);
}

TEST_F(WallClip, NearestObstructionWinsWhenSeveralAreHit) {
    Wall(-8.0f);
    Wall(-6.0f);
    runner.RunFor(0.5f);
    EXPECT_NEAR(Distance(), 5.9f, 0.02f);
}

TEST_F(WallClip, APivotInsideASolidProbesWithARayFromFurtherAhead) {
    // A block around the pivot: the sphere overlaps it, so a ray starts past it and finds the
    // wall behind.
    Object* block = eng->GetWorld().Create("Block");
    block->SetPosition({0.0f, 5.0f, 0.0f});
    block->AddComponent<engine::Collider>().size = {1.0f, 1.0f, 1.0f};
    Wall(-5.0f);
    runner.RunFor(0.5f);
    EXPECT_TRUE(guard->protecting);
    EXPECT_NEAR(Distance(), 4.9f, 0.02f);
}

TEST_F(WallClip, ASharedMinimumAboveTheDesignDistanceWins) {
    ProtectCameraFromWallClip::shared.closestDistance1 = 12.0f;
    runner.RunFor(0.2f);
    EXPECT_FLOAT_EQ(Distance(), 12.0f);
}

TEST(WallClipSmoothing, CriticallyDampedApproachNeverOvershoots) {
    float velocity = 0.0f;
    float x = 10.0f;
    // One step by hand: omega 40, x = 40/60.
    const float omega = 2.0f / 0.05f, k = omega / 60.0f;
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float t = (0.0f + omega * 10.0f) / 60.0f;
    x = ProtectCameraFromWallClip::SmoothDamp(x, 0.0f, velocity, 0.05f, 1.0f / 60.0f);
    EXPECT_NEAR(x, (10.0f + t) * e, 1e-4f);
    EXPECT_NEAR(velocity, (0.0f - omega * t) * e, 1e-3f);
    for (int i = 0; i < 200; ++i) {
        x = ProtectCameraFromWallClip::SmoothDamp(x, 0.0f, velocity, 0.05f, 1.0f / 60.0f);
        ASSERT_GE(x, 0.0f);
    }
    // A huge step lands on the target and stops.
    velocity = 0.0f;
    EXPECT_FLOAT_EQ(ProtectCameraFromWallClip::SmoothDamp(10.0f, 2.0f, velocity, 0.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(velocity, 0.0f);
}

}  // namespace
