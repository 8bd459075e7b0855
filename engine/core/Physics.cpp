/*
 * Passes changes of a rigid body on to a physics backend when it has one, and finds the body that
 * a collider belongs to. Velocity, mass and the kinematic flag are also kept in the body, while
 * forces and torques have no effect without a backend.
 */
#include "engine/core/Physics.h"

#include "engine/core/Object.h"

namespace engine {

// Starts at the collider's own object and walks up, so the nearest body wins; null when no
// ancestor has one.
RigidBody* Collider::AttachedBody() const {
    for (Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (auto* body = o->GetComponent<RigidBody>()) {
            return body;
        }
    }
    return nullptr;
}

void RigidBody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    if (backend_ != nullptr) {
        backend_->SetVelocity(*this, v);
    }
}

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

void RigidBody::SetPosition(const Vec3& world) {
    GetObject().SetPosition(world);
    if (backend_ != nullptr) {
        backend_->Teleport(*this, world);
    }
}

void RigidBody::OnAttach() {}

// Clearing the pointer keeps later setters away from the backend and makes a second call do
// nothing.
void RigidBody::OnDetach() {
    if (backend_ != nullptr) {
        backend_->Remove(*this);
        backend_ = nullptr;
    }
}

}  // namespace engine
