/*
 * Tests the engine's box-box contact algorithm, which keeps contacts from earlier steps where it
 * can, in two settings. BoxPair runs it on two boxes in a bare Bullet collision world, next to a
 * second pair using Bullet's own algorithm as the reference, and the manifolds are compared. The
 * last tests use the full physics world, where tiles have to rest, settle and fall as the contacts
 * demand. A pair keeps its manifold between calls to Test, so a row of small moves on one BoxPair
 * exercises the reuse, while a fresh pair shows a first touch.
 */
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btPoolAllocator.h>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/physics/BoxBoxContact.h"
#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;
using engine::physics::detail::BoxBoxContact;
using engine::physics::detail::BoxContactReuse;

/// Two boxes in a bare collision world, tested either by Bullet's own box-box algorithm or by
/// ours.
class BoxPair {
  public:
    // The function is registered for the pairing of box with box, before the first Test, so that
    // the pair's algorithm is created by ours from the start.
    explicit BoxPair(bool ours)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {
        if (ours) {
            dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                                    &ours_);
        }
        for (int i = 0; i < 2; ++i) {
            objects_[i].setCollisionFlags(0);  // movable, so that the pair is tested at all
            objects_[i].setCollisionShape(&shapes_[i]);
        }
    }
    // The world holds plain pointers to objects_, which are destroyed before world_ because they
    // are declared after it. Removing them here also releases the pair's algorithm while ours_ and
    // reuse_ still exist. The handle is null if Test was never called.
    ~BoxPair() {
        for (auto& object : objects_) {
            if (object.getBroadphaseHandle() != nullptr) {
                world_.removeCollisionObject(&object);
            }
        }
    }

    /// Places the boxes and runs one narrowphase; the pair's manifold, or null without one.
    const btPersistentManifold* Test(const btTransform& a, const btTransform& b) {
        objects_[0].setWorldTransform(a);
        objects_[1].setWorldTransform(b);
        // Added on the first call only, after the poses are set, so the broadphase starts with the
        // right bounds. Later calls leave the objects in, which keeps the pair and its contacts
        // alive.
        if (objects_[0].getBroadphaseHandle() == nullptr) {
            for (auto& object : objects_) {
                world_.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
            }
        }
        world_.performDiscreteCollisionDetection();
        // Two objects make at most one pair, so index 0 is the one. The manifold belongs to the
        // dispatcher, and the next Test on this BoxPair changes it in place.
        return dispatcher_.getNumManifolds() > 0 ? dispatcher_.getManifoldByIndexInternal(0)
                                                 : nullptr;
    }
    btDefaultCollisionConfiguration& Configuration() { return configuration_; }

  private:
    // The order of these members matters: the dispatcher reads the configuration when it is built,
    // and the world is given the dispatcher, the broadphase and the configuration.
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    BoxContactReuse reuse_;
    BoxBoxContact::CreateFunc ours_{reuse_};
    btBoxShape shapes_[2] = {btBoxShape(btVector3(1.5f, 1.0f, 2.0f)),
                             btBoxShape(btVector3(1.5f, 1.0f, 2.0f))};
    btCollisionObject objects_[2];
};

// The default axis must not be zero even for an angle of 0, since btQuaternion divides by its
// length.
btTransform Pose(btVector3 at, btVector3 axis = {0, 1, 0}, btScalar angle = 0) {
    return btTransform(btQuaternion(axis, angle), at);
}

// No manifold and an empty one both count as 0, so two algorithms that differ only in that still
// agree.
int Points(const btPersistentManifold* manifold) {
    return manifold == nullptr ? 0 : manifold->getNumContacts();
}

