/*
 * Answers sphere overlap, ray and sphere sweep queries against the Bullet world by turning what
 * Bullet reports into QueryHit entries. Each query builds a HitList over the caller's vector and
 * hands Bullet a collector, which filters objects through Accepted and passes the accepted hits to
 * HitList::Add. Results are appended, never cleared, and stay in the order Bullet reported them
 * rather than sorted by distance. The sweep also runs the overlap query first, through the same
 * HitList, so both passes merge into one hit per body and shape user value.
 */
#include "engine/physics/WorldQueries.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/physics/BulletMath.h"
#include "engine/physics/WorldImpl.h"

namespace engine::physics::detail {
namespace {

constexpr float kSmallestRadius = 1.0e-4f;

// Returns the object's tag when the filter lets it through, otherwise null. A solid part without
// solid shapes must be turned away here: HitList::Add would look up its shape through
// SolidShapeIndex, which falls back to the first entry of solidIndices and would read an empty
// vector.
const ColliderTag* Accepted(const btCollisionObject* object, QueryFilter filter) {
    const ColliderTag* tag = TagOf(object);
    if (tag == nullptr || (!tag->trigger && !tag->owner->HasSolid())) {
        return nullptr;
    }
    if (tag->trigger && filter.triggers == QueryTriggers::Ignore) {
        return nullptr;
    }
    // The shift binds tighter than the &, so this tests the single bit of the owner's layer: a
    // mask of binary 101 accepts layers 0 and 2 and refuses layer 1.
    return (filter.layerMask >> tag->owner->layer & 1u) != 0 ? tag : nullptr;
}

bool Accepted(const btBroadphaseProxy* proxy, QueryFilter filter) {
    return Accepted(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter) !=
           nullptr;
}

/// Collects one hit per collider into `out`, past what was there before the query began.
class HitList {
  public:
    explicit HitList(std::vector<QueryHit>& out) : out_(out), first_(out.size()) {}

    // Adds the hit, or merges it with one this query already holds for the same body and shape
    // user value. Only a strictly smaller distance replaces the earlier entry, so on a tie the
    // first report keeps its point and normal.
    void Add(const ColliderTag& tag, int childIndex, float distance, const btVector3& point,
             const btVector3& normal) {
        QueryHit hit;
        hit.body = tag.owner->Id();
        hit.shape = tag.owner->shapes[ShapeIndexOf(tag, childIndex)].user;
        hit.distance = std::max(distance, 0.0f);
        hit.point = ToGlm(point);
        // A near-zero normal is passed on as it is, because normalizing it would divide by a
        // length close to zero.
        hit.normal = ToGlm(normal.fuzzyZero() ? normal : normal.normalized());
        hit.trigger = tag.trigger;
        const auto same = std::find_if(out_.begin() + static_cast<std::ptrdiff_t>(first_),
                                       out_.end(), [&hit](const QueryHit& seen) {
                                           return seen.body == hit.body && seen.shape == hit.shape;
                                       });
        if (same == out_.end()) {
            out_.push_back(hit);
        } else if (hit.distance < same->distance) {
            *same = hit;
        }
    }

  private:
    std::vector<QueryHit>& out_;
    // An index rather than an iterator, since push_back may reallocate the vector.
    size_t first_;
};

// Ray and sweep results share these members but no base type.
template <class LocalResult>
btVector3 WorldNormal(const LocalResult& result, const btCollisionObject& object,
                      bool normalInWorldSpace) {
    // A normal is a direction, so a local one needs just the object's rotation, not its
    // translation.
    return normalInWorldSpace ? result.m_hitNormalLocal
                              : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
}

/// The compound child that was hit, -1 for a plain shape.
template <class LocalResult>
int ChildIndex(const LocalResult& result) {
    // SolidShapeIndex maps the -1 to the body's first solid shape.
    return result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
}

class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCollector(const btCollisionObject& probe, QueryFilter filter, HitList& hits)
        : probe_(probe), filter_(filter), hits_(hits) {}

