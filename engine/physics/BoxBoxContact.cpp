#include "engine/physics/BoxBoxContact.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>
#include <new>

namespace engine::physics::detail {

BoxBoxContact::BoxBoxContact(const btCollisionAlgorithmConstructionInfo& info,
                             const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                             const BoxContactReuse& reuse)
    : btActivatingCollisionAlgorithm(info, a, b), reuse_(reuse) {
    if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject())) {
        manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
}

BoxBoxContact::~BoxBoxContact() {
    if (manifold_ != nullptr) {
        m_dispatcher->releaseManifold(manifold_);
    }
}

void BoxBoxContact::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ != nullptr) {
        manifolds.push_back(manifold_);
    }
}

namespace {

/// Whether rotation `to` is within `angle` of rotation `from`: the turn between them has
/// trace 1 + 2 cos(turn), and for a small turn 3 - trace is close to its square.
bool TurnedLessThan(const btMatrix3x3& from, const btMatrix3x3& to, btScalar angle) {
    const btMatrix3x3 turn = from.transposeTimes(to);
    return btScalar(3) - (turn[0][0] + turn[1][1] + turn[2][2]) <= angle * angle;
}

bool BoundsApart(const btCollisionObject& a, const btCollisionObject& b) {
    const btBroadphaseProxy* pa = a.getBroadphaseHandle();
    const btBroadphaseProxy* pb = b.getBroadphaseHandle();
    return pa != nullptr && pb != nullptr &&
           !TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace

bool BoxBoxContact::KeptTheirPlaces(const btTransform& relative, const btMatrix3x3& turnOfA) const {
    // The kept points' normal is a world direction, so the first box must not have turned
    // either: together with the relative turn that bounds the second box's turn too.
    return (relative.getOrigin() - measuredAt_.getOrigin()).length2() <=
               reuse_.maxShift * reuse_.maxShift &&
           TurnedLessThan(measuredAt_.getBasis(), relative.getBasis(), reuse_.maxTurn) &&
           TurnedLessThan(turnOfA_, turnOfA, reuse_.maxTurn);
}

void BoxBoxContact::processCollision(const btCollisionObjectWrapper* a,
                                     const btCollisionObjectWrapper* b,
                                     const btDispatcherInfo& dispatchInfo,
                                     btManifoldResult* result) {
    if (manifold_ == nullptr) {
        return;
    }
    result->setPersistentManifold(manifold_);
    // Boxes whose bounds (grown by the touch distance) are apart cannot touch: the full test
    // would find nothing, and an empty manifold has nothing to refresh.
    if (manifold_->getNumContacts() == 0 &&
        BoundsApart(*a->getCollisionObject(), *b->getCollisionObject())) {
        return;
    }
    const btTransform relative = a->getWorldTransform().inverseTimes(b->getWorldTransform());
    // Only a touching pair is reused (its points come from a full test, which noted where the
    // boxes were): a pair apart must see the moment it starts to touch.
    if (manifold_->getNumContacts() > 0 &&
        KeptTheirPlaces(relative, a->getWorldTransform().getBasis())) {
        result->refreshContactPoints();
        return;
    }
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    input.m_transformA = a->getWorldTransform();
    input.m_transformB = b->getWorldTransform();
    btBoxBoxDetector detector(static_cast<const btBoxShape*>(a->getCollisionShape()),
                              static_cast<const btBoxShape*>(b->getCollisionShape()));
    detector.getClosestPoints(input, *result, dispatchInfo.m_debugDraw);
    result->refreshContactPoints();
    measuredAt_ = relative;
    turnOfA_ = a->getWorldTransform().getBasis();
}

btCollisionAlgorithm* BoxBoxContact::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxBoxContact));
    return new (memory) BoxBoxContact(info, a, b, reuse_);
}

}  // namespace engine::physics::detail