// The lower box is 2 high with its top at y 2, so a centre at 2.99 means a depth of 0.01. Side by
// side the touching distance is 3: 2.98 sinks in by 0.02 and 3.01 leaves a gap of 0.01.
TEST(BoxContact, FirstTouchFindsWhatBulletsOwnBoxTestFinds) {
    struct Case {
        const char* name;
        btTransform b;
    };
    const btTransform a = Pose({0, 1, 0});
    const Case cases[] = {
        {"resting square on top", Pose({0.4f, 2.99f, -0.3f})},
        {"resting turned on top", Pose({0.2f, 2.98f, 0.1f}, {0, 1, 0}, 0.6f)},
        {"tipped onto an edge", Pose({1.0f, 3.2f, 0}, {0, 0, 1}, 0.5f)},
        {"side by side, sunk in", Pose({2.98f, 1, 0})},
        {"corner into corner", Pose({2.8f, 2.7f, 3.6f}, btVector3(1, 1, 0).normalized(), 0.4f)},
        {"apart, bounds overlapping", Pose({3.01f, 1, 0})},
        {"apart, bounds apart", Pose({3.5f, 1, 0})},
        {"far apart", Pose({30, 1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh pairs for each case, so no contact is carried over from the one before.
        BoxPair bullet(false);
        BoxPair ours(true);
        const btPersistentManifold* expected = bullet.Test(a, c.b);
        const btPersistentManifold* got = ours.Test(a, c.b);
        // Stops the test on a difference, because the loop reads the same index from both
        // manifolds. The points therefore have to come in the same order too.
        ASSERT_EQ(Points(got), Points(expected));
        for (int i = 0; i < Points(got); ++i) {
            const btManifoldPoint& e = expected->getContactPoint(i);
            const btManifoldPoint& g = got->getContactPoint(i);
            EXPECT_FLOAT_EQ(g.getDistance(), e.getDistance());
            EXPECT_LT((g.m_normalWorldOnB - e.m_normalWorldOnB).length(), 1e-6f);
            EXPECT_LT((g.getPositionWorldOnB() - e.getPositionWorldOnB()).length(), 1e-5f);
        }
    }
}

TEST(BoxContact, ContactsFollowABoxThatShiftsAndTurnsOnAnother) {
    // Moves far beyond what one reuse allows, in small steps: the kept contacts must track the
    // real depth all the way, as Bullet's own test measures it at the end.
    const btTransform a = Pose({0, 1, 0});
    BoxPair ours(true);
    BoxPair bullet(false);
    const btPersistentManifold* got = nullptr;
    for (int i = 0; i <= 200; ++i) {
        const btScalar t = static_cast<btScalar>(i) / 200.0f;
        // One step shifts the box by 0.004 and turns it by 0.0015 radians, small enough for
        // contacts to be kept from step to step.
        got = ours.Test(a, Pose({0.8f * t, 2.995f - 0.01f * t, 0}, {0, 1, 0}, 0.3f * t));
    }
    const btPersistentManifold* expected = bullet.Test(a, Pose({0.8f, 2.985f, 0}, {0, 1, 0}, 0.3f));
    ASSERT_GT(Points(got), 0);
    ASSERT_GT(Points(expected), 0);
    for (int i = 0; i < Points(got); ++i) {
        // The depth at the end follows from the pose: the bottom is at 2.985 - 1 = 1.985, which is
        // 0.015 below the top at 2.
        EXPECT_NEAR(got->getContactPoint(i).getDistance(), -0.015f, 2e-3f);
        // The normal points from the second box towards the first, so straight down for a box
        // lying on top.
        EXPECT_LT((got->getContactPoint(i).m_normalWorldOnB - btVector3(0, -1, 0)).length(), 1e-3f);
    }
}

TEST(BoxContact, ABoxLaidDownAboutOneEdgeTouchesWithItsFarEdgeToo) {
    // Turning about the edge it rests on, the kept points barely move: only measuring again
    // finds the far edge as it comes down.
    const btTransform a = Pose({0, 1, 0});
    BoxPair ours(true);
    const btPersistentManifold* got = nullptr;
    // The edge lies 0.005 below the lower box's top, which is the depth expected of the contacts
    // once the box is level.
    const btVector3 edge(-1.0f, 1.995f, 0);
    for (int i = 300; i >= 0; --i) {
        const btScalar angle = 0.3f * static_cast<btScalar>(i) / 300.0f;
        const btQuaternion turn(btVector3(0, 0, 1), -angle);
        // The centre is worked out from the edge, so the edge stays fixed at each angle. The loop
        // counts down to 0 and ends with the box exactly level.
        const btVector3 centre = edge + quatRotate(turn, btVector3(1.5f, 1.0f, 0));
        got = ours.Test(a, btTransform(turn, centre));
    }
    ASSERT_EQ(Points(got), 4);
    int farPoints = 0;
    for (int i = 0; i < Points(got); ++i) {
        const btManifoldPoint& point = got->getContactPoint(i);
        EXPECT_NEAR(point.getDistance(), -0.005f, 1e-3f);
        // Level, the box spans x -1 to 2 over a support that ends at 1.5. The contact area has two
        // corners at -1 and two at 1.5, and only the latter pair lies beyond 1.
        farPoints += point.getPositionWorldOnB().x() > 1.0f ? 1 : 0;
    }
    EXPECT_EQ(farPoints, 2);
}

TEST(BoxContact, TheAlgorithmFitsBulletsAlgorithmPool) {
    // Otherwise every new box pair in play would allocate.
    BoxPair pair(true);
    // The default configuration sizes the elements of this pool for Bullet's own algorithms, so a
    // new field in BoxBoxContact can break this limit.
    EXPECT_LE(static_cast<int>(sizeof(BoxBoxContact)),
              pair.Configuration().getCollisionAlgorithmPool()->getElementSize());
}

constexpr glm::vec3 kTileHalf{1.5f, 1.0f, 2.0f};

// The tile keeps its place while the support's trailing edge moves to x - 1.5. That edge passes
// under the tile's centre at x 1.5, so the tile has to stay up until 1.2 and may not fall before
// 1.4.
TEST(BoxContact, ATileRestsOnASupportThatSlidesSlowlyAwayUntilItFalls) {
    PhysicsWorld world;
    Create(world, StaticAt({0, -1, 0}), Box({30, 1, 30}));
    BodyDef supportDef = DynamicAt({0, 1, 0});
    supportDef.kind = BodyKind::Kinematic;
    const BodyId support = Create(world, supportDef, Box(kTileHalf));
    BodyDef tileDef = DynamicAt({0, 3, 0}, 10.0f);
    tileDef.friction = 0.0f;  // the support slides out from under it
    // A sleeping tile is not simulated, so it could stay in the air for a reason other than the
    // contacts.
    tileDef.canSleep = false;
    const BodyId tile = Create(world, tileDef, Box(kTileHalf));
    StepFor(world, 0.5f);
    const float resting = world.Position(tile).y;
    EXPECT_NEAR(resting, 3.0f, 0.02f);

    // 0.12 units a second is a thousandth of a unit a step: most steps reuse the contacts.
    float x = 0.0f;
    bool fell = false;
    // Runs for 40 seconds at most, 4.8 units of travel, while the tipping point is reached after
    // about 12.5 seconds. A tile that never falls therefore ends the loop and fails below.
    for (int i = 0; i < 120 * 40 && !fell; ++i) {
        x += 0.12f * kStep;
        world.SetTransform(support, {x, 1, 0}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
        const float y = world.Position(tile).y;
        if (x < 1.2f) {
            ASSERT_NEAR(y, resting, 0.01f) << "support at " << x;
        }
        fell = y < resting - 1.0f;
    }
    EXPECT_TRUE(fell) << "the tile hangs over a support that left";
    EXPECT_GT(x, 1.4f) << "it fell while still well supported";
}

// Each tile starts 0.1 above the one below and is shifted by 0.3 and turned by 0.2 radians against
// it. They have to settle at 1, 3 and 5.
TEST(BoxContact, TilesDroppedOntoEachOtherRestAtTheirHeightsAndLevel) {
    PhysicsWorld world;
    Create(world, StaticAt({0, -1, 0}), Box({30, 1, 30}));
    BodyId tiles[3];
    for (int i = 0; i < 3; ++i) {
        // A little apart at first, and turned a little, so that each touch starts as a fall.
        const glm::quat turn = glm::angleAxis(0.2f * static_cast<float>(i), glm::vec3(0, 1, 0));
        BodyDef def = DynamicAt(
            {0.3f * static_cast<float>(i), 1.1f + 2.1f * static_cast<float>(i), 0}, 10.0f);
        def.rotation = turn;
        tiles[i] = Create(world, def, Box(kTileHalf));
    }
    StepFor(world, 3.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(world.Position(tiles[i]).y, 1.0f + 2.0f * static_cast<float>(i), 0.02f);
        const glm::vec3 up = world.Rotation(tiles[i]) * glm::vec3(0, 1, 0);
        // Allows a tilt of about 0.8 degrees.
        EXPECT_GT(up.y, 0.9999f);
        // Contacts that kept jittering would hold a tile awake, even if its height and tilt
        // passed.
        EXPECT_TRUE(world.IsSleeping(tiles[i]));
    }
}

}  // namespace
