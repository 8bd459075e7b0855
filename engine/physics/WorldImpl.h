#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/BoxBoxContact.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/physics/TouchSet.h"

namespace engine::physics::detail {

/// Two colliders this close (or overlapping) touch. The solver ignores contact points farther
/// apart than this, so that a bounce always comes with a touch and a fast ball is never slowed
/// by a contact it has not reached yet.
inline constexpr float kTouchDistance = 0.005f;

struct Body;

/// What the user pointer of every Bullet collision object of ours points to.
struct ColliderTag {
    Body* owner = nullptr;
    uint32_t shapeIndex = 0;  ///< triggers: index into Body::shapes; unused for the solid part
    bool trigger = false;
};

inline const ColliderTag* TagOf(const btCollisionObject* object) {
    return object == nullptr ? nullptr : static_cast<const ColliderTag*>(object->getUserPointer());
}

/// A trigger collider lives in its own collision object, because Bullet's "no contact
/// response" is a property of a whole object and the body's solid part must keep responding.
struct TriggerCollider {
    ColliderTag tag;
    ScaledCollider collider;
    std::unique_ptr<btCollisionObject> object;
};

struct Body {
    uint32_t index = 0;
    uint32_t generation = 0;
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1.0f;
    int layer = 0;
    uint64_t user = 0;
    uint64_t group = 0;
    bool canSleep = true;
    bool listensToTouches = true;
    /// Static, or asleep when the current step began: Bullet's narrowphase skips pairs of two
    /// frozen bodies, so their touching state carries over unchanged.
    bool frozen = true;
    /// Started asleep and has not run a step awake yet: the touches it finds in its first awake
    /// step with others like it (or static ones) were there all along and are not new.
    bool touchesUnknown = false;
    glm::vec3 scale{1.0f};
    /// The touching pairs this body is part of, kept for bodies that can move (a static one is
    /// never awake, and a floor would gather a pair per tile).
    std::vector<uint64_t> touchKeys;
    std::vector<ShapeDef> shapes;
    std::vector<uint32_t> solidIndices;  ///< compound child i is shapes[solidIndices[i]]
    SolidShape solid;
    std::unique_ptr<PinnableRigidBody> rigid;
    std::vector<std::unique_ptr<TriggerCollider>> triggers;
    ColliderTag tag;

    BodyId Id() const { return {index, generation}; }
    bool HasSolid() const { return !solidIndices.empty(); }
    /// The ShapeDef index of the solid collider a contact point names (Bullet's child index).
    uint32_t SolidShapeIndex(int childIndex) const {
        const bool valid = childIndex >= 0 && static_cast<size_t>(childIndex) < solidIndices.size();
        return solidIndices[valid ? static_cast<size_t>(childIndex) : 0];
    }
};

/// The index in Body::shapes of the collider a Bullet result names on one side: a trigger object
/// is one collider, a solid part names its compound child.
inline uint32_t ShapeIndexOf(const ColliderTag& tag, int childIndex) {
    return tag.trigger ? tag.shapeIndex : tag.owner->SolidShapeIndex(childIndex);
}

class LayerMatrix {
  public:
    LayerMatrix() { rows_.fill(kAllLayers); }
    bool Collide(int a, int b) const { return (rows_[Row(a)] >> Row(b) & 1u) != 0; }
    void Set(int a, int b, bool collide) {
        SetBit(rows_[Row(a)], Row(b), collide);
        SetBit(rows_[Row(b)], Row(a), collide);
    }
    static int Clamp(int layer) {
        return layer < 0 ? 0 : (layer >= kLayerCount ? kLayerCount - 1 : layer);
    }

  private:
    static size_t Row(int layer) { return static_cast<size_t>(Clamp(layer)); }
    static void SetBit(uint32_t& row, size_t bit, bool on) {
        row = on ? (row | (1u << bit)) : (row & ~(1u << bit));
    }
    std::array<uint32_t, kLayerCount> rows_{};
};

/// Decides which collider pairs the broadphase keeps at all: never two parts of one body or group,
/// only layers that collide, solids only when one side is dynamic, triggers when one side can
/// move and, unless one side is dynamic, one side listens.
class PairFilter final : public btOverlapFilterCallback {
  public:
    explicit PairFilter(const LayerMatrix& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;

  private:
    const LayerMatrix& layers_;
};

struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<Body> body;
};

/// A manifold that touched this step, keyed by its body pair.
struct TouchingManifold {
    uint64_t pairKey = 0;
    const btPersistentManifold* manifold = nullptr;
};

class WorldImpl {
  public:
    WorldImpl(glm::vec3 gravity, const WorldSettings& settings);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    Body* Find(BodyId id) const;
    Body* AtSlot(uint32_t index) const { return slots_[index].body.get(); }
    BodyId Create(const BodyDef& def, std::span<const ShapeDef> shapes);
    void Destroy(Body& body);

