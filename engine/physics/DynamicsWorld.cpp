#include "engine/physics/DynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace engine::physics::detail {
namespace {

bool IsDynamic(const btCollisionObject& object) {
    return !object.isStaticOrKinematicObject();
}

bool IsAsleep(const btCollisionObject& object) {
    return object.getActivationState() == ISLAND_SLEEPING;
}

/// Awake and able to move: only contacts with such a side need solving.
bool IsAwakeMover(const btCollisionObject& object) {
    return object.isActive() && !object.isStaticObject();
}

/// Points farther apart than the processing threshold are not solved, so they push nothing.
bool Touches(const btPersistentManifold& manifold) {
    const btScalar reach = manifold.getContactProcessingThreshold();
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        if (manifold.getContactPoint(i).getDistance() <= reach) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The solver ---------------------------------------------------------------------------------

btScalar ReservingSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The setup picks its rows again whenever the solver mode changes; ours go in after it.
    if (rows_.contact != nullptr) {
        m_resolveSingleConstraintRowLowerLimit = rows_.contact;
        m_resolveSingleConstraintRowGeneric = rows_.friction;
        m_resolveSplitPenetrationImpulse = rows_.penetration;
    }
    return result;
}

// The dispatcher -----------------------------------------------------------------------------

btPersistentManifold* TrackingDispatcher::getNewManifold(const btCollisionObject* b0,
                                                         const btCollisionObject* b1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
    Note(b0, manifold);
    Note(b1, manifold);
    return manifold;
}

void TrackingDispatcher::releaseManifold(btPersistentManifold* manifold) {
    Drop(manifold->getBody0(), manifold);
    Drop(manifold->getBody1(), manifold);
    btCollisionDispatcher::releaseManifold(manifold);
}

void TrackingDispatcher::Reserve(size_t objects) {
    lists_.reserve(objects);
    freeLists_.reserve(objects);
    pairIndices_.reserve(objects * 4);
}

void TrackingDispatcher::Track(btCollisionObject& object) {
    if (object.getUserIndex() >= 0 || object.isStaticObject()) {
        return;
    }
    // The user index names the object's list.
    int list = 0;
    if (!freeLists_.empty()) {
        list = freeLists_.back();
        freeLists_.pop_back();
    } else {
        list = static_cast<int>(lists_.size());
        // A ball crossing a board overlaps a few tiles' bounds at a time; the room is made
        // when the object enters the world, not when it first touches something in play.
        Lists& made = lists_.emplace_back();
        made.manifolds.reserve(kManifoldsPerObject);
        made.partners.reserve(kPairsPerObject);
    }
    object.setUserIndex(list);
}

void TrackingDispatcher::Note(const btCollisionObject* object, btPersistentManifold* manifold) {
    // A static object's manifolds are only ever read from the other side, and the floor of a
    // waking board would gather one per tile.
    if (object->isStaticObject()) {
        return;
    }
    auto* owner = const_cast<btCollisionObject*>(object);
    Track(*owner);
    lists_[static_cast<size_t>(owner->getUserIndex())].manifolds.push_back(manifold);
}

TrackingDispatcher::Lists* TrackingDispatcher::ListsOf(const btCollisionObject& object) {
    const int list = object.getUserIndex();
    if (list < 0 || list >= static_cast<int>(lists_.size())) {
        return nullptr;
    }
    return &lists_[static_cast<size_t>(list)];
}

void TrackingDispatcher::Drop(const btCollisionObject* object, btPersistentManifold* manifold) {
    Lists* lists = ListsOf(*object);
    if (lists == nullptr) {
        return;
    }
    std::vector<btPersistentManifold*>& manifolds = lists->manifolds;
    for (size_t i = 0; i < manifolds.size(); ++i) {
        if (manifolds[i] == manifold) {
            manifolds[i] = manifolds.back();
            manifolds.pop_back();
            return;
        }
    }
}

void TrackingDispatcher::Forget(btCollisionObject& object) {
    const int list = object.getUserIndex();
    if (list < 0 || list >= static_cast<int>(lists_.size())) {
        return;
    }
    lists_[static_cast<size_t>(list)].manifolds.clear();
    lists_[static_cast<size_t>(list)].partners.clear();
    freeLists_.push_back(list);
    object.setUserIndex(-1);
}

// The pair notes ------------------------------------------------------------------------------

btBroadphasePair* TrackingDispatcher::PairNotesCallback::addOverlappingPair(
    btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    owner_.NotePartner(proxy0, proxy1);
    owner_.NotePartner(proxy1, proxy0);
    return nullptr;
}

void* TrackingDispatcher::PairNotesCallback::removeOverlappingPair(btBroadphaseProxy* proxy0,
                                                                   btBroadphaseProxy* proxy1,
                                                                   btDispatcher*) {
    owner_.DropPartner(proxy0, proxy1);
    owner_.DropPartner(proxy1, proxy0);
    return nullptr;
}

void TrackingDispatcher::PairNotesCallback::removeOverlappingPairsContainingProxy(
    btBroadphaseProxy* proxy, btDispatcher*) {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (Lists* lists = owner_.ListsOf(*object)) {
        for (const Partner& partner : lists->partners) {
            owner_.DropPartner(partner.other, proxy);
        }
        lists->partners.clear();
    }
}

void TrackingDispatcher::NotePartner(btBroadphaseProxy* self, btBroadphaseProxy* other) {
    // A static object's pairs are only ever walked from the other side (it never wakes).
    auto* object = static_cast<btCollisionObject*>(self->m_clientObject);
    if (object->isStaticObject()) {
        return;
    }
    // Pairs are made as an object's proxy is, before the world has given it its lists.
    Track(*object);
    lists_[static_cast<size_t>(object->getUserIndex())].partners.push_back({other, -1});
}

void TrackingDispatcher::DropPartner(btBroadphaseProxy* self, const btBroadphaseProxy* other) {
    Lists* lists = ListsOf(*static_cast<const btCollisionObject*>(self->m_clientObject));
    if (lists == nullptr) {
        return;
    }
    std::vector<Partner>& partners = lists->partners;
    for (size_t i = 0; i < partners.size(); ++i) {
        if (partners[i].other == other) {
            partners[i] = partners.back();
            partners.pop_back();
            return;
        }
    }
}

void TrackingDispatcher::CollectAwakePairs(btCollisionObject& object,
                                           btOverlappingPairCache& pairCache,
                                           btBroadphasePairArray& pairs) {
    if (!object.isActive()) {
        return;
    }
    Lists* lists = ListsOf(object);
    if (lists == nullptr) {
        return;
    }
    btBroadphaseProxy* self = object.getBroadphaseHandle();
    for (Partner& partner : lists->partners) {
        const int index = partner.index;
        const bool placed =
            index >= 0 && index < pairs.size() &&
            ((pairs[index].m_pProxy0 == self && pairs[index].m_pProxy1 == partner.other) ||
             (pairs[index].m_pProxy0 == partner.other && pairs[index].m_pProxy1 == self));
        if (!placed) {
            const btBroadphasePair* found = pairCache.findPair(self, partner.other);
            if (found == nullptr) {
                continue;
            }
            partner.index = static_cast<int>(found - &pairs[0]);
        }
        pairIndices_.push_back(partner.index);
    }
}

void TrackingDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                   const btDispatcherInfo& dispatchInfo,
                                                   btDispatcher*) {
    // Bullet's own walk makes two indirect calls per pair before anything can say a pair is
    // asleep. The order is the pair cache's, as in Bullet's walk, so manifolds are made in the
    // same order.
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    const auto dispatch = [&](btBroadphasePair& pair) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->isActive() || b->isActive()) {
            defaultNearCallback(pair, *this, dispatchInfo);
        }
    };
    if (awakeBodies_ == nullptr || otherObjects_ == nullptr) {
        for (int i = 0; i < pairs.size(); ++i) {
            dispatch(pairs[i]);
        }
        return;
    }
    pairIndices_.clear();
    for (int i = 0; i < awakeBodies_->size(); ++i) {
        CollectAwakePairs(*(*awakeBodies_)[i], *pairCache, pairs);
    }
    for (int i = 0; i < otherObjects_->size(); ++i) {
        CollectAwakePairs(*(*otherObjects_)[i], *pairCache, pairs);
    }
    // A pair of two awake objects was collected from both sides.
    std::sort(pairIndices_.begin(), pairIndices_.end());
    pairIndices_.erase(std::unique(pairIndices_.begin(), pairIndices_.end()), pairIndices_.end());
    for (const int index : pairIndices_) {
        dispatch(pairs[index]);
    }
}

