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
        solverManifolds_.push_back(manifold);
    }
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
