/*
 * Checks ray casts, sphere overlaps and sphere sweeps against one small scene with known
 * distances. Each test gets a fresh fixture, runs queries that write into the shared hits vector,
 * and looks results up by the shape's user value, so no order among hits is assumed. Queries
 * append, so a test clears hits between cases that count from zero. The scene's world has no
 * gravity and these tests never step it, so bodies stay exactly where they were created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

constexpr uint64_t kNearBox = 1;
constexpr uint64_t kZone = 2;
constexpr uint64_t kFarLeft = 3;
constexpr uint64_t kFarRight = 4;
constexpr uint64_t kOtherLayer = 5;

/// Along +X from the origin: a box, a trigger zone and a two-part body, all a unit thick, plus a
/// box on layer 6 off to the side.
class PhysicsQueries : public testing::Test {
  protected:
    // Members are initialised in declaration order, so the world must stay above the bodies, whose
    // initialisers create them in it.
    PhysicsWorld world{glm::vec3(0.0f)};
    BodyId nearBox = Create(world, DynamicAt({5, 0, 0}), Box(glm::vec3(0.5f), kNearBox));
    BodyId zone = Create(world, StaticAt({10, 0, 0}), Trigger(Box(glm::vec3(0.5f), kZone)));
    BodyId far = CreateFar();
    BodyId other = CreateOther();
    std::vector<QueryHit> hits;

    BodyId CreateFar() {
        // The halves meet at z = 0, covering z from -1 to 0 and from 0 to 1, and both front faces
        // are at x = 14.5. A ray slightly off z = 0 therefore hits just one of them.
        const ShapeDef parts[] = {Box(glm::vec3(0.5f), kFarLeft, {0, 0, -0.5f}),
                                  Box(glm::vec3(0.5f), kFarRight, {0, 0, 0.5f})};
        return world.CreateBody(StaticAt({15, 0, 0}), parts);
    }
    BodyId CreateOther() {
        // Covers z from 2.5 to 3.5 at the near box's x, so rays along X at z near 0 miss it while
        // a ray along Z at x = 5 meets both.
        BodyDef def = StaticAt({5, 0, 3});
        def.layer = 6;
        return Create(world, def, Box(glm::vec3(0.5f), kOtherLayer));
    }
    // Gives the first hit with that user value, or null. The pointer refers into hits, so clearing
    // it or running another query that appends may leave the pointer dangling.
    const QueryHit* Find(uint64_t shape) const {
        const auto it = std::find_if(hits.begin(), hits.end(),
                                     [shape](const QueryHit& hit) { return hit.shape == shape; });
        return it == hits.end() ? nullptr : &*it;
    }
};

TEST_F(PhysicsQueries, RayReportsEveryColliderAlongItWithDistancePointAndNormal) {
    // The direction has length 2 on purpose: the distances expected below are still in world
    // units, 4.5 to the near face and not 2.25.
    world.RaycastAll({0, 0, -0.25f}, {2, 0, 0}, 100, QueryTriggers::Include, hits);
    ASSERT_EQ(hits.size(), 3u);
    const QueryHit* box = Find(kNearBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->body, nearBox);
    EXPECT_NEAR(box->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(box->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(box->normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(box->trigger);

    const QueryHit* zoneHit = Find(kZone);
    ASSERT_NE(zoneHit, nullptr);
    EXPECT_TRUE(zoneHit->trigger);
    EXPECT_NEAR(zoneHit->distance, 9.5f, 1e-3f);

    const QueryHit* part = Find(kFarLeft);  // z = -0.25 passes through the left part only
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->body, far);
    EXPECT_NEAR(part->distance, 14.5f, 1e-3f);
}

TEST_F(PhysicsQueries, RayStopsAtItsLengthAndLeavesTriggersOutWhenAsked) {
    // Length 12 passes the zone's face at 9.5 but ends before the far body at 14.5, so the zone is
    // missing because triggers are ignored and the far body because of the length.
    world.RaycastAll({0, 0, 0.25f}, {1, 0, 0}, 12, QueryTriggers::Ignore, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].shape, kNearBox);

    hits.clear();
    world.RaycastAll({0, 0, 0.25f}, {1, 0, 0}, 100, QueryTriggers::Ignore, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(Find(kFarRight), nullptr);

    hits.clear();
    // A direction of zero length and a ray of zero length must both add nothing; one check after
    // the two calls covers both.
    world.RaycastAll({0, 0, 0}, {0, 0, 0}, 100, QueryTriggers::Include, hits);
    world.RaycastAll({0, 0, 0}, {1, 0, 0}, 0, QueryTriggers::Include, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsQueries, LayerMaskSelectsWhatQueriesSee) {
    world.RaycastAll({5, 0, -5}, {0, 0, 1}, 20, QueryTriggers::Include, hits);
    ASSERT_EQ(hits.size(), 2u);
    hits.clear();
    // Bit n of the mask stands for layer n, so 1u << 6 leaves only the box on layer 6.
    world.RaycastAll({5, 0, -5}, {0, 0, 1}, 20, QueryTriggers::Include, hits, 1u << 6);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].body, other);
    hits.clear();
    // The sphere spans z from -0.5 to 3.5 and touches both boxes; the inverted mask is what
    // removes the one on layer 6.
    world.OverlapSphere({5, 0, 1.5f}, 2.0f, QueryTriggers::Include, hits, ~(1u << 6));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].body, nearBox);
}

TEST_F(PhysicsQueries, OverlapFindsEachTouchedColliderOnce) {
    // Reaches both parts of the far body and the zone, not the box 5 units away.
    world.OverlapSphere({12.5f, 0, 0}, 2.1f, QueryTriggers::Include, hits);
    // The sphere spans x from 10.4 to 14.6, reaching 0.1 past the zone's face at 10.5 and the far
    // body's at 14.5. The two halves count as separate hits though they share a body.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NE(Find(kZone), nullptr);
    EXPECT_NE(Find(kFarLeft), nullptr);
    EXPECT_NE(Find(kFarRight), nullptr);
    for (const QueryHit& hit : hits) {
        EXPECT_EQ(hit.distance, 0.0f);
    }

    hits.clear();
    world.OverlapSphere({12.5f, 0, 0}, 2.1f, QueryTriggers::Ignore, hits);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(Find(kZone), nullptr);

    hits.clear();
    // This one ends at x = 13.4, short of the far body, and still reaches the zone.
    world.OverlapSphere({11.5f, 0, 0}, 1.9f, QueryTriggers::Include, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].shape, kZone);
}

TEST_F(PhysicsQueries, OverlapSeesSleepingBodiesAndSphereFullyInside) {
    // The fixture's world has no gravity, so settling to sleep on a floor takes a world of its
    // own.
    PhysicsWorld gravity;
    Create(gravity, StaticAt({0, -1, 0}), Box({10, 1, 10}, 1));
    const BodyId box = Create(gravity, DynamicAt({0, 0.5f, 0}), Box(glm::vec3(0.5f), 2));
    StepFor(gravity, 1.0f);
    ASSERT_TRUE(gravity.IsSleeping(box));
    // With radius 0.1 at the box's centre the sphere comes near none of the faces, so the hit
    // depends on the box counting as solid inside.
    gravity.OverlapSphere({0, 0.5f, 0}, 0.1f, QueryTriggers::Include, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].body, box);
    EXPECT_TRUE(gravity.IsSleeping(box));  // looking does not wake it
}

TEST_F(PhysicsQueries, SphereCastReportsHitsAlongTheSweepAndOverlapsAtTheStart) {
    world.SphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0}, 100, QueryTriggers::Include, hits);
    // The sphere is 0.5 wide to each side of z = 0, so unlike the thin rays above it meets both
    // halves of the far body.
    ASSERT_EQ(hits.size(), 4u);
    const QueryHit* box = Find(kNearBox);
    ASSERT_NE(box, nullptr);
    // Distance is how far the centre travels, 4.5 - 0.5 = 4.0, while the point lies on the box's
    // face at 4.5.
    EXPECT_NEAR(box->distance, 4.0f, 1e-2f);
    EXPECT_NEAR(box->point.x, 4.5f, 1e-2f);
    EXPECT_NEAR(box->normal.x, -1.0f, 1e-2f);
    EXPECT_NEAR(Find(kFarLeft)->distance, 14.0f, 1e-2f);
    EXPECT_NEAR(Find(kFarRight)->distance, 14.0f, 1e-2f);

    hits.clear();
    // The sweep starts in the middle of the near box, which must still be reported, at distance 0.
    // The far body's halves make up the other two hits.
    world.SphereCastAll({5, 0, 0}, 0.5f, {1, 0, 0}, 100, QueryTriggers::Ignore, hits);
    ASSERT_EQ(hits.size(), 3u);
    ASSERT_NE(Find(kNearBox), nullptr);
    EXPECT_EQ(Find(kNearBox)->distance, 0.0f);
    EXPECT_EQ(Find(kZone), nullptr);

    hits.clear();
    // First touch comes at 4.0, so a sweep of 3.9 ends 0.1 before it.
    world.SphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0}, 3.9f, QueryTriggers::Include, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsQueries, QueriesAppendToWhatTheCallerHas) {
    hits.push_back(QueryHit{});
    world.RaycastAll({0, 0, 0.25f}, {1, 0, 0}, 12, QueryTriggers::Include, hits);
    world.RaycastAll({0, 0, 0.25f}, {1, 0, 0}, 12, QueryTriggers::Include, hits);
    // The placeholder stays, and each ray adds the near box and the zone; the second call repeats
    // them without merging duplicates.
    EXPECT_EQ(hits.size(), 1u + 2u + 2u);
}

}  // namespace