void InDispatcherOrder(btAlignedObjectArray<btPersistentManifold*>& manifolds) {
    const int n = manifolds.size();
    if (n < 2) {
        return;
    }
    btPersistentManifold** first = &manifolds[0];
    std::sort(first, first + n, [](const btPersistentManifold* x, const btPersistentManifold* y) {
        return x->m_index1a < y->m_index1a;
    });
    manifolds.resize(static_cast<int>(std::unique(first, first + n) - first));
}

// The awake list ------------------------------------------------------------------------------

void DynamicsWorld::List(btRigidBody& body) {
    if (body.getUserIndex3() == kUnlisted && body.isActive()) {
        body.setUserIndex3(kListed);
        awake_.push_back(&body);
    }
}

void DynamicsWorld::NoteAwake(btRigidBody& body) {
    List(body);
}

void DynamicsWorld::Reserve(int bodies, int manifolds) {
    awake_.reserve(bodies);
    awakeDynamic_.reserve(bodies);
    aabbObjects_.reserve(bodies * 2);
    turning_.reserve(bodies);
    awakeManifolds_.reserve(manifolds);
    tracking_.Reserve(static_cast<size_t>(bodies) * 2);
}

bool DynamicsWorld::PrepareStep() {
    int kept = 0;
    for (int i = 0; i < awake_.size(); ++i) {
        btRigidBody* body = awake_[i];
        if (body->isActive()) {
            awake_[kept++] = body;
        } else {
            body->setUserIndex3(kUnlisted);
        }
    }
    awake_.resize(kept);
    awakeAtStart_ = kept;
    solved_ = false;
    return kept > 0;
}

