#include "engine/physics/DynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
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

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // A sleeping body has no velocity: its predicted transform is where it is. The stock
        // version damps and integrates every body, which makes a resting board cost as much as
        // a moving one.
        if (body->isActive() && !body->isStaticOrKinematicObject()) {
            body->applyDamping(timeStep);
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
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& manifold = *m_dispatcher1->getManifoldByIndexInternal(i);
        if (manifold.getNumContacts() == 0) {
            continue;
        }
        const btRigidBody* a = btRigidBody::upcast(manifold.getBody0());
        const btRigidBody* b = btRigidBody::upcast(manifold.getBody1());
        if (a == nullptr || b == nullptr || (!IsAwakeMover(*a) && !IsAwakeMover(*b)) ||
            !m_dispatcher1->needsResponse(a, b) || !Touches(manifold)) {
            continue;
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
            } else if (touched.getActivationState() == WANTS_DEACTIVATION) {
                touched.setActivationState(ACTIVE_TAG);
            }
        }
    }
}

void DynamicsWorld::SleepRestingBodies() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.getActivationState() == WANTS_DEACTIVATION) {
            body.setActivationState(ISLAND_SLEEPING);
        }
    }
}

void DynamicsWorld::GatherSolverInput() {
    solverBodies_.resize(0);
    solverManifolds_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && IsDynamic(*body)) {
            solverBodies_.push_back(body);
        }
    }
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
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
        guards_.push_back({body, expected.length2(), false});
    }
    for (int i = 0; i < solverManifolds_.size(); ++i) {
        const btPersistentManifold& manifold = *solverManifolds_[i];
        MarkPushed(manifold.getBody0(), manifold.getBody1());
        MarkPushed(manifold.getBody1(), manifold.getBody0());
    }
}

void DynamicsWorld::MarkPushed(const btCollisionObject* self, const btCollisionObject* other) {
    const int guard = self->getUserIndex2();
    if (guard >= 0 && guard < guards_.size() && guards_[guard].body == self && !Still(*other)) {
        guards_[guard].pushed = true;
    }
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
