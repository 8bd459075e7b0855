#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <vector>

#include "engine/physics/SolverRows.h"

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
    /// Where the body stands in Bullet's list of bodies that can move.
    int WorldOrder() const { return worldOrder_; }
    void SetWorldOrder(int order) { worldOrder_ = order; }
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
    int worldOrder_ = -1;
    btScalar mass_ = 0;
    btVector3 localInertia_{0, 0, 0};
};

/// Bullet's solver with its working arrays sized up front, so that more contacts than ever
/// before (a board waking wider) do not grow them during play, and with packed-vector rows
/// that give the same results in fewer instructions (see SolverRows).
class ReservingSolver final : public btSequentialImpulseConstraintSolver {
  public:
    ReservingSolver() : rows_(PackedSolverRows()) {}

    void Reserve(int bodies, int contactPoints) {
        m_tmpSolverBodyPool.reserve(bodies + 1);
        m_tmpSolverContactConstraintPool.reserve(contactPoints);
        m_tmpSolverContactFrictionConstraintPool.reserve(contactPoints * 2);
        m_orderTmpConstraintPool.reserve(contactPoints);
        m_orderFrictionConstraintPool.reserve(contactPoints * 2);
    }

  protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;

  private:
    SolverRows rows_;
};

/// Bullet's dispatcher, keeping for every collision object the manifolds and broadphase pairs it
/// is part of, so that a step reads the contacts of what moves without walking those of a
/// resting board. It also walks the broadphase pairs itself: only a pair with an awake side
/// needs a narrowphase, so the walk visits the pairs of the awake objects alone, in the pair
/// cache's order (the order in which manifolds are made, which results depend on).
class TrackingDispatcher final : public btCollisionDispatcher {
  public:
    explicit TrackingDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration), pairNotes_(*this) {}

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                   const btDispatcherInfo& dispatchInfo,
                                   btDispatcher* dispatcher) override;

    /// Calls `visit` with every manifold `object` is part of.
    template <class Visit>
    void ForEachManifold(const btCollisionObject& object, Visit&& visit) const {
        const int list = object.getUserIndex();
        if (list < 0 || list >= static_cast<int>(lists_.size())) {
            return;
        }
        for (btPersistentManifold* manifold : lists_[static_cast<size_t>(list)].manifolds) {
            visit(manifold);
        }
    }
    /// The pair cache's notes of pairs made and dropped: install it as the cache's internal
    /// ghost pair callback before any object enters the world.
    btOverlappingPairCallback* PairNotes() { return &pairNotes_; }
    /// Where the awake objects are listed; without these the walk visits every pair. Only
    /// objects in these lists can be awake: static objects never wake.
    void WatchAwake(const btAlignedObjectArray<btRigidBody*>& bodies,
                    const btAlignedObjectArray<btCollisionObject*>& others) {
        awakeBodies_ = &bodies;
        otherObjects_ = &others;
    }
    /// Gives an object entering the world its list (static objects keep none).
    void Track(btCollisionObject& object);
    /// The object left the world (its manifolds went with it): its list is free for another.
    void Forget(btCollisionObject& object);
    /// Room for the lists of this many objects, made when bodies are made.
    void Reserve(size_t objects);
    static constexpr size_t kManifoldsPerObject = 32;
    static constexpr size_t kPairsPerObject = 32;

  private:
    /// A broadphase pair seen from one side: the other side, and where the pair sat in the pair
    /// cache when last looked up (removals move pairs, so it is checked before use).
    struct Partner {
        btBroadphaseProxy* other;
        int index;
    };
    struct Lists {
        std::vector<btPersistentManifold*> manifolds;
        std::vector<Partner> partners;
    };
    class PairNotesCallback final : public btOverlappingPairCallback {
      public:
        explicit PairNotesCallback(TrackingDispatcher& owner) : owner_(owner) {}
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                             btBroadphaseProxy* proxy1) override;
        void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                    btDispatcher* dispatcher) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                   btDispatcher* dispatcher) override;

      private:
        TrackingDispatcher& owner_;
    };

    void Note(const btCollisionObject* object, btPersistentManifold* manifold);
    void Drop(const btCollisionObject* object, btPersistentManifold* manifold);
    Lists* ListsOf(const btCollisionObject& object);
    void NotePartner(btBroadphaseProxy* self, btBroadphaseProxy* other);
    void DropPartner(btBroadphaseProxy* self, const btBroadphaseProxy* other);
    /// Appends the pair cache indices of the pairs of `object`, if it is awake.
    void CollectAwakePairs(btCollisionObject& object, btOverlappingPairCache& pairCache,
                           btBroadphasePairArray& pairs);

    // Indexed by the object's user index; freed lists keep their room for the next object.
    std::vector<Lists> lists_;
    std::vector<int> freeLists_;
    PairNotesCallback pairNotes_;
    const btAlignedObjectArray<btRigidBody*>* awakeBodies_ = nullptr;
    const btAlignedObjectArray<btCollisionObject*>* otherObjects_ = nullptr;
    std::vector<int> pairIndices_;
};

