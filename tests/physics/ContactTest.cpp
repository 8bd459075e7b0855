#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

constexpr uint64_t kBallShape = 100;
constexpr uint64_t kWallShape = 200;

/// A ball flying at 30 units per second towards a wall whose face is at x = 10.
struct BallAndWall {
    PhysicsWorld world{glm::vec3(0.0f)};
    BodyId wall = Create(world, StaticAt({11, 0, 0}, 2), Box({1, 5, 5}, kWallShape));
    BodyId ball = Create(world, BallAt({0, 0, 0}, 1), Sphere(0.75f, kBallShape));

    BallAndWall() { world.SetLinearVelocity(ball, {30, 0, 0}); }

    /// Steps until the first contact event; the number of steps taken, or -1.
    int StepUntilContact(int maxSteps = 240) {
        for (int i = 1; i <= maxSteps; ++i) {
            world.Step(kStep);
            if (!world.Contacts().empty()) {
                return i;
            }
        }
        return -1;
    }
};

TEST(PhysicsContacts, BounceIsReportedOnceWithBothSidesAndTheVelocityAfterIt) {
    BallAndWall scene;
    ASSERT_GT(scene.StepUntilContact(), 0);
    ASSERT_EQ(scene.world.Contacts().size(), 1u);
    const ContactEvent& event = scene.world.Contacts()[0];

    // Whichever side is a, each side's id, user and colliders belong together.
    const bool ballIsA = event.a == scene.ball;
    EXPECT_EQ(ballIsA ? event.b : event.a, scene.wall);
    EXPECT_EQ(ballIsA ? event.userA : event.userB, 1u);
    EXPECT_EQ(ballIsA ? event.userB : event.userA, 2u);
    ASSERT_GE(event.count, 1);
    for (int i = 0; i < event.count; ++i) {
        const ContactPoint& point = event.points[static_cast<size_t>(i)];
        EXPECT_EQ(ballIsA ? point.shapeA : point.shapeB, kBallShape);
        EXPECT_EQ(ballIsA ? point.shapeB : point.shapeA, kWallShape);
        const glm::vec3 ballToWall = ballIsA ? point.normal : -point.normal;
        EXPECT_NEAR(ballToWall.x, 1.0f, 1e-3f);
        EXPECT_NEAR(point.point.x, 10.0f, 0.3f);
    }
    EXPECT_NEAR(scene.world.LinearVelocity(scene.ball).x, -30.0f, 1e-2f);

    // Flying away and the steps after it bring no second event.
    for (int i = 0; i < 60; ++i) {
        scene.world.Step(kStep);
        EXPECT_TRUE(scene.world.Contacts().empty());
    }
}

TEST(PhysicsContacts, EveryNewTouchOfTheSamePairIsReportedAgain) {
    BallAndWall scene;
    // A second wall behind the ball sends it back: two touches of the first wall.
    Create(scene.world, StaticAt({-11, 0, 0}, 3), Box({1, 5, 5}, 300));
    int wallTouches = 0;
    for (int i = 0; i < 120 * 3; ++i) {
        scene.world.Step(kStep);
        for (const ContactEvent& event : scene.world.Contacts()) {
            wallTouches += (event.a == scene.wall || event.b == scene.wall) ? 1 : 0;
        }
    }
    // 3 s at 30 u/s over a 18.5-unit lane: the first wall is met at 0.31 s, 1.55 s and 2.78 s.
    EXPECT_EQ(wallTouches, 3);
}

struct ChildCase {
    const char* name;
    float targetZ;
    uint64_t expectedShape;
};

void PrintTo(const ChildCase& child, std::ostream* out) {
    *out << child.name;
}

class PhysicsCompoundContacts : public testing::TestWithParam<ChildCase> {};

