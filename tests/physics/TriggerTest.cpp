/*
 * Builds small physics worlds and checks which enter and exit events trigger shapes report as
 * bodies overlap, part, are destroyed or are filtered out. The worlds mostly have no gravity, so a
 * body moves only as the test tells it to: by a velocity, or by a new transform before each step.
 * Events are gathered step by step into a log that outlives the steps, and the checks then read
 * the log. The number given last to a box or sphere comes back in the event, which tells the
 * shapes of one body apart. Box sizes are half extents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

/// Every trigger event of a run, in order.
struct TriggerLog {
    std::vector<TriggerEvent> events;

    // Copies the events after each single step, because the world's list covers the latest step;
    // reading it once after several steps would lose the earlier ones. Repeated calls keep
    // appending, so counts run over the whole life of the log.
    void StepAndRecord(PhysicsWorld& world, int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            events.insert(events.end(), world.Triggers().begin(), world.Triggers().end());
        }
    }
    // Counts enters for true and exits for false.
    int Count(bool enter) const {
        int count = 0;
        for (const TriggerEvent& event : events) {
            count += event.enter == enter ? 1 : 0;
        }
        return count;
    }
};

// The zone spans x = 9 to 11 and the ball has radius 0.75, so they overlap while the ball's centre
// is between 8.25 and 11.75. Sixty steps carry it in and out again.
TEST(PhysicsTriggers, BallCrossingAZoneEntersAndExitsOnceWithoutBouncing) {
    PhysicsWorld world(glm::vec3(0.0f));
    const BodyId zone = Create(world, StaticAt({10, 0, 0}), Trigger(Box({1, 3, 3}, 7)));
    const BodyId ball = Create(world, BallAt({0, 0, 0}), Sphere(0.75f, 8));
    world.SetLinearVelocity(ball, {30, 0, 0});

    TriggerLog log;
    // One step at a time, so that a contact lasting a single step would be seen too.
    for (int i = 0; i < 60; ++i) {
        log.StepAndRecord(world, 1);
        EXPECT_TRUE(world.Contacts().empty());
    }
    ASSERT_EQ(log.events.size(), 2u);
    for (const TriggerEvent& event : log.events) {
        EXPECT_EQ(event.trigger, zone);
        EXPECT_EQ(event.other, ball);
        EXPECT_EQ(event.triggerShape, 7u);
        EXPECT_EQ(event.otherShape, 8u);
    }
    EXPECT_TRUE(log.events[0].enter);
    EXPECT_FALSE(log.events[1].enter);
    // Exact equality is intended: with no gravity, even a slight push from the zone would change
    // the velocity.
    EXPECT_EQ(world.LinearVelocity(ball), glm::vec3(30, 0, 0));
}

TEST(PhysicsTriggers, TriggerOnAMovingBodyTravelsWithIt) {
    PhysicsWorld world(glm::vec3(0.0f));
    const BodyId wall = Create(world, StaticAt({21, 0, 0}), Box({1, 5, 5}, 1));
    // A sensing shell of radius 3 around the solid ball.
    const ShapeDef parts[] = {Sphere(0.75f, 2), Trigger(Sphere(3.0f, 3))};
    const BodyId ball = world.CreateBody(BallAt({0, 0, 0}), parts);
    world.SetLinearVelocity(ball, {30, 0, 0});

    TriggerLog log;
    // Stops at the first event, so the position checked below is the one right after the shell
    // reached the wall. The limit of 120 steps ends the loop if no event comes.
    for (int i = 0; i < 120 && log.events.empty(); ++i) {
        log.StepAndRecord(world, 1);
    }
    ASSERT_EQ(log.events.size(), 1u);
    const TriggerEvent& event = log.events[0];
    EXPECT_TRUE(event.enter);
    EXPECT_EQ(event.trigger, ball);
    EXPECT_EQ(event.triggerShape, 3u);
    EXPECT_EQ(event.other, wall);
    // The shell meets the wall's face (x = 20) when the ball is about 3 units short of it.
    EXPECT_NEAR(world.Position(ball).x, 17.0f, 0.6f);
    EXPECT_GT(world.LinearVelocity(ball).x, 0.0f);  // the solid part has not touched yet
}

TEST(PhysicsTriggers, OverlapBetweenTwoTriggersIsOneEventPerPair) {
    PhysicsWorld world(glm::vec3(0.0f));
    const BodyId zone = Create(world, StaticAt({5, 0, 0}), Trigger(Box({1, 1, 1}, 1)));
    BodyId probe;
    {
        BodyDef def = DynamicAt({0, 0, 0});
        def.kind = BodyKind::Kinematic;
        probe = Create(world, def, Trigger(Sphere(0.5f, 2)));
    }
    TriggerLog log;
    for (int i = 1; i <= 100; ++i) {
        world.SetTransform(probe, {0.1f * static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0));
        log.StepAndRecord(world, 1);
    }
    ASSERT_EQ(log.Count(true), 1);
    ASSERT_EQ(log.Count(false), 1);
    for (const TriggerEvent& event : log.events) {
        // Both sides are triggers, so either may be reported as the trigger; the check accepts
        // both orders as long as the probe and its shape 2 are on the same side.
        const bool zoneIsTrigger = event.trigger == zone;
        EXPECT_EQ(zoneIsTrigger ? event.other : event.trigger, probe);
        EXPECT_EQ(zoneIsTrigger ? event.otherShape : event.triggerShape, 2u);
    }
}

TEST(PhysicsTriggers, DestroyingEitherSideEndsTheOverlapWithoutAnExit) {
    for (const bool destroyZone : {false, true}) {
        SCOPED_TRACE(destroyZone ? "zone destroyed" : "ball destroyed");
        PhysicsWorld world(glm::vec3(0.0f));
        const BodyId zone = Create(world, StaticAt({0, 0, 0}), Trigger(Box({3, 3, 3}, 1)));
        const BodyId ball = Create(world, BallAt({0, 0, 0}), Sphere(0.75f, 2));
        TriggerLog log;
        // Five steps of unbroken overlap give one enter: a lasting overlap is not reported again.
        log.StepAndRecord(world, 5);
        ASSERT_EQ(log.Count(true), 1);

        world.DestroyBody(destroyZone ? zone : ball);
        log.StepAndRecord(world, 5);
        EXPECT_EQ(log.Count(false), 0);

        // A new body in the freed slot starts with no overlaps of its own.
        const BodyId again = destroyZone
                                 ? Create(world, StaticAt({0, 0, 0}), Trigger(Box({3, 3, 3}, 3)))
                                 : Create(world, BallAt({0, 0, 0}), Sphere(0.75f, 4));
        log.StepAndRecord(world, 1);
        // The log still holds the enter from before the destruction, so the new body's own enter
        // makes two. Stopping here on failure also keeps the last event from being mistaken for
        // the new one.
        ASSERT_EQ(log.Count(true), 2);
        const TriggerEvent& event = log.events.back();
        EXPECT_TRUE(event.trigger == again || event.other == again);
    }
}

// This world keeps its default gravity. The floor fills y = -2 to 0, so an item whose centre ends
// below -2 has sunk through its full thickness.
TEST(PhysicsTriggers, BodyOfTriggersOnlyFallsAndSensesWithoutLanding) {
    PhysicsWorld world;
    const BodyId floor = Create(world, StaticAt({0, -1, 0}), Box({10, 1, 10}, 1));
    const BodyId item = Create(world, DynamicAt({0, 2, 0}), Trigger(Sphere(0.5f, 2)));
    TriggerLog log;
    log.StepAndRecord(world, 120);
    // Must hold before the first event is read, since the log could be empty.
    ASSERT_GE(log.Count(true), 1);
    EXPECT_EQ(log.events[0].trigger, item);
    EXPECT_EQ(log.events[0].other, floor);
    EXPECT_LT(world.Position(item).y, -2.0f);  // nothing solid held it up
}

// Same sizes, positions and speed as the ball crossing a zone above, so the layer setting is what
// keeps the log empty.
TEST(PhysicsTriggers, ZonesOnNonCollidingLayersStaySilent) {
    PhysicsWorld world(glm::vec3(0.0f));
    BodyDef zoneDef = StaticAt({10, 0, 0});
    zoneDef.layer = 4;
    Create(world, zoneDef, Trigger(Box({1, 3, 3}, 7)));
    BodyDef ballDef = BallAt({0, 0, 0});
    ballDef.layer = 9;
    const BodyId ball = Create(world, ballDef, Sphere(0.75f, 8));
    // Set after the bodies exist but before the first step, so no step runs with the two layers
    // still meeting.
    world.SetLayersCollide(4, 9, false);
    world.SetLinearVelocity(ball, {30, 0, 0});
    TriggerLog log;
    log.StepAndRecord(world, 60);
    EXPECT_TRUE(log.events.empty());
}

TEST(PhysicsTriggers, PartsOfOneGroupNeverMeetButOthersDo) {
    PhysicsWorld world(glm::vec3(0.0f));
    // A kinematic catcher with a solid part of its own group sitting inside its trigger, as a
    // paddle carries its catching zone; a ball of no group flies through the zone.
    BodyDef catcherDef = StaticAt({0, 0, 0});
    catcherDef.kind = BodyKind::Kinematic;
    catcherDef.group = 42;
    const BodyId catcher = Create(world, catcherDef, Trigger(Box({3, 1, 1}, 1)));
    // The copy carries over the kinematic kind and the group, which is what makes the part and the
    // catcher one group.
    BodyDef partDef = catcherDef;
    const BodyId part = Create(world, partDef, Box({2, 0.5f, 0.5f}, 2));
    BodyDef ballDef = BallAt({-10, 0, 0});
    const BodyId ball = Create(world, ballDef, Sphere(0.5f, 3));
    world.SetLinearVelocity(ball, {30, 0, 0});

    TriggerLog log;
    log.StepAndRecord(world, 60);
    ASSERT_EQ(log.events.size(), 2u);  // the ball's enter and exit; the part is never reported
    for (const TriggerEvent& event : log.events) {
        EXPECT_EQ(event.trigger, catcher);
        EXPECT_EQ(event.other, ball);
    }
    // Solids of one group pass through each other too.
    const BodyId mover = Create(
        world,
        [&] {
            BodyDef def = DynamicAt({0, 0, 5});
            def.useGravity = false;
            def.group = 42;
            return def;
        }(),
        Box({0.5f, 0.5f, 0.5f}));
    // Puts the part right over the mover, both centred at z = 5. If the two could collide, the
    // solver would push the dynamic mover away from there.
    world.SetTransform(part, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    StepFor(world, 0.1f);
    EXPECT_NEAR(world.Position(mover).z, 5.0f, 1e-4f);
}

// A kinematic trigger sweeping over another body that nothing pushes (static or kinematic) is
// tested only while one side listens; a dynamic side keeps the pair as before.
TEST(PhysicsTriggers, PairsOfBodiesThatOnlyMoveWhereTheyArePutNeedAListener) {
    struct Case {
        const char* name;
        BodyKind otherKind;
        bool otherIsTrigger;
        bool probeListens;
        bool otherListens;
        // Expected result: whether the pair is kept at all, and with it whether one enter and one
        // exit are reported.
        bool tested;
    };
    const Case cases[] = {
        {"static solid, nobody listens", BodyKind::Static, false, false, false, false},
        {"kinematic solid, nobody listens", BodyKind::Kinematic, false, false, false, false},
        {"kinematic trigger, nobody listens", BodyKind::Kinematic, true, false, false, false},
        {"static solid, the probe listens", BodyKind::Static, false, true, false, true},
        {"static solid, it listens", BodyKind::Static, false, false, true, true},
        {"kinematic trigger, it listens", BodyKind::Kinematic, true, false, true, true},
        {"dynamic solid, nobody listens", BodyKind::Dynamic, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world(glm::vec3(0.0f));
        BodyDef otherDef = DynamicAt({0, 0, 0});
        otherDef.kind = c.otherKind;
        // Only the dynamic kind gets a mass here; static and kinematic bodies are given zero.
        otherDef.mass = c.otherKind == BodyKind::Dynamic ? 1.0f : 0.0f;
        otherDef.listensToTouches = c.otherListens;
        const ShapeDef otherShape = Box({1, 1, 1}, 1);
        Create(world, otherDef, c.otherIsTrigger ? Trigger(otherShape) : otherShape);
        BodyDef probeDef = DynamicAt({-5, 0, 0});
        probeDef.kind = BodyKind::Kinematic;
        probeDef.listensToTouches = c.probeListens;
        const BodyId probe = Create(world, probeDef, Trigger(Box({1, 1, 1}, 2)));

        TriggerLog log;
        size_t pairsInside = 0;
        for (int i = 1; i <= 40; ++i) {
            // Runs from -4.75 to 5 in steps of 0.25, so the probe starts and ends clear of the
            // other box.
            const float x = -5.0f + 0.25f * static_cast<float>(i);
            world.SetTransform(probe, {x, 0, 0}, glm::quat(1, 0, 0, 0));
            log.StepAndRecord(world, 1);
            // The boxes touch while |x| is below 2. Sampling only below 1.5, which is x = -1.25 to
            // 1.25, leaves out the steps near the edges, where a pair may be just coming or going.
            if (std::abs(x) < 1.5f) {
                // Keeps the peak, so an untested case fails if a pair shows up in even one of
                // these steps.
                pairsInside = std::max(pairsInside, world.PairCount());
            }
        }
        EXPECT_EQ(pairsInside, c.tested ? 1u : 0u);
        EXPECT_EQ(log.Count(true), c.tested ? 1 : 0);
        EXPECT_EQ(log.Count(false), c.tested ? 1 : 0);
    }
}

}  // namespace