bool DynamicsWorld::AwakeListComplete() const {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && body->getUserIndex3() != kListed) {
            return false;
        }
    }
    return true;
}

void DynamicsWorld::NumberMovers(int first) {
    for (int i = std::max(first, 0); i < m_nonStaticRigidBodies.size(); ++i) {
        static_cast<PinnableRigidBody*>(m_nonStaticRigidBodies[i])->SetWorldOrder(i);
    }
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    NumberMovers(m_nonStaticRigidBodies.size() - 1);
    if (!body->isStaticObject()) {
        body->setUserIndex3(kUnlisted);
        List(*body);
        tracking_.Track(*body);
    }
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NumberMovers(m_nonStaticRigidBodies.size() - 1);
    if (!body->isStaticObject()) {
        body->setUserIndex3(kUnlisted);
        List(*body);
        tracking_.Track(*body);
    }
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    if (body->getUserIndex3() == kListed) {
        // Keeps the order of the others, so the first awakeAtStart_ stay those of the step.
        int kept = 0;
        for (int i = 0; i < awake_.size(); ++i) {
            if (awake_[i] != body) {
                awake_[kept++] = awake_[i];
            } else if (i < awakeAtStart_) {
                --awakeAtStart_;
            }
        }
        awake_.resize(kept);
    }
    body->setUserIndex3(kNotInWorld);
    auto& pinnable = static_cast<PinnableRigidBody&>(*body);
    const int order = pinnable.WorldOrder();
    btDiscreteDynamicsWorld::removeRigidBody(body);
    pinnable.SetWorldOrder(-1);
    // Bullet fills the gap from the end of its list.
    if (order >= 0) {
        NumberMovers(order);
    }
    tracking_.Forget(*body);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (btRigidBody::upcast(object) == nullptr) {
        looseObjects_.push_back(object);
        tracking_.Track(*object);
    }
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    if (btRigidBody::upcast(object) == nullptr) {
        looseObjects_.remove(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
        tracking_.Forget(*object);
        return;
    }
    btDiscreteDynamicsWorld::removeCollisionObject(object);  // through removeRigidBody
}

void DynamicsWorld::AppendManifolds(int bodies,
                                    btAlignedObjectArray<btPersistentManifold*>& out) const {
    for (int i = 0; i < bodies && i < awake_.size(); ++i) {
        tracking_.ForEachManifold(
            *awake_[i], [&out](btPersistentManifold* manifold) { out.push_back(manifold); });
    }
}

void DynamicsWorld::CollectAwakeManifolds() {
    awakeManifolds_.resize(0);
    AppendManifolds(awake_.size(), awakeManifolds_);
    InDispatcherOrder(awakeManifolds_);
}

// Bullet's per-body loops, over the awake bodies only ------------------------------------------

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < awake_.size(); ++i) {
        btRigidBody* body = awake_[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
            body->saveKinematicState(timeStep);
        }
    }
}