TEST_P(PhysicsCompoundContacts, PointsNameTheCompoundChildThatWasHit) {
    PhysicsWorld world(glm::vec3(0.0f));
    // Two wall segments on one body, plus a trigger the contact must not name.
    const ShapeDef parts[] = {Box({1, 2, 2}, 11, {0, 0, -3}), Trigger(Sphere(1, 12, {-5, 0, 8})),
                              Box({1, 2, 2}, 13, {0, 0, 3})};
    const BodyId wall = world.CreateBody(StaticAt({11, 0, 0}), parts);
    // The ball carries its own compound: the solid sphere is its second collider.
    const ShapeDef ballParts[] = {Trigger(Sphere(0.1f, 98, {0, 5, 0})), Sphere(0.75f, 99)};
    const BodyId ball = world.CreateBody(BallAt({0, 0, GetParam().targetZ}), ballParts);
    world.SetLinearVelocity(ball, {30, 0, 0});

    int events = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step(kStep);
        for (const ContactEvent& event : world.Contacts()) {
            ++events;
            const bool wallIsA = event.a == wall;
            ASSERT_GE(event.count, 1);
            for (int p = 0; p < event.count; ++p) {
                const ContactPoint& point = event.points[static_cast<size_t>(p)];
                EXPECT_EQ(wallIsA ? point.shapeA : point.shapeB, GetParam().expectedShape);
                EXPECT_EQ(wallIsA ? point.shapeB : point.shapeA, 99u);
            }
        }
    }
    EXPECT_EQ(events, 1);
}

INSTANTIATE_TEST_SUITE_P(Children, PhysicsCompoundContacts,
                         testing::Values(ChildCase{"first", -3.0f, 11},
                                         ChildCase{"last", 3.0f, 13}),
                         [](const testing::TestParamInfo<ChildCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(PhysicsContacts, RestingBoxLandsWithOneEventAndStaysQuiet) {
    PhysicsWorld world;
    const BodyId floor = Create(world, StaticAt({0, -1, 0}), Box({10, 1, 10}, 1));
    const BodyId box = Create(world, DynamicAt({0, 2, 0}, 10), Box({1.5f, 1, 2}, 2));
    int events = 0;
    for (int i = 0; i < 240; ++i) {
        world.Step(kStep);
        for (const ContactEvent& event : world.Contacts()) {
            events += ((event.a == box && event.b == floor) || (event.a == floor && event.b == box))
                          ? 1
                          : 0;
            // The body has already come to rest on the floor when its handler runs.
            EXPECT_GT(world.LinearVelocity(box).y, -1.0f);
        }
    }
    EXPECT_EQ(events, 1);
    EXPECT_NEAR(world.Position(box).y, 1.0f, 0.02f);
}

// A pair that kept touching while asleep is no new touch when it wakes, however it is woken.
TEST(PhysicsContacts, WakingARestingPairReportsNothingNew) {
    PhysicsWorld world;
    const BodyId floor = Create(world, StaticAt({0, -1, 0}), Box({10, 1, 10}, 1));
    const BodyId box = Create(world, DynamicAt({0, 1.0f, 0}, 10), Box({1.5f, 1, 2}, 2));
    const BodyId top = Create(world, DynamicAt({0, 3.0f, 0}, 10), Box({1.5f, 1, 2}, 3));
    StepFor(world, 1.0f);
    ASSERT_TRUE(world.IsSleeping(box));
    ASSERT_TRUE(world.IsSleeping(top));

    const auto quietFor = [&world](int steps) {
        int events = 0;
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            events += static_cast<int>(world.Contacts().size());
        }
        return events;
    };
    world.WakeUp(top);  // wakes the whole stack as one island
    EXPECT_EQ(quietFor(60), 0);
    world.SetLayer(floor, 2);  // re-inserts the floor's pairs
    EXPECT_EQ(quietFor(60), 0);
    world.SetLayersCollide(0, 2, false);  // now the stack falls through the floor...
    EXPECT_EQ(quietFor(10), 0);
    EXPECT_LT(world.Position(box).y, 1.0f);
    world.SetLayersCollide(0, 2, true);  // ...and meets it again: a new touch
    EXPECT_GE(quietFor(10), 1);
}

// A ball bouncing off still things leaves at the speed it came: whether the step it meets a
// surface begins just short of it, and whether it strikes two at once (a tile's corner beside
// its neighbour's, across the gap between them).
TEST(PhysicsContacts, BouncesOffStillThingsKeepTheSpeed) {
    constexpr float kSpeed = 30.0f;
    int bounced = 0;
    for (int angle = -60; angle <= 60; angle += 12) {
        for (float offset = 0.0f; offset < 3.2f; offset += 0.45f) {
            PhysicsWorld world(glm::vec3(0.0f));
            for (int i = -3; i <= 3; ++i) {
                Create(world, StaticAt({3.2f * static_cast<float>(i), 0, 10}),
                       Box({1.5f, 1.0f, 2.0f}));
            }
            const BodyId ball = Create(world, BallAt({offset, 0, 0}), Sphere(0.75f));
            const float radians = glm::radians(static_cast<float>(angle));
            world.SetLinearVelocity(ball,
                                    glm::vec3(std::sin(radians), 0, std::cos(radians)) * kSpeed);
            bool hit = false;
            for (int step = 0; step < 90; ++step) {
                world.Step(kStep);
                hit = hit || !world.Contacts().empty();
                EXPECT_NEAR(glm::length(world.LinearVelocity(ball)), kSpeed, 0.01f)
                    << "angle " << angle << " offset " << offset << " step " << step;
            }
            bounced += hit ? 1 : 0;
        }
    }
    EXPECT_GT(bounced, 40);

    // The step in which the ball meets the wall begins 0.003 short of it.
    PhysicsWorld world(glm::vec3(0.0f));
    Create(world, StaticAt({11, 0, 0}), Box({1, 5, 5}));
    const BodyId ball = Create(world, BallAt({10.0f - 0.75f - 0.003f, 0, 0}), Sphere(0.75f));
    world.SetLinearVelocity(ball, {kSpeed, 0, 0});
    world.Step(kStep);
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_NEAR(world.LinearVelocity(ball).x, -kSpeed, 0.01f);
}

TEST(PhysicsContacts, DynamicPairExchangesMomentum) {
    PhysicsWorld world(glm::vec3(0.0f));
    const BodyId ball = Create(world, BallAt({0, 0, 0}), Sphere(0.75f, 1));
    BodyDef tileDef = DynamicAt({5, 0, 0}, 1.0f);
    tileDef.friction = 0.0f;
    tileDef.useGravity = false;
    const BodyId tile = Create(world, tileDef, Sphere(0.75f, 2));
    world.SetLinearVelocity(ball, {30, 0, 0});
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60; ++i) {
            world.Step(kStep);
            if (!world.Contacts().empty()) {
                return true;
            }
        }
        return false;
    }());
    // Equal masses and a full bounce: the ball stops and the other flies on.
    EXPECT_NEAR(world.LinearVelocity(ball).x, 0.0f, 0.05f);
    EXPECT_NEAR(world.LinearVelocity(tile).x, 30.0f, 0.05f);
}