    void ChangeKind(Body& body, BodyKind kind);
    void ChangeMass(Body& body, float mass);
    void ChangeLayer(Body& body, int layer);
    void Teleport(Body& body, const btTransform& transform);
    /// Dynamic bodies only: a kinematic body's velocity is its motion.
    void SetVelocity(Body& body, const btVector3& linear, const btVector3& angular);

    void AddToWorld(Body& body);
    void RemoveFromWorld(Body& body);
    /// Applies the body's kind to its Bullet flags and mass; zeroes velocities when asked.
    void ApplyKind(Body& body, bool resetVelocity);
    void Rescale(Body& body, glm::vec3 scale);
    /// Re-inserts the body so that the broadphase asks the pair filter again.
    void Refilter(Body& body);
    void RefilterLayers(int a, int b);
    void Wake(Body& body);
    /// Wakes the bodies whose bounds touch this one: they may be resting on it.
    void WakeNeighbours(const Body& body);
    void PlaceTriggers(Body& body);

    void Step(float dt);

    btDiscreteDynamicsWorld& World() { return world_; }
    const btDiscreteDynamicsWorld& World() const { return world_; }
    const WorldSettings& Settings() const { return settings_; }
    LayerMatrix& Layers() { return layers_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    size_t BodyCount() const { return bodyCount_; }
    size_t AwakeCount() const;

    const std::vector<ContactEvent>& Contacts() const { return contacts_; }
    const std::vector<TriggerEvent>& Triggers() const { return triggerEvents_; }
    const std::vector<MovedBody>& Moved() const { return moved_; }

  private:
    uint32_t AllocateSlot();
    void BuildTriggers(Body& body);
    void ReserveForBodies();
    void SyncAwakeTriggers();
    void RecordTouch(const btPersistentManifold& manifold);
    void MarkFrozenBodies();
    void CollectTouches();
    void WakeOnLostTouch();
    void CollectTriggerOverlaps(const btPersistentManifold& manifold);
    void ReportNewContacts();
    void ReportTriggerChanges();
    ContactEvent MakeContact(size_t first, size_t end) const;
    TriggerEvent MakeTriggerEvent(uint64_t key, bool enter) const;
    void ForgetTouches(uint32_t slotIndex);
    /// Passes the step's started and ended pairs to the bodies' own lists.
    void NoteTouchChanges();
    /// A body that became able to move learns the pairs it is part of; one that became static
    /// forgets them.
    void RelistTouches(Body& body);
    bool AlreadyTouching(uint64_t key, bool wasTouching) const;
    void LearnTouches();
    void CollectMoved();

    struct AllocatorFirst {
        AllocatorFirst() { InstallBulletAllocator(); }
    };
    // Before any member that makes Bullet objects.
    AllocatorFirst allocator_;
    WorldSettings settings_;
    LayerMatrix layers_;
    PairFilter filter_{layers_};
    btDefaultCollisionConfiguration configuration_;
    // Ball against tile is the pair the game tests most; the default configuration leaves it to
    // the general convex test, which is several times slower.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere_;
    // Tiles resting on tiles are most of the box pairs: their contacts are refreshed, not
    // measured again, while they stay put.
    BoxContactReuse boxReuse_;
    BoxBoxContact::CreateFunc boxBox_{boxReuse_};
    TrackingDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    ReservingSolver solver_;
    DynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> triggerBodies_;  ///< slots of the bodies that carry triggers
    size_t bodyCount_ = 0;
    size_t reservedBodies_ = 0;

    TouchSet solidTouches_;
    TouchSet triggerTouches_;
    std::vector<TouchingManifold> touching_;
    std::vector<uint64_t> measured_;  ///< touching pairs this step looked at
    std::vector<uint32_t> learning_;  ///< slots of bodies with unknown touches that ran awake
    std::vector<uint32_t> unfrozen_;  ///< slots of the bodies awake when the last step began
    btAlignedObjectArray<btPersistentManifold*> stepManifolds_;
    std::vector<ContactEvent> contacts_;
    std::vector<TriggerEvent> triggerEvents_;
    std::vector<MovedBody> moved_;
};

}  // namespace engine::physics::detail