void DynamicsWorld::applyGravity() {
    for (int i = 0; i < awake_.size(); ++i) {
        if (awake_[i]->isActive()) {
            awake_[i]->applyGravity();
        }
    }
}

void DynamicsWorld::clearForces() {
    // Forces are only ever added to bodies that are woken with them, so a sleeping body has
    // none to clear.
    for (int i = 0; i < awake_.size(); ++i) {
        awake_[i]->clearForces();
    }
}

void DynamicsWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // In the world's order, as Bullet does it: the broadphase tree, and so the order in which
    // pairs are found, depends on it.
    aabbObjects_.resize(0);
    for (int i = 0; i < awake_.size(); ++i) {
        if (awake_[i]->isActive()) {
            aabbObjects_.push_back(awake_[i]);
        }
    }
    for (int i = 0; i < looseObjects_.size(); ++i) {
        if (looseObjects_[i]->isActive()) {
            aabbObjects_.push_back(looseObjects_[i]);
        }
    }
    if (aabbObjects_.size() > 1) {
        btCollisionObject** first = &aabbObjects_[0];
        std::sort(first, first + aabbObjects_.size(),
                  [](const btCollisionObject* x, const btCollisionObject* y) {
                      return x->getWorldArrayIndex() < y->getWorldArrayIndex();
                  });
    }
    for (int i = 0; i < aabbObjects_.size(); ++i) {
        updateSingleAabb(aabbObjects_[i]);
    }
}

namespace {

/// Cannot turn and does not: its rotation stays as it is, and only its place moves. Bullet's
/// integration rebuilds the rotation from a quaternion every step all the same (a ball is in
/// every step), which changes nothing for a rotation that does not turn but costs most of it.
bool Unturning(const btRigidBody& body) {
    return body.getAngularFactor().isZero() && body.getAngularVelocity().isZero();
}

/// Where the body will be after the step: Bullet's translation, with the rotation kept.
btTransform Translated(const btRigidBody& body, btScalar timeStep) {
    const btTransform& now = body.getWorldTransform();
    return btTransform(now.getBasis(), now.getOrigin() + body.getLinearVelocity() * timeStep);
}

}  // namespace

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    turning_.resize(0);
    for (int i = 0; i < awake_.size(); ++i) {
        btRigidBody* body = awake_[i];
        if (body->isActive() && !body->isStaticOrKinematicObject() && Unturning(*body)) {
            body->setHitFraction(1.0f);
            body->proceedToTransform(Translated(*body, timeStep));
        } else {
            turning_.push_back(body);
        }
    }
    if (turning_.size() > 0) {
        integrateTransformsInternal(&turning_[0], turning_.size(), timeStep);
    }
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
    // Bullet's rules, for the bodies that can change: a sleeping body stays asleep.
    for (int i = 0; i < awake_.size(); ++i) {
        btRigidBody* body = awake_[i];
        body->updateDeactivation(timeStep);
        if (body->wantsSleeping()) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG) {
                    body->setActivationState(WANTS_DEACTIVATION);
                }
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < awake_.size(); ++i) {
        btRigidBody* body = awake_[i];
        // A sleeping body has no velocity: its predicted transform is where it is. The stock
        // version damps and integrates every body, which makes a resting board cost as much as
        // a moving one.
        if (!body->isActive() || body->isStaticOrKinematicObject()) {
            continue;
        }
        // Damping scales by a power of one minus it, which is one for no damping.
        if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) {
            body->applyDamping(timeStep);
        }
        if (Unturning(*body)) {
            body->getInterpolationWorldTransform() = Translated(*body, timeStep);
        } else {
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
}