TEST(PhysicsLayers, MatrixIsSymmetricAndDecidesWhetherBodiesMeet) {
    BallAndWall scene;
    scene.world.SetLayer(scene.ball, 3);
    scene.world.SetLayer(scene.wall, 5);
    EXPECT_TRUE(scene.world.LayersCollide(3, 5));
    scene.world.SetLayersCollide(5, 3, false);
    EXPECT_FALSE(scene.world.LayersCollide(3, 5));
    EXPECT_FALSE(scene.world.LayersCollide(5, 3));
    EXPECT_TRUE(scene.world.LayersCollide(3, 3));

    // Straight through the wall.
    EXPECT_EQ(scene.StepUntilContact(120), -1);
    EXPECT_GT(scene.world.Position(scene.ball).x, 12.0f);

    // Turned back on while the ball is inside the wall: it is pushed out and bounces.
    scene.world.SetTransform(scene.ball, {9.5f, 0, 0}, glm::quat(1, 0, 0, 0));
    scene.world.SetLayersCollide(3, 5, true);
    EXPECT_GT(scene.StepUntilContact(5), 0);
    EXPECT_LT(scene.world.LinearVelocity(scene.ball).x, 0.0f);

    // Moving one body to a layer that does not meet the other works the same way.
    scene.world.SetLayersCollide(3, 7, false);
    scene.world.SetLayer(scene.wall, 7);
    scene.world.SetTransform(scene.ball, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    scene.world.SetLinearVelocity(scene.ball, {30, 0, 0});
    EXPECT_EQ(scene.StepUntilContact(120), -1);
}

}  // namespace