    // Replaces Bullet's own group and mask test, so the query filter alone decides which objects
    // are examined.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepted(proxy, filter_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                             int index0, const btCollisionObjectWrapper* wrap1, int,
                             int index1) override {
        // Bullet can also report points of shapes that are near but still apart; those have a
        // positive distance. Exactly 0 counts as an overlap.
        if (point.getDistance() > 0.0f) {
            return 0;
        }
        // Bullet's normal points from the second object towards the first.
        const bool hitIsSecond = wrap0->getCollisionObject() == &probe_;
        const btCollisionObject* hit =
            hitIsSecond ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        // Whichever side the probe is on, the point lies on the hit collider and the normal points
        // from it towards the probe, hence the negation when the probe is second.
        if (const ColliderTag* tag = Accepted(hit, filter_)) {
            hits_.Add(*tag, hitIsSecond ? index1 : index0, 0.0f,
                      hitIsSecond ? point.getPositionWorldOnB() : point.getPositionWorldOnA(),
                      hitIsSecond ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        }
        return 0;
    }

  private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    HitList& hits_;
};

class RayCollector final : public btCollisionWorld::RayResultCallback {
  public:
    RayCollector(const btVector3& from, const btVector3& to, QueryFilter filter, HitList& hits)
        : from_(from), to_(to), filter_(filter), hits_(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepted(proxy, filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        if (const ColliderTag* tag = Accepted(object, filter_)) {
            // The fraction runs from 0 to 1 along the ray: 0.25 on a ray of length 10 gives
            // distance 2.5 and a point a quarter of the way along.
            hits_.Add(*tag, ChildIndex(result), result.m_hitFraction * from_.distance(to_),
                      from_.lerp(to_, result.m_hitFraction),
                      WorldNormal(result, *object, normalInWorldSpace));
        }
        return m_closestHitFraction;  // unchanged, so that every hit along the ray is reported
    }

  private:
    btVector3 from_;
    btVector3 to_;
    QueryFilter filter_;
    HitList& hits_;
};

class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCollector(float length, QueryFilter filter, HitList& hits)
        : length_(length), filter_(filter), hits_(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepted(proxy, filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_hitCollisionObject;
        // The distance is how far the sphere's centre travelled, not how far away the hit point
        // is. A sphere of radius 1 swept 10 units straight at a wall 5 away stops at fraction 0.4,
        // so distance 4, with the point on the wall.
        if (const ColliderTag* tag = Accepted(object, filter_)) {
            // Bullet names the point in world space despite the member's name.
            hits_.Add(*tag, ChildIndex(result), result.m_hitFraction * length_,
                      result.m_hitPointLocal, WorldNormal(result, *object, normalInWorldSpace));
        }
        // Left at its starting value, as in RayCollector: returning the hit's fraction would make
        // Bullet drop farther colliders.
        return m_closestHitFraction;
    }

  private:
    float length_;
    QueryFilter filter_;
    HitList& hits_;
};

// Tests a temporary sphere that is never added to the world. The shape is declared before the
// probe because the probe keeps a bare pointer to it. The world is taken as non-const because
// Bullet's contactTest is not a const method.
void CollectOverlaps(WorldImpl& world, glm::vec3 centre, float radius, QueryFilter filter,
                     HitList& hits) {
    // A zero or negative radius becomes a tiny sphere, so such a query acts almost like a point
    // test.
    btSphereShape sphere(std::max(radius, kSmallestRadius));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector collector(probe, filter, hits);
    world.World().contactTest(&probe, collector);
}

// Normalizes the direction, so its length has no effect on the reach: (0, 3, 4) becomes (0, 0.6,
// 0.8). Returns false and leaves `unit` unset for a near-zero direction or a distance that is not
// positive.
bool CastDirection(glm::vec3 direction, float maxDistance, glm::vec3& unit) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
    if (!(length > 1.0e-6f) || !(maxDistance > 0.0f)) {
        return false;
    }
    unit = direction / length;
    return true;
}

}  // namespace

void OverlapSphere(WorldImpl& world, glm::vec3 centre, float radius, QueryFilter filter,
                   std::vector<QueryHit>& out) {
    HitList hits(out);
    CollectOverlaps(world, centre, radius, filter, hits);
}

void RaycastAll(const WorldImpl& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                QueryFilter filter, std::vector<QueryHit>& out) {
    glm::vec3 unit;
    if (!CastDirection(direction, maxDistance, unit)) {
        return;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    HitList hits(out);
    RayCollector collector(from, to, filter, hits);
    world.World().rayTest(from, to, collector);
}

void SphereCastAll(WorldImpl& world, glm::vec3 origin, float radius, glm::vec3 direction,
                   float maxDistance, QueryFilter filter, std::vector<QueryHit>& out) {
    glm::vec3 unit;
    // An unusable direction or distance ends the query before the overlap pass, so even colliders
    // around the origin are not reported.
    if (!CastDirection(direction, maxDistance, unit)) {
        return;
    }
    // Both passes share this list. With the overlaps in first at distance 0, a sweep hit on the
    // same collider can never be strictly nearer, so it cannot replace them.
    HitList hits(out);
    // A sweep misses or misplaces what it starts inside; those are hits at distance 0.
    CollectOverlaps(world, origin, radius, filter, hits);
    btSphereShape sphere(std::max(radius, kSmallestRadius));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * maxDistance));
    SweepCollector collector(maxDistance, filter, hits);
    world.World().convexSweepTest(&sphere, from, to, collector);
}

}  // namespace engine::physics::detail
