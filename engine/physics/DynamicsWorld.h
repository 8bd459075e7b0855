#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine::physics::detail {

/// Bullet's world, minus its per-step work on sleeping bodies: the stock motion prediction damps
/// and integrates every dynamic body, asleep or not, which makes a resting board cost as much
/// as a moving one.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            // A sleeping body has no velocity: its predicted transform is where it is.
            if (body->isActive() && !body->isStaticOrKinematicObject()) {
                body->applyDamping(timeStep);
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            }
        }
    }
};

}  // namespace engine::physics::detail
