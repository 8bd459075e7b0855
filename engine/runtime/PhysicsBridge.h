#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct PhysicsHit {
    Collider* collider = nullptr;
    Object* object = nullptr;  ///< the collider's own object
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

/// Glues the physics world to scene objects: builds a body for every object with a rigid body
/// (with the colliders of its subtree) and a static body for colliders without one, keeps
/// transforms in step both ways, and hands the contacts and trigger events of each step to the
/// behaviours of both sides once the step is over.
class PhysicsBridge final : public PhysicsBackend {
  public:
    PhysicsBridge(World& world, Log& log);
    ~PhysicsBridge() override;

    physics::PhysicsWorld& Raw() { return physics_; }

    /// Picks up new and removed bodies and objects that moved since the last step.
    void Sync();
    void Step(float dt);
    /// Contact and trigger handlers of the last step.
    void DispatchEvents();

    void SetLayersCollide(int a, int b, bool collide) { physics_.SetLayersCollide(a, b, collide); }
    void OverlapSphere(Vec3 centre, float radius, bool includeTriggers,
                       std::vector<PhysicsHit>& out);
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool includeTriggers,
                    std::vector<PhysicsHit>& out);
    void SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                       bool includeTriggers, std::vector<PhysicsHit>& out);
    size_t BodyCount() const { return bodies_.size(); }
    size_t AwakeCount() const { return physics_.AwakeCount(); }

    // PhysicsBackend
    Vec3 Velocity(const RigidBody& rb) const override;
    void SetVelocity(RigidBody& rb, const Vec3& v) override;
    void SetAngularVelocity(RigidBody& rb, const Vec3& w) override;
    void SetKinematic(RigidBody& rb, bool kinematic) override;
    void SetMass(RigidBody& rb, float mass) override;
    void AddForce(RigidBody& rb, const Vec3& f) override;
    void AddTorque(RigidBody& rb, const Vec3& t) override;
    void Teleport(RigidBody& rb, const Vec3& position) override;
    bool IsSleeping(const RigidBody& rb) const override;
    void WakeUp(RigidBody& rb) override;
    void Remove(RigidBody& rb) override;

  private:
    void CollectGoneBodies(std::vector<uint64_t>& out) const;
    struct ColliderEntry {
        ObjectId object;
        Collider* collider;
        ObjectId owner;
    };
    struct BodyRecord {
        ObjectId owner;
        RigidBody* body = nullptr;  ///< null for a static body
        physics::BodyId id;
        std::vector<uint64_t> colliders;
        uint64_t version = 0;
        Vec3 scale{1.0f};      ///< the scale the shapes were built at
        Vec3 lastScale{1.0f};  ///< the scale last passed on
        int layer = 0;
    };

    /// The record of the body `owner` owns, or null: the per-step paths look records up by
    /// object slot rather than by hashing.
    BodyRecord* RecordOf(ObjectId owner) const {
        if (owner.index >= bySlot_.size()) {
            return nullptr;
        }
        BodyRecord* rec = bySlot_[owner.index];
        return rec != nullptr && rec->owner == owner ? rec : nullptr;
    }
    void Build(Object& owner);
    /// Whether a behaviour would hear the body's contacts and trigger reports.
    bool Heard(const BodyRecord& rec) const;
    /// Passes an object's new place, scale or layer to its body, if it has one and it changed.
    void FollowObject(Object& o);
    void DestroyRecord(uint64_t ownerKey);
    Object* OwnerFor(Object& object) const;
    static uint64_t AssemblyOf(Object& owner);
    const ColliderEntry* ColliderOf(uint64_t shapeUser) const;
    void Deliver(Object& owner, Collider* self, const Collision& collision);
    void DeliverTrigger(Object& owner, Collider* self, const TriggerContact& contact, bool enter);
    void ToHits(const std::vector<physics::QueryHit>& raw, std::vector<PhysicsHit>& out);
    physics::BodyId IdOf(const RigidBody& rb) const {
        return physics::BodyId{static_cast<uint32_t>(rb.Handle() & 0xffffffffu),
                               static_cast<uint32_t>(rb.Handle() >> 32)};
    }

    World& world_;
    Log& log_;
    physics::PhysicsWorld physics_;
    std::unordered_map<uint64_t, BodyRecord> bodies_;  // by owner ObjectId
    std::vector<BodyRecord*> bySlot_;  ///< into bodies_ (whose entries never move), by owner slot
    uint64_t removedSeen_ = 0;  ///< objects removed from the world when bodies were last checked
    std::unordered_map<uint64_t, ColliderEntry> colliders_;
    uint64_t nextColliderId_ = 1;
    std::vector<ObjectId> changed_;
    std::vector<ObjectId> scratchChanged_;
    std::vector<uint64_t> scratchKeys_;
    std::vector<ObjectId> scratchMoved_;
    std::vector<Object*> scratchSubtree_;
    std::vector<ContactPoint> pointsA_, pointsB_;
    std::vector<Behaviour*> receivers_;
    std::vector<physics::QueryHit> rawHits_;
    Object::PoseCache poseCache_;
};

}  // namespace engine
