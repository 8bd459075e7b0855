/*
 * Forwards rigid-body calls to the bound PhysicsBackend and builds colliders and bodies from JSON.
 * Settings and linear velocity are also stored in the component, so they can be set and read back
 * before a backend is bound. Attaching a collider or a body notes a physics change on its world,
 * and detaching a body takes it out of its backend. The loaders at the end complain about values
 * out of range and replace them.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

void Collider::OnAttach() {
    GetObject().GetWorld().NotePhysicsChange(GetObject());
}

// Looks on that one object and not on its ancestors: `other` is already the object that carries
// the body when there is one.
RigidBody* Collision::OtherBody() const {
    Object* o = other.Get();
    return o != nullptr ? o->GetComponent<RigidBody>() : nullptr;
}

// Starts at the collider's own object, so a body there wins over one on a parent. The walk is
// repeated on each call, so reparenting shows in the next result.
RigidBody* Collider::AttachedBody() const {
    for (Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (auto* body = o->GetComponent<RigidBody>()) {
            return body;
        }
    }
    return nullptr;
}

// The stored copy serves Velocity() while no backend is bound, and PendingVelocity() at any time.
void RigidBody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    if (backend_ != nullptr) {
        backend_->SetVelocity(*this, v);
    }
}

// Has an effect only while a backend is bound. Nothing is stored for later, and the same goes for
// forces and torques.
void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (backend_ != nullptr) {
        backend_->SetAngularVelocity(*this, w);
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    if (settings.kinematic == kinematic) {
        return;
    }
    settings.kinematic = kinematic;
    if (backend_ != nullptr) {
        backend_->SetKinematic(*this, kinematic);
    }
}

void RigidBody::SetMass(float mass) {
    settings.mass = mass;
    if (backend_ != nullptr) {
        backend_->SetMass(*this, mass);
    }
}

void RigidBody::AddForce(const Vec3& force) {
    if (backend_ != nullptr) {
        backend_->AddForce(*this, force);
    }
}

void RigidBody::AddTorque(const Vec3& torque) {
    if (backend_ != nullptr) {
        backend_->AddTorque(*this, torque);
    }
}

// The object moves first, so it is already in place when Teleport runs.
void RigidBody::SetPosition(const Vec3& world) {
    GetObject().SetPosition(world);
    if (backend_ != nullptr) {
        backend_->Teleport(*this, world);
    }
}

void RigidBody::OnAttach() {
    GetObject().GetWorld().NotePhysicsChange(GetObject());
}

// Clearing the pointer sends later calls down the paths without a backend: Velocity() then returns
// the last value given to SetVelocity, not the simulated one.
void RigidBody::OnDetach() {
    if (backend_ != nullptr) {
        backend_->Remove(*this);
        backend_ = nullptr;
    }
}

namespace {

void ReadCollider(Object& o, const Json& j, LoadContext& ctx, ColliderShape shape) {
    auto& c = o.AddComponent<Collider>();
    c.shape = shape;
    ReadKeys(j, ctx,
             {{"center", c.center},
              {"size", c.size},
              {"radius", c.radius},
              {"height", c.height},
              {"direction", c.direction}});
    // Checked for every shape. A direction of 3, for example, is reported under "direction" and
    // becomes 1, the Y axis.
    if (c.direction < 0 || c.direction > 2) {
        PlaceScope at(ctx, "direction");
        ctx.Complain("axis must be 0, 1 or 2");
        c.direction = 1;
    }
    ReadKey(j, "trigger", c.isTrigger, ctx);
}

}  // namespace

void RegisterPhysicsComponents(BehaviourRegistry& registry) {
    registry.AddComponentKind("BoxCollider", [](Object& o, const Json& j, LoadContext& ctx) {
        ReadCollider(o, j, ctx, ColliderShape::Box);
    });
    registry.AddComponentKind("SphereCollider", [](Object& o, const Json& j, LoadContext& ctx) {
        ReadCollider(o, j, ctx, ColliderShape::Sphere);
    });
    registry.AddComponentKind("CapsuleCollider", [](Object& o, const Json& j, LoadContext& ctx) {
        ReadCollider(o, j, ctx, ColliderShape::Capsule);
    });
    registry.AddComponentKind("RigidBody", [](Object& o, const Json& j, LoadContext& ctx) {
        // Whatever the data leaves out keeps the start values of RigidBodySettings.
        RigidBodySettings s;
        ReadKeys(j, ctx,
                 {{"mass", s.mass},
                  {"kinematic", s.kinematic},
                  {"gravity", s.useGravity},
                  {"friction", s.friction},
                  {"restitution", s.restitution},
                  {"linearDamping", s.linearDamping},
                  {"angularDamping", s.angularDamping},
                  {"canSleep", s.canSleep},
                  {"freezeRotation", s.freezeRotation},
                  {"freezePositionY", s.freezePositionY},
                  {"freezePositionXZ", s.freezePositionXZ}});
        // Written as a negated comparison so that NaN is caught too, which `mass <= 0` would let
        // through.
        if (!(s.mass > 0.0f)) {
            // A body without mass or with less than none cannot be simulated.
            PlaceScope at(ctx, "mass");
            ctx.Complain("mass must be above 0");
            s.mass = RigidBodySettings{}.mass;
        }
        o.AddComponent<RigidBody>().settings = s;
    });
}

}  // namespace engine
