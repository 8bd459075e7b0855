#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine::physics::detail {

/// A rigid body the world can hold still for one solve: a sleeping body that an awake one rests
/// on or pushes against then acts as fixed ground, so the awake body needs no company.
class PinnableRigidBody final : public btRigidBody {
  public:
    using btRigidBody::btRigidBody;

    /// Use in place of setMassProps, so that unpinning can give the mass back exactly.
    void SetMass(btScalar mass, const btVector3& localInertia) {
        mass_ = mass;
        localInertia_ = localInertia;
        setMassProps(mass, localInertia);
    }
    bool Pinned() const { return pinned_; }
    /// The solver treats a massless static object as fixed: it neither reads nor writes its
    /// velocity.
    void Pin() {
        pinned_ = true;
        setMassProps(0, btVector3(0, 0, 0));  // also marks it static
    }
    void Unpin() {
        pinned_ = false;
        setMassProps(mass_, localInertia_);
    }

  private:
    bool pinned_ = false;
    btScalar mass_ = 0;
    btVector3 localInertia_{0, 0, 0};
};

/// Bullet's solver with its working arrays sized up front, so that more contacts than ever
/// before (a board waking wider) do not grow them during play.
class ReservingSolver final : public btSequentialImpulseConstraintSolver {
  public:
    void Reserve(int bodies, int contactPoints) {
        m_tmpSolverBodyPool.reserve(bodies + 1);
        m_tmpSolverContactConstraintPool.reserve(contactPoints);
        m_tmpSolverContactFrictionConstraintPool.reserve(contactPoints * 2);
        m_orderTmpConstraintPool.reserve(contactPoints);
        m_orderFrictionConstraintPool.reserve(contactPoints * 2);
    }
};

/// Bullet's world with per-body sleep in place of its island sleep.
///
/// Bullet joins every chain of overlapping bodies into one island that sleeps and wakes as a
/// whole, and a stacked board is one chain: each hit would keep all of it awake. Here a body
/// sleeps once it has been slow for the sleep delay and touches nothing that moves; a moving
/// body wakes the sleeping bodies it touches, so a wake spreads only as far as motion does. A
/// sleeping body touched by a slow one is pinned for that solve. A push therefore travels one body
/// further along a chain of touching bodies per step, rather than through all of it at once.
/// Every rigid body added must be a PinnableRigidBody.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Whether any body that can move is awake: when none is, a step changes nothing.
    bool AnyAwake() const {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (m_nonStaticRigidBodies[i]->isActive()) {
                return true;
            }
        }
        return false;
    }

    /// Calls `visit` with every awake body that the world moves (not kinematic, not static).
    template <class Visit>
    void ForEachAwakeDynamic(Visit&& visit) const {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            const btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) {
                visit(*body);
            }
        }
    }

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    /// Islands are not used: sleep is decided per body in solveConstraints.
    void calculateSimulationIslands() override {}
    void solveConstraints(btContactSolverInfo& solverInfo) override;

  private:
    bool Moving(const btRigidBody& body) const;
    void SpreadWakes();
    void SleepRestingBodies();
    void GatherSolverInput();
    void PinSleepingSide(const btCollisionObject* object);
    static void CloseTouchingGaps(btPersistentManifold& manifold);
    void GuardBounces(btScalar timeStep);
    void MarkPushed(const btCollisionObject* self, const btCollisionObject* other);
    void HoldBounceSpeeds();

    /// A body in this step's solve and the speed it may leave with if only still things touch it.
    struct BounceGuard {
        btRigidBody* body;
        btScalar speed2;
        bool pushed;
    };
    btAlignedObjectArray<BounceGuard> guards_;

    btAlignedObjectArray<btCollisionObject*> solverBodies_;
    btAlignedObjectArray<btPersistentManifold*> solverManifolds_;
    btAlignedObjectArray<PinnableRigidBody*> pinned_;
};

}  // namespace engine::physics::detail