/// Sorts manifolds into the dispatcher's order and drops repeats (a manifold of two awake
/// bodies is listed by both).
void InDispatcherOrder(btAlignedObjectArray<btPersistentManifold*>& manifolds);

/// Bullet's world with per-body sleep in place of its island sleep.
///
/// Bullet joins every chain of overlapping bodies into one island that sleeps and wakes as a
/// whole, and a stacked board is one chain: each hit would keep all of it awake. Here a body
/// sleeps once it has been slow for the sleep delay and touches nothing that moves; a moving
/// body wakes the sleeping bodies it touches, so a wake spreads only as far as motion does. A
/// sleeping body touched by a slow one is pinned for that solve. A push therefore travels one body
/// further along a chain of touching bodies per step, rather than through all of it at once.
/// Every rigid body added must be a PinnableRigidBody.
///
/// The world keeps a list of the bodies that are awake, and every per-body loop of a step (its
/// own and Bullet's) walks that list, so a step costs what moves. A body joins the list when
/// it is woken (WakeUp, or a touch from a moving body) and leaves it at the start of the step
/// after it fell asleep.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    DynamicsWorld(TrackingDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
          tracking_(*dispatcher) {
        tracking_.WatchAwake(awake_, looseObjects_);
    }

    /// Room for this many bodies and manifolds in a step's lists, so that a board waking wider
    /// than ever before does not grow them during play.
    void Reserve(int bodies, int manifolds);
    /// Drops the bodies that fell asleep from the awake list; false when none is left, and a
    /// step would change nothing.
    bool PrepareStep();
    /// Every body that was woken must be passed here, or it would not move.
    void NoteAwake(btRigidBody& body);
    /// Calls `visit` with every awake body that the world moves (not kinematic, not static), in
    /// the order Bullet keeps its bodies in. Results depend on that order (the objects are
    /// moved in it): the awake bodies are put in it rather than every body walked.
    template <class Visit>
    void ForEachAwakeDynamic(Visit&& visit) {
        awakeDynamic_.resize(0);
        for (int i = 0; i < awake_.size(); ++i) {
            btRigidBody* body = awake_[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) {
                awakeDynamic_.push_back(static_cast<PinnableRigidBody*>(body));
            }
        }
        if (awakeDynamic_.size() > 1) {
            PinnableRigidBody** first = &awakeDynamic_[0];
            std::sort(first, first + awakeDynamic_.size(),
                      [](const PinnableRigidBody* x, const PinnableRigidBody* y) {
                          return x->WorldOrder() < y->WorldOrder();
                      });
        }
        for (int i = 0; i < awakeDynamic_.size(); ++i) {
            visit(static_cast<const btRigidBody&>(*awakeDynamic_[i]));
        }
    }
    /// The bodies awake when this step began (a step may wake more): these are the ones whose
    /// touches a step measures.
    int AwakeAtStepStart() const { return awakeAtStart_; }
    btRigidBody* AwakeBody(int i) const { return awake_[i]; }
    /// Appends the manifolds of the bodies awake when the step began.
    void ManifoldsAwakeAtStart(btAlignedObjectArray<btPersistentManifold*>& out) const {
        AppendManifolds(awakeAtStart_, out);
    }
    /// The manifolds the last solve looked at (those of every body awake in it, in the
    /// dispatcher's order), or null when no solve ran since the step began.
    const btAlignedObjectArray<btPersistentManifold*>* SolvedManifolds() const {
        return solved_ ? &awakeManifolds_ : nullptr;
    }
    /// True when no awake body is missing from the list (for tests).
    bool AwakeListComplete() const;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;

    void applyGravity() override;
    void clearForces() override;
    void synchronizeMotionStates() override {}  // no body has a motion state
    void updateAabbs() override;

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    /// Islands are not used: sleep is decided per body in solveConstraints.
    void calculateSimulationIslands() override {}
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void integrateTransforms(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    /// Continuous collision is off for every body, so there are no predictive contacts.
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

  private:
    // A body's user index 3 says where it stands with the awake list.
    static constexpr int kNotInWorld = -1;
    static constexpr int kUnlisted = 0;
    static constexpr int kListed = 1;

    void List(btRigidBody& body);
    /// Renumbers the bodies from `first` on in Bullet's list of bodies that can move.
    void NumberMovers(int first);
    void WakeAcross(const btPersistentManifold& manifold);
    void AppendManifolds(int bodies, btAlignedObjectArray<btPersistentManifold*>& out) const;
    /// The manifolds with an awake side, once each, in the dispatcher's order (the order in
    /// which the solver must meet them for results to repeat).
    void CollectAwakeManifolds();

    bool Moving(const btRigidBody& body) const;
    void SpreadWakes();
    void SleepRestingBodies();
    /// Something the body touches holds it up against its gravity (or nothing pulls it).
    bool Supported(const btRigidBody& body) const;
    void GatherSolverInput();
    void PinSleepingSide(const btCollisionObject* object);
    static void CloseTouchingGaps(btPersistentManifold& manifold);
    void GuardBounces(btScalar timeStep);
    void MarkTouched(const btCollisionObject* self, const btCollisionObject* other);
    /// Takes the bodies no contact of this solve touches out of it, and moves them itself.
    void MoveUntouchedBodies(const btContactSolverInfo& solverInfo);
    static void MoveFreely(btRigidBody& body, const btContactSolverInfo& solverInfo);
    void HoldBounceSpeeds();

    /// A body in this step's solve and the speed it may leave with if only still things touch it.
    struct BounceGuard {
        btRigidBody* body;
        btScalar speed2;
        bool pushed;   ///< by something that moves
        bool touched;  ///< by anything: the body has a contact to solve
    };
    btAlignedObjectArray<BounceGuard> guards_;

    TrackingDispatcher& tracking_;
    btAlignedObjectArray<btRigidBody*> awake_;
    btAlignedObjectArray<PinnableRigidBody*> awakeDynamic_;
    int awakeAtStart_ = 0;
    bool solved_ = false;
    btAlignedObjectArray<btCollisionObject*> looseObjects_;  ///< not rigid bodies (triggers)
    btAlignedObjectArray<btCollisionObject*> aabbObjects_;
    btAlignedObjectArray<btRigidBody*> turning_;  ///< a step's bodies Bullet integrates
    btAlignedObjectArray<btPersistentManifold*> awakeManifolds_;
    btAlignedObjectArray<btCollisionObject*> solverBodies_;
    btAlignedObjectArray<btPersistentManifold*> solverManifolds_;
    btAlignedObjectArray<PinnableRigidBody*> pinned_;
};

}  // namespace engine::physics::detail