bool DynamicsWorld::Moving(const btRigidBody& body) const {
    if (!body.isActive()) {
        return false;
    }
    const btScalar linear = body.getLinearSleepingThreshold();
    const btScalar angular = body.getAngularSleepingThreshold();
    return body.getLinearVelocity().length2() > linear * linear ||
           body.getAngularVelocity().length2() > angular * angular;
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    SpreadWakes();
    SleepRestingBodies();
    GatherSolverInput();
    GuardBounces(solverInfo.m_timeStep);
    MoveUntouchedBodies(solverInfo);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), solverManifolds_.size());
    if (solverBodies_.size() > 0 || solverManifolds_.size() > 0) {
        btTypedConstraint** constraints = m_constraints.size() > 0 ? &m_constraints[0] : nullptr;
        btCollisionObject** bodies = solverBodies_.size() > 0 ? &solverBodies_[0] : nullptr;
        btPersistentManifold** manifolds =
            solverManifolds_.size() > 0 ? &solverManifolds_[0] : nullptr;
        m_constraintSolver->solveGroup(bodies, solverBodies_.size(), manifolds,
                                       solverManifolds_.size(), constraints, m_constraints.size(),
                                       solverInfo, m_debugDrawer, m_dispatcher1);
    }
    HoldBounceSpeeds();
    for (int i = 0; i < pinned_.size(); ++i) {
        pinned_[i]->Unpin();
    }
    pinned_.resize(0);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void DynamicsWorld::SpreadWakes() {
    // A wake here does not spread further in the same walk: a body just woken is slow. Waking
    // twice is waking once, so a manifold of two awake bodies may be met twice.
    const int bodies = awake_.size();
    for (int i = 0; i < bodies; ++i) {
        tracking_.ForEachManifold(
            *awake_[i], [this](btPersistentManifold* manifold) { WakeAcross(*manifold); });
    }
}

void DynamicsWorld::WakeAcross(const btPersistentManifold& manifold) {
    if (manifold.getNumContacts() == 0) {
        return;
    }
    const btRigidBody* a = btRigidBody::upcast(manifold.getBody0());
    const btRigidBody* b = btRigidBody::upcast(manifold.getBody1());
    if (a == nullptr || b == nullptr || (!IsAwakeMover(*a) && !IsAwakeMover(*b)) ||
        !m_dispatcher1->needsResponse(a, b) || !Touches(manifold)) {
        return;
    }
    // The activation state doubles as this step's "stays awake" mark: a slow body that
    // touches a moving one is not put to sleep, a sleeping one is woken.
    for (const auto& [mover, other] : {std::pair{a, b}, std::pair{b, a}}) {
        if (!IsDynamic(*other) || !Moving(*mover)) {
            continue;
        }
        btRigidBody& touched = *const_cast<btRigidBody*>(other);
        if (IsAsleep(touched)) {
            touched.activate();
            List(touched);
        } else if (touched.getActivationState() == WANTS_DEACTIVATION) {
            touched.setActivationState(ACTIVE_TAG);
        }
    }
}

