#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

constexpr glm::vec3 kTileHalf{1.5f, 1.0f, 2.0f};
constexpr float kHangY = 3.0f;  // a tile this high above the floor falls once it is awake

struct Hanging {
    PhysicsWorld world;
    BodyId tile;
    BodyId neighbour;  ///< a tile beside it, within the reach of a removal's wake

    Hanging() {
        Create(world, StaticAt({0, -1, 0}), Box({30, 1, 30}));
        BodyDef def = DynamicAt({0, kHangY, 0}, 10.0f);
        def.startAsleep = true;
        tile = Create(world, def, Box(kTileHalf));
        def.position = {2.0f * kTileHalf.x + 0.02f, kHangY, 0};
        neighbour = Create(world, def, Box(kTileHalf));
    }
};

struct WakeCase {
    std::string name;
    std::function<void(Hanging&)> wake;
};

// Every way game code can wake a body must make the step move it: the step only walks the
// bodies it knows to be awake, and one it missed would hang in the air for ever.
TEST(PhysicsWake, EveryWayOfWakingABodyMakesItMove) {
    const WakeCase cases[] = {
        {"wake up", [](Hanging& h) { h.world.WakeUp(h.tile); }},
        {"velocity",
         [](Hanging& h) {
             h.world.SetLinearVelocity(h.tile, {0, 0, 0.5f});
         }},
        {"spin",
         [](Hanging& h) {
             h.world.SetAngularVelocity(h.tile, {0, 0.5f, 0});
         }},
        {"force",
         [](Hanging& h) {
             h.world.AddForce(h.tile, {0, 0, 1});
         }},
        {"torque",
         [](Hanging& h) {
             h.world.AddTorque(h.tile, {0, 1, 0});
         }},
        {"teleport",
         [](Hanging& h) {
             h.world.SetTransform(h.tile, {0, kHangY + 0.1f, 0}, {1, 0, 0, 0});
         }},
        {"kinematic and back",
         [](Hanging& h) {
             h.world.SetKinematic(h.tile, true);
             h.world.Step(kStep);
             h.world.SetKinematic(h.tile, false);
         }},
        {"mass", [](Hanging& h) { h.world.SetMass(h.tile, 20.0f); }},
        {"scale",
         [](Hanging& h) {
             h.world.SetScale(h.tile, {0.9f, 0.9f, 0.9f});
         }},
        {"layer", [](Hanging& h) { h.world.SetLayer(h.tile, 3); }},
        {"layers refiltered", [](Hanging& h) { h.world.SetLayersCollide(0, 5, false); }},
        {"neighbour removed", [](Hanging& h) { h.world.DestroyBody(h.neighbour); }},
    };
    for (const WakeCase& c : cases) {
        Hanging h;
        StepFor(h.world, 0.5f);
        ASSERT_TRUE(h.world.IsSleeping(h.tile)) << c.name;
        ASSERT_NEAR(h.world.Position(h.tile).y, kHangY, 1e-4f) << c.name;
        c.wake(h);
        StepFor(h.world, 0.5f);
        EXPECT_LT(h.world.Position(h.tile).y, kHangY - 0.5f) << c.name << ": the tile did not fall";
    }
}

// A body that fell asleep, was woken and fell asleep again, while others came and went, is
// still moved each time it wakes.
TEST(PhysicsWake, ABodyWokenAgainAfterSleepingMovesAgain) {
    Hanging h;
    h.world.WakeUp(h.tile);
    StepFor(h.world, 2.0f);
    ASSERT_TRUE(h.world.IsSleeping(h.tile));
    const float rested = h.world.Position(h.tile).y;
    EXPECT_NEAR(rested, kTileHalf.y, 0.05f);

    BodyDef def = DynamicAt({-8, kHangY, 0}, 10.0f);
    const BodyId other = Create(h.world, def, Box(kTileHalf));
    h.world.Step(kStep);
    h.world.DestroyBody(other);
    h.world.SetTransform(h.tile, {0, kHangY, 0}, {1, 0, 0, 0});
    StepFor(h.world, 0.5f);
    EXPECT_LT(h.world.Position(h.tile).y, kHangY - 0.5f);
}

}  // namespace
