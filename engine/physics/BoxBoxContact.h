#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

class btPersistentManifold;

namespace engine::physics::detail {

/// How far two touching boxes may move against each other before their contact is measured
/// again. Bullet's persistent manifold re-reads the depth of every kept point each step; what
/// it cannot see is a new corner or edge coming into touch, and within these bounds none can by
/// more than a small part of the touch distance.
struct BoxContactReuse {
    btScalar maxShift = 1.0e-3f;  ///< units, between the centres, in the first box's frame
    btScalar maxTurn = 1.0e-3f;   ///< radians
};

/// Box against box, as Bullet's own box-box test, except that a touching pair whose boxes have
/// kept their places relative to each other since they were last measured only refreshes its
/// contact points. A tile resting on another, or a stack settling as one, then costs a refresh
/// instead of a full test; the first touch and anything that moves is measured in full.
class BoxBoxContact final : public btActivatingCollisionAlgorithm {
  public:
    BoxBoxContact(const btCollisionAlgorithmConstructionInfo& info,
                  const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                  const BoxContactReuse& reuse);
    ~BoxBoxContact() override;
    BoxBoxContact(const BoxBoxContact&) = delete;
    BoxBoxContact& operator=(const BoxBoxContact&) = delete;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // continuous collision is off in this world
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// Makes the algorithm for box pairs; `reuse` must outlive the world.
    class CreateFunc final : public btCollisionAlgorithmCreateFunc {
      public:
        explicit CreateFunc(const BoxContactReuse& reuse) : reuse_(reuse) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;

      private:
        const BoxContactReuse& reuse_;
    };

  private:
    bool KeptTheirPlaces(const btTransform& relative, const btMatrix3x3& turnOfA) const;

    const BoxContactReuse& reuse_;
    btPersistentManifold* manifold_ = nullptr;
    /// The second box in the first one's frame at the last full test, and the first box's
    /// rotation then.
    btTransform measuredAt_ = btTransform::getIdentity();
    btMatrix3x3 turnOfA_ = btMatrix3x3::getIdentity();
};

}  // namespace engine::physics::detail