void DynamicsWorld::SleepRestingBodies() {
    for (int i = 0; i < awake_.size(); ++i) {
        btRigidBody& body = *awake_[i];
        if (body.getActivationState() != WANTS_DEACTIVATION) {
            continue;
        }
        if (Supported(body)) {
            body.setActivationState(ISLAND_SLEEPING);
        } else {
            // Slow but held by nothing: its support went while it waited out the delay, and
            // it has only begun to fall. It must fall, not sleep where it is; the delay starts
            // again once it lands.
            body.setActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
    }
}

bool DynamicsWorld::Supported(const btRigidBody& body) const {
    const btVector3 pull = body.getGravity() * body.getLinearFactor();
    if (pull.fuzzyZero()) {
        return true;  // nothing pulls it down: it may rest anywhere
    }
    // A touching point whose normal pushes the body against its pull holds it up; side
    // contacts alone (a tile between two others whose support went) do not.
    constexpr btScalar kLeastUpward = 0.1f;
    const btVector3 up = -pull.normalized();
    bool held = false;
    tracking_.ForEachManifold(body, [&](const btPersistentManifold* manifold) {
        if (held || !m_dispatcher1->needsResponse(manifold->getBody0(), manifold->getBody1())) {
            return;
        }
        // The normal points from body 1 towards body 0.
        const btScalar side = manifold->getBody0() == &body ? 1 : -1;
        const btScalar reach = manifold->getContactProcessingThreshold();
        for (int i = 0; i < manifold->getNumContacts() && !held; ++i) {
            const btManifoldPoint& point = manifold->getContactPoint(i);
            held = point.getDistance() <= reach &&
                   side * point.m_normalWorldOnB.dot(up) > kLeastUpward;
        }
    });
    return held;
}

void DynamicsWorld::GatherSolverInput() {
    solverBodies_.resize(0);
    solverManifolds_.resize(0);
    // In Bullet's order of bodies, as its own solve would get them: the solver's results
    // depend on it.
    ForEachAwakeDynamic([this](const btRigidBody& body) {
        solverBodies_.push_back(const_cast<btRigidBody*>(&body));
    });
    // The wakes just spread brought more bodies, and with them more manifolds.
    CollectAwakeManifolds();
    solved_ = true;
    const int count = awakeManifolds_.size();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = awakeManifolds_[i];
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (manifold->getNumContacts() == 0 || (!IsAwakeMover(*a) && !IsAwakeMover(*b)) ||
            !m_dispatcher1->needsResponse(a, b)) {
            continue;
        }
        PinSleepingSide(a);
        PinSleepingSide(b);
        CloseTouchingGaps(*manifold);
        solverManifolds_.push_back(manifold);
    }
}

void DynamicsWorld::CloseTouchingGaps(btPersistentManifold& manifold) {
    // The solver takes a touching point that is still apart as room to close during the step and
    // takes that room off the bounce: a ball that met a wall just short of it came back slower.
    // A touching point is a contact; the next narrowphase measures it again.
    const btScalar reach = manifold.getContactProcessingThreshold();
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        btManifoldPoint& point = manifold.getContactPoint(i);
        if (point.m_distance1 > 0 && point.m_distance1 <= reach) {
            point.m_distance1 = 0;
        }
    }
}

namespace {

/// Neither moving nor able to move during this solve: static, pinned, or kinematic at rest.
bool Still(const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (object.isStaticObject() || body == nullptr) {
        return true;
    }
    return object.isKinematicObject() && body->getLinearVelocity().isZero() &&
           body->getAngularVelocity().isZero();
}

}  // namespace

