#pragma once

#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RigidBody;
class Collider;
class Object;
class BehaviourRegistry;

// Contact events. A handler gets one by reference, valid for that call only: events cannot be
// copied, so they cannot be kept. What a handler may keep is the weak handle to the other
// object (`other`, `otherObject`), which reads as gone once that object has been removed, and
// the contact points, which are plain values. The colliders and body an event names are
// reached through the other object, so they are null once it is gone.

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  ///< from this side towards the other
};

/// A new solid contact, seen from one side. Velocities read during the callback are the ones
/// after the bounce.
class Collision {
  public:
    Collision(ObjectRef otherSide, ObjectRef otherColliderObject, Collider* otherCollider,
              std::span<const ContactPoint> points)
        : other(otherSide),
          otherColliderObject_(otherColliderObject),
          otherCollider_(otherCollider),
          points_(points) {}
    Collision(const Collision&) = delete;
    Collision& operator=(const Collision&) = delete;

    /// The object carrying the other rigid body, else the other collider's own object.
    const ObjectRef other;

    Object* Other() const { return other.Get(); }
    /// The other side's rigid body, or null (none, or its object is gone).
    RigidBody* OtherBody() const;
    /// The other side's collider that touched, or null once its object is gone.
    Collider* OtherCollider() const { return otherColliderObject_ ? otherCollider_ : nullptr; }
    std::span<const ContactPoint> Points() const { return points_; }

  private:
    ObjectRef otherColliderObject_;
    Collider* otherCollider_;
    std::span<const ContactPoint> points_;
};

/// A trigger volume and another collider began or stopped overlapping, seen from one side.
class TriggerContact {
  public:
    TriggerContact(Collider* self, ObjectRef otherSide, Collider* otherCollider)
        : otherObject(otherSide), self_(self), otherCollider_(otherCollider) {}
    TriggerContact(const TriggerContact&) = delete;
    TriggerContact& operator=(const TriggerContact&) = delete;

    /// The other collider's own object.
    const ObjectRef otherObject;

    Object* OtherObject() const { return otherObject.Get(); }
    /// The collider on the other side, or null once its object is gone.
    Collider* OtherCollider() const { return otherObject ? otherCollider_ : nullptr; }
    /// The collider on this side (it belongs to the receiver, which is there for the call).
    Collider* Self() const { return self_; }

  private:
    Collider* self_;
    Collider* otherCollider_;
};

enum class ColliderShape { Box, Sphere, Capsule };

/// A collider on a scene object: solid or a trigger volume. Sizes are in the object's local
/// units; the object's world scale applies on top.
class Collider : public ComponentOf<Collider> {
  public:
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      ///< box: full extents
    float radius = 0.5f;  ///< sphere, capsule
    float height = 2.0f;  ///< capsule: full length including the caps
    int direction = 1;    ///< capsule axis: 0 X, 1 Y, 2 Z
    bool isTrigger = false;

    /// The rigid body this collider moves with: on its object or the nearest ancestor.
    RigidBody* AttachedBody() const;
    uint64_t Id() const { return reinterpret_cast<uintptr_t>(this); }
    void OnAttach() override;
};

/// Where a rigid body's operations go once the physics world has taken it in.
class PhysicsBackend {
  public:
    virtual ~PhysicsBackend() = default;
    virtual Vec3 Velocity(const RigidBody&) const = 0;
    virtual void SetVelocity(RigidBody&, const Vec3&) = 0;
    virtual void SetAngularVelocity(RigidBody&, const Vec3&) = 0;
    virtual void SetKinematic(RigidBody&, bool) = 0;
    virtual void SetMass(RigidBody&, float) = 0;
    virtual void AddForce(RigidBody&, const Vec3&) = 0;
    virtual void AddTorque(RigidBody&, const Vec3&) = 0;
    virtual void Teleport(RigidBody&, const Vec3& position) = 0;
    virtual bool IsSleeping(const RigidBody&) const = 0;
    virtual void WakeUp(RigidBody&) = 0;
    virtual void Remove(RigidBody&) = 0;
};

struct RigidBodySettings {
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    float friction = 0.5f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool canSleep = true;
    /// Laid out at rest (a board's tiles): starts asleep and wakes where something touches it.
    bool startAsleep = false;
    bool freezeRotation = false;
    bool freezePositionY = false;   ///< stays at its height (balls in the play plane)
    bool freezePositionXZ = false;  ///< moves only up and down (blocks that hold their place)
};

/// A rigid body: the physics world moves its object (dynamic) or follows it (kinematic).
class RigidBody : public ComponentOf<RigidBody> {
  public:
    RigidBodySettings settings;

    Vec3 Velocity() const { return backend_ != nullptr ? backend_->Velocity(*this) : velocity_; }
    void SetVelocity(const Vec3& v);
    void SetAngularVelocity(const Vec3& w);
    bool IsKinematic() const { return settings.kinematic; }
    void SetKinematic(bool kinematic);
    float Mass() const { return settings.mass; }
    void SetMass(float mass);
    /// Continuous force: acts over the next physics step, divided by the mass.
    void AddForce(const Vec3& force);
    void AddTorque(const Vec3& torque);
    /// Places the body and its object at a world position at once.
    void SetPosition(const Vec3& world);
    bool IsSleeping() const { return backend_ != nullptr && backend_->IsSleeping(*this); }
    /// Wakes a sleeping body so that it feels gravity and its supports again. Setting the
    /// velocity it already has does not: an unchanged velocity is no reason to wake.
    void WakeUp() {
        if (backend_ != nullptr) {
            backend_->WakeUp(*this);
        }
    }

    // The physics world's side.
    void BindBackend(PhysicsBackend* backend, uint64_t handle) {
        backend_ = backend;
        handle_ = handle;
    }
    PhysicsBackend* Backend() const { return backend_; }
    uint64_t Handle() const { return handle_; }
    const Vec3& PendingVelocity() const { return velocity_; }
    void OnAttach() override;
    void OnDetach() override;

  private:
    PhysicsBackend* backend_ = nullptr;
    uint64_t handle_ = 0;
    Vec3 velocity_{0.0f};
};

/// The data names of the physics components: "BoxCollider", "SphereCollider",
/// "CapsuleCollider" and "RigidBody".
void RegisterPhysicsComponents(BehaviourRegistry& registry);

}  // namespace engine
