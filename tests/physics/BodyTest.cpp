/*
 * Exercises single bodies of the physics world: the life of their ids, switching between static,
 * kinematic and dynamic, motion under forces and teleports, scaling, and layers. Each test builds
 * its own world, creates bodies from a definition plus a list of shapes, steps the world at the
 * fixed rate of 120 steps a second and reads the state back through the id. Forces and kinematic
 * moves are set before a step and show their effect after it, so the order of calls matters.
 * Expected values are worked out by hand from mass, time step and shape size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BulletAllocator.h"
#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

// For tests that compare exact velocities or positions, which gravity would disturb. A
// default-built world does have gravity.
PhysicsWorld WeightlessWorld() {
    return PhysicsWorld(glm::vec3(0.0f));
}

// An id is an index plus a generation. The slot is reused at once, so only the generation tells
// the old id from the new one.
TEST(PhysicsBodyLifetime, DestroyedIdGoesStaleAndItsSlotGetsANewGeneration) {
    PhysicsWorld world;
    const BodyId first = Create(world, DynamicAt({0, 5, 0}), Box(glm::vec3(0.5f)));
    ASSERT_TRUE(world.IsValid(first));
    EXPECT_EQ(world.BodyCount(), 1u);

    world.DestroyBody(first);
    EXPECT_FALSE(world.IsValid(first));
    EXPECT_EQ(world.BodyCount(), 0u);

    const BodyId second = Create(world, DynamicAt({3, 5, 0}), Box(glm::vec3(0.5f)));
    EXPECT_EQ(second.index, first.index);
    // The indexes are equal, so this difference can come only from the generation.
    EXPECT_NE(second, first);

    // The stale id must not reach the body now living in its slot.
    world.SetLinearVelocity(first, {9, 9, 9});
    world.SetTransform(first, {100, 0, 0}, glm::quat(1, 0, 0, 0));
    // Destroying through a stale id must do nothing; otherwise a second destroy by a late holder
    // of the id would remove an unrelated body.
    world.DestroyBody(first);
    EXPECT_TRUE(world.IsValid(second));
    EXPECT_EQ(world.LinearVelocity(second), glm::vec3(0));
    EXPECT_EQ(world.Position(second), glm::vec3(3, 5, 0));
    // Reads through a stale id give zero values rather than the new body's position at x 3.
    EXPECT_EQ(world.Position(first), glm::vec3(0));
    EXPECT_EQ(world.Mass(first), 0.0f);
}

// A body needs at least one shape and at most kMaxShapesPerBody, with the maximum itself allowed.
// A refused creation returns a null id and leaves no body behind, which the final count of 1
// confirms.
TEST(PhysicsBodyLifetime, NullIdAndInvalidShapeListsAreRejected) {
    PhysicsWorld world;
    EXPECT_FALSE(world.IsValid(BodyId{}));
    world.DestroyBody(BodyId{});  // harmless

    EXPECT_TRUE(world.CreateBody(DynamicAt({0, 0, 0}), {}).IsNull());
    const std::vector<ShapeDef> tooMany(PhysicsWorld::kMaxShapesPerBody + 1, Box(glm::vec3(0.1f)));
    EXPECT_TRUE(world.CreateBody(DynamicAt({0, 0, 0}), tooMany).IsNull());
    const std::vector<ShapeDef> most(PhysicsWorld::kMaxShapesPerBody, Box(glm::vec3(0.1f)));
    EXPECT_FALSE(world.CreateBody(DynamicAt({0, 0, 0}), most).IsNull());
    EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(PhysicsBodyKind, SwitchingKinematicStopsAndRestartsGravity) {
    PhysicsWorld world;
    const BodyId box = Create(world, DynamicAt({0, 10, 0}), Box(glm::vec3(0.5f)));
    StepFor(world, 0.5f);
    const float fallen = world.Position(box).y;
    // Falling more than 1 unit in half a second takes a gravity of at least about 8 units per
    // second squared, so a weak or missing gravity fails here.
    EXPECT_LT(fallen, 9.0f);

    world.SetKinematic(box, true);
    EXPECT_TRUE(world.IsKinematic(box));
    EXPECT_EQ(world.Kind(box), BodyKind::Kinematic);
    world.SetLinearVelocity(box, {0, -50, 0});  // a kinematic body moves only where it is put
    StepFor(world, 0.5f);
    EXPECT_FLOAT_EQ(world.Position(box).y, fallen);
    // The velocity set above was dropped, not stored for later; otherwise the body would shoot
    // down once it is dynamic again.
    EXPECT_EQ(world.LinearVelocity(box), glm::vec3(0));

    world.SetKinematic(box, false);
    EXPECT_EQ(world.Kind(box), BodyKind::Dynamic);
    StepFor(world, 0.5f);
    EXPECT_LT(world.Position(box).y, fallen - 0.5f);
}

// The mass given to a static body has no effect at first but must be kept, because SetKinematic
// with false turns the body dynamic and the force is then divided by it.
TEST(PhysicsBodyKind, StaticBodyBecomesDynamicWithItsMass) {
    PhysicsWorld world;
    BodyDef def = StaticAt({0, 10, 0});
    def.mass = 4.0f;
    const BodyId body = Create(world, def, Box(glm::vec3(0.5f)));
    // A static body reports itself as sleeping, so this flag alone does not tell a resting dynamic
    // body from a static one.
    EXPECT_TRUE(world.IsSleeping(body));
    StepFor(world, 0.25f);
    EXPECT_EQ(world.Position(body).y, 10.0f);

    world.SetKinematic(body, false);
    EXPECT_EQ(world.Kind(body), BodyKind::Dynamic);
    EXPECT_FALSE(world.IsSleeping(body));
    world.AddForce(body, {8, 0, 0});
    world.Step(kStep);
    // The force acts for one step: 8 / 4 / 120 is about 0.0167. Gravity pulls along Y and leaves X
    // untouched.
    EXPECT_NEAR(world.LinearVelocity(body).x, 8.0f / 4.0f * kStep, 1e-5f);
    EXPECT_LT(world.LinearVelocity(body).y, 0.0f);
}

// The world derives a kinematic body's velocity from how far it was moved before the step: 0.05 /
// (1 / 120) = 6. The faces start 0.6 apart, so the pusher reaches the ball after about 12 of the
// 60 steps.
TEST(PhysicsBodyKind, MovedKinematicBodyGetsTheMotionsVelocityAndPushes) {
    PhysicsWorld world = WeightlessWorld();
    BodyDef pusherDef = DynamicAt({0, 0, 0});
    pusherDef.kind = BodyKind::Kinematic;
    const BodyId pusher = Create(world, pusherDef, Box(glm::vec3(0.5f)));
    const BodyId ball = Create(world, DynamicAt({1.6f, 0, 0}), Sphere(0.5f));

    float x = 0.0f;
    for (int i = 0; i < 60; ++i) {
        x += 0.05f;  // 6 units per second
        world.SetTransform(pusher, {x, 0, 0}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
    }
    EXPECT_NEAR(world.LinearVelocity(pusher).x, 0.05f / kStep, 1e-2f);
    EXPECT_FLOAT_EQ(world.Position(pusher).x, x);
    EXPECT_GT(world.LinearVelocity(ball).x, 1.0f);
    // Touching centres are 0.5 + 0.5 = 1 apart, so this allows the pusher to sink in by less than
    // 0.1.
    EXPECT_GT(world.Position(ball).x, x + 0.9f);
}

// Unlike with a kinematic body, the jump is not turned into velocity: the body goes on with the 1
// unit per second it had.
TEST(PhysicsBodyMotion, SetTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    PhysicsWorld world = WeightlessWorld();
    const BodyId body = Create(world, DynamicAt({0, 0, 0}), Box(glm::vec3(0.5f)));
    world.SetLinearVelocity(body, {1, 0, 0});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    world.SetTransform(body, {5, 6, 7}, turned);
    EXPECT_EQ(world.Position(body), glm::vec3(5, 6, 7));
    EXPECT_NEAR(glm::dot(world.Rotation(body), turned), 1.0f, 1e-5f);

    world.Step(kStep);
    EXPECT_NEAR(world.Position(body).x, 5.0f + kStep, 1e-5f);
    EXPECT_EQ(world.LinearVelocity(body), glm::vec3(1, 0, 0));
}

TEST(PhysicsBodyMotion, ForceAndTorqueActOverOneStepScaledByMassAndInertia) {
    PhysicsWorld world = WeightlessWorld();
    const float mass = 2.0f;
    const float radius = 0.5f;
    BodyDef def = DynamicAt({0, 0, 0}, mass);
    // Damping would take away part of the spin during the step and spoil the expected value.
    def.angularDamping = 0.0f;
    const BodyId ball = Create(world, def, Sphere(radius));

    world.AddForce(ball, {10, 0, 0});
    world.AddTorque(ball, {0, 0, 3});
    world.Step(kStep);
    // The inertia of a solid ball is 2/5 m r squared, here 0.4 * 2 * 0.25 = 0.2. The torque then
    // gives 3 / 0.2 / 120 = 0.125 radians per second.
    const float inertia = 0.4f * mass * radius * radius;
    EXPECT_NEAR(world.LinearVelocity(ball).x, 10.0f / mass * kStep, 1e-5f);
    EXPECT_NEAR(world.AngularVelocity(ball).z, 3.0f / inertia * kStep, 1e-4f);

    // Nothing carries over into the next step.
    const glm::vec3 velocity = world.LinearVelocity(ball);
    const glm::vec3 spin = world.AngularVelocity(ball);
    world.Step(kStep);
    EXPECT_EQ(world.LinearVelocity(ball), velocity);
    EXPECT_NEAR(world.AngularVelocity(ball).z, spin.z, 1e-6f);

    world.SetMass(ball, 4.0f);
    EXPECT_EQ(world.Mass(ball), 4.0f);
    // Clears the speed from the first force, so that the next check sees only what the new mass
    // allows: 10 / 4 / 120, about 0.0208.
    world.SetLinearVelocity(ball, {0, 0, 0});
    world.AddForce(ball, {10, 0, 0});
    world.Step(kStep);
    EXPECT_NEAR(world.LinearVelocity(ball).x, 10.0f / 4.0f * kStep, 1e-5f);
}

TEST(PhysicsBodyMotion, ForceWakesASleepingBodyAndIsIgnoredByKinematicOnes) {
    PhysicsWorld world;
    Create(world, StaticAt({0, -1, 0}), Box({10, 1, 10}));
    const BodyId box = Create(world, DynamicAt({0, 0.5f, 0}), Box(glm::vec3(0.5f)));
    StepFor(world, 1.0f);
    // The wake-up below proves nothing unless the box really sleeps first.
    ASSERT_TRUE(world.IsSleeping(box));

    world.AddForce(box, {0, 200, 0});
    // The force itself wakes the body, before any step. A body still asleep would not be moved by
    // the step.
    EXPECT_FALSE(world.IsSleeping(box));
    world.Step(kStep);
    EXPECT_GT(world.LinearVelocity(box).y, 1.0f);

    world.SetKinematic(box, true);
    const glm::vec3 where = world.Position(box);
    world.AddForce(box, {0, 1000, 0});
    world.AddTorque(box, {0, 1000, 0});
    world.Step(kStep);
    EXPECT_EQ(world.Position(box), where);
}

// With gravity on and a tilted face in the way, both the pull and the contact push along Y, yet
// height and vertical speed have to stay exactly as they were.
TEST(PhysicsBodyMotion, FrozenHeightHoldsAgainstGravityAndContacts) {
    PhysicsWorld world;
    BodyDef def = BallAt({0, 3, 0});
    def.useGravity = true;
    def.freezePositionY = true;
    const BodyId ball = Create(world, def, Sphere(0.75f));
    // A ramp-like block it glances off at an angle must not lift it either.
    const glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    BodyDef rampDef = StaticAt({6, 3, 0});
    rampDef.rotation = tilt;
    Create(world, rampDef, Box({1, 3, 3}));
    world.SetLinearVelocity(ball, {20, 0, 0});
    StepFor(world, 1.0f);
    EXPECT_FLOAT_EQ(world.Position(ball).y, 3.0f);
    EXPECT_EQ(world.LinearVelocity(ball).y, 0.0f);
    EXPECT_LT(world.LinearVelocity(ball).x, 0.0f);  // it did bounce back
}

// The far face lies at offset 2 + half size 0.5 = 2.5. Scaling X by 2 doubles both parts, 4 + 1 =
// 5, so the ray from x 10 travels 5 instead of 7.5.
TEST(PhysicsBodyMotion, ScaleStretchesShapesAndOffsets) {
    PhysicsWorld world = WeightlessWorld();
    BodyDef def = StaticAt({0, 0, 0});
    const ShapeDef shapes[] = {Box(glm::vec3(0.5f), 1, {2, 0, 0})};
    const BodyId body = world.CreateBody(def, shapes);
    std::vector<QueryHit> hits;
    world.RaycastAll({10, 0, 0}, {-1, 0, 0}, 20, QueryTriggers::Include, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 10.0f - 2.5f, 1e-3f);

    world.SetScale(body, {2, 1, 1});
    EXPECT_EQ(world.Scale(body), glm::vec3(2, 1, 1));
    hits.clear();
    world.RaycastAll({10, 0, 0}, {-1, 0, 0}, 20, QueryTriggers::Include, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 10.0f - 5.0f, 1e-3f);
}

TEST(PhysicsBodyMotion, RescalingChangesEveryShapeInPlace) {
    PhysicsWorld world = WeightlessWorld();
    // A paddle-like body: a capsule along X off the origin (a compound) and a catching trigger.
    ShapeDef capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.5f;
    // The height is the straight part between the cap centres: half of 2 plus the radius 0.5 puts
    // the end at 1.5.
    capsule.height = 2.0f;
    capsule.axis = 0;
    capsule.offset = {0, 0, 1};
    capsule.user = 1;
    const ShapeDef shapes[] = {capsule, Trigger(Box({1, 1, 0.1f}, 2))};
    BodyDef def = StaticAt({0, 0, 0});
    def.kind = BodyKind::Kinematic;
    const BodyId body = world.CreateBody(def, shapes);
    // Returns -1 unless exactly one shape is hit, so a missing or an extra hit fails the distance
    // checks. The ray along Z has to ignore triggers for this reason, as it would pass through the
    // trigger too.
    auto distanceFrom = [&](glm::vec3 origin, glm::vec3 direction, QueryTriggers triggers) {
        std::vector<QueryHit> hits;
        world.RaycastAll(origin, direction, 50, triggers, hits);
        return hits.size() == 1 ? hits[0].distance : -1.0f;
    };
    // The capsule's end along X, its side along Z, the trigger's end along X.
    EXPECT_NEAR(distanceFrom({10, 0, 1}, {-1, 0, 0}, QueryTriggers::Ignore), 10.0f - 1.5f, 1e-3f);
    EXPECT_NEAR(distanceFrom({0, 0, 10}, {0, 0, -1}, QueryTriggers::Ignore), 10.0f - 1.5f, 1e-3f);
    EXPECT_NEAR(distanceFrom({10, 0, 0}, {-1, 0, 0}, QueryTriggers::Include), 10.0f - 1.0f, 1e-3f);

    // The counter is a running total, so only the difference counts. Fewer than 10 requests over
    // ten calls means less than one for each new size.
    const uint64_t before = BulletAllocations().requests;
    for (int i = 1; i <= 10; ++i) {
        world.SetScale(body, {1.0f + 0.1f * static_cast<float>(i), 1, 1});
    }
    // A rebuild asks for new shapes and broadphase entries every time; in place, at most the
    // neighbour look-up's stack is asked for.
    EXPECT_LT(BulletAllocations().requests - before, 10u) << "a new size rebuilt the body";
    // Length 2 x 2 + radius 0.5 (the radius follows the larger of the other two axes); the
    // offset along Z is not scaled; the trigger box is twice as long.
    EXPECT_NEAR(distanceFrom({10, 0, 1}, {-1, 0, 0}, QueryTriggers::Ignore), 10.0f - 2.5f, 1e-3f);
    // Bullet's ray against a long capsule's side is accurate to about 0.01.
    EXPECT_NEAR(distanceFrom({0, 0, 10}, {0, 0, -1}, QueryTriggers::Ignore), 10.0f - 1.5f, 0.01f);
    EXPECT_NEAR(distanceFrom({10, 0, 0}, {-1, 0, 0}, QueryTriggers::Include), 10.0f - 2.0f, 1e-3f);

    // The scale replaces the previous one and does not multiply it. Offset 1 * 2 plus radius 0.5 *
    // 2 puts the side at 3.
    world.SetScale(body, {1, 1, 2});  // the offset and the radius grow with Z
    EXPECT_NEAR(distanceFrom({0, 0, 10}, {0, 0, -1}, QueryTriggers::Ignore), 10.0f - 3.0f, 0.01f);
}

// Values out of range are moved to the nearest end, neither refused nor wrapped: 99 becomes the
// last layer and -3 becomes 0.
TEST(PhysicsBodyMotion, LayerIsClampedToTheLayerRange) {
    PhysicsWorld world;
    const BodyId body = Create(world, DynamicAt({0, 0, 0}), Box(glm::vec3(0.5f)));
    world.SetLayer(body, 7);
    EXPECT_EQ(world.Layer(body), 7);
    world.SetLayer(body, 99);
    EXPECT_EQ(world.Layer(body), kLayerCount - 1);
    world.SetLayer(body, -3);
    EXPECT_EQ(world.Layer(body), 0);
}

}  // namespace