void DynamicsWorld::GuardBounces(btScalar timeStep) {
    // The solver meets each contact in turn, and a ball that strikes two surfaces at once (a
    // tile's corner beside a wall) can leave faster than it came. Off still things a bounce
    // never adds speed, so a body that only still things touched keeps at most its speed.
    guards_.resize(0);
    for (int i = 0; i < solverBodies_.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(solverBodies_[i]);
        if (body == nullptr) {
            continue;
        }
        const btVector3 expected =
            (body->getLinearVelocity() + body->getTotalForce() * body->getInvMass() * timeStep) *
            body->getLinearFactor();
        body->setUserIndex2(guards_.size());
        guards_.push_back({body, expected.length2(), false, false});
    }
    for (int i = 0; i < solverManifolds_.size(); ++i) {
        const btPersistentManifold& manifold = *solverManifolds_[i];
        MarkTouched(manifold.getBody0(), manifold.getBody1());
        MarkTouched(manifold.getBody1(), manifold.getBody0());
    }
}

void DynamicsWorld::MarkTouched(const btCollisionObject* self, const btCollisionObject* other) {
    const int guard = self->getUserIndex2();
    if (guard >= 0 && guard < guards_.size() && guards_[guard].body == self) {
        guards_[guard].touched = true;
        if (!Still(*other)) {
            guards_[guard].pushed = true;
        }
    }
}

void DynamicsWorld::MoveUntouchedBodies(const btContactSolverInfo& solverInfo) {
    // A ball in flight or a falling tile has no contact to solve, yet handing it to the solver
    // costs as much as a body that has: it is moved here by its forces alone, to the same bits.
    int kept = 0;
    for (int i = 0; i < guards_.size(); ++i) {
        BounceGuard& guard = guards_[i];
        if (guard.touched) {
            solverBodies_[kept++] = guard.body;
        } else {
            MoveFreely(*guard.body, solverInfo);
        }
    }
    solverBodies_.resize(kept);
}

void DynamicsWorld::MoveFreely(btRigidBody& body, const btContactSolverInfo& solverInfo) {
    // The solver's own arithmetic for a body with no contact, in its order, so that results do
    // not depend on whether the body went through it: the velocity it ends with is the velocity
    // it started with (plus the solver's zero change) plus this step's force and torque impulses.
    const btScalar dt = solverInfo.m_timeStep;
    const btVector3 zero(0, 0, 0);
    const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * dt;
    btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
    if (body.getInvMass() != 0) {
        const int flags = body.getFlags();
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) != 0) {
            const btVector3 force =
                body.computeGyroscopicForceExplicit(solverInfo.m_maxGyroscopicForce);
            torqueImpulse -= force * body.getInvInertiaTensorWorld() * dt;
        }
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) != 0) {
            torqueImpulse += body.computeGyroscopicImpulseImplicit_World(dt);
        }
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != 0) {
            torqueImpulse += body.computeGyroscopicImpulseImplicit_Body(dt);
        }
    }
    body.setLinearVelocity((body.getLinearVelocity() + zero) + forceImpulse);
    body.setAngularVelocity((body.getAngularVelocity() + zero) + torqueImpulse);
}

void DynamicsWorld::HoldBounceSpeeds() {
    constexpr btScalar kTolerance = 1.0e-4f;
    for (int i = 0; i < guards_.size(); ++i) {
        BounceGuard& guard = guards_[i];
        guard.body->setUserIndex2(-1);
        const btVector3 velocity = guard.body->getLinearVelocity();
        const btScalar speed2 = velocity.length2();
        if (!guard.pushed && speed2 > guard.speed2 * (1 + kTolerance) && speed2 > 0) {
            guard.body->setLinearVelocity(velocity * btSqrt(guard.speed2 / speed2));
        }
    }
    guards_.resize(0);
}

void DynamicsWorld::PinSleepingSide(const btCollisionObject* object) {
    if (!IsAsleep(*object) || !IsDynamic(*object) || btRigidBody::upcast(object) == nullptr) {
        return;
    }
    // Every rigid body in this world is pinnable (see the class comment).
    auto* body = static_cast<PinnableRigidBody*>(const_cast<btCollisionObject*>(object));
    if (!body->Pinned()) {
        body->Pin();
        pinned_.push_back(body);
    }
}

}  // namespace engine::physics::detail
