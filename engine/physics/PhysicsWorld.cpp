/*
 * Resolves body ids and passes the work on to WorldImpl or the query functions, converting between
 * glm and Bullet types on the way. Calls on one body look the id up with Find first, so the Body
 * pointer is used within the call and not kept. Where Find gives null, setters return without
 * effect and getters answer with a fixed fallback. The state, including the event lists filled by
 * a step, lives in WorldImpl.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/WorldImpl.h"
#include "engine/physics/WorldQueries.h"

namespace engine::physics {

using detail::Body;
using detail::ToBt;
using detail::ToGlm;

PhysicsWorld::PhysicsWorld(glm::vec3 gravity, const WorldSettings& settings)
    : impl_(std::make_unique<detail::WorldImpl>(gravity, settings)) {}

// Defined here because deleting through the unique_ptr needs the complete WorldImpl, which the
// header only declares. Defaulting it in the header would not compile for callers that include
// nothing else.
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDef& def, std::span<const ShapeDef> shapes) {
    return impl_->Create(def, shapes);
}

void PhysicsWorld::DestroyBody(BodyId id) {
    if (Body* body = impl_->Find(id)) {
        impl_->Destroy(*body);
    }
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->Find(id) != nullptr;
}

// False makes a body dynamic whatever it was before, so this call never gives Static.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    if (Body* body = impl_->Find(id)) {
        impl_->ChangeKind(*body, kinematic ? BodyKind::Kinematic : BodyKind::Dynamic);
    }
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    return Kind(id) == BodyKind::Kinematic;
}

// An unknown id reads as Static, just like a real static body; IsValid tells the two apart.
BodyKind PhysicsWorld::Kind(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? body->kind : BodyKind::Static;
}

// Normalizing lets callers pass a quaternion that has drifted from unit length: (2, 0, 0, 0)
// becomes (1, 0, 0, 0).
void PhysicsWorld::SetTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
    if (Body* body = impl_->Find(id)) {
        impl_->Teleport(*body, ToBt(position, glm::normalize(rotation)));
    }
}

glm::vec3 PhysicsWorld::Position(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? ToGlm(body->rigid->getWorldTransform().getOrigin()) : glm::vec3(0);
}

// The fallback is the identity, since a quaternion of zeros is not a rotation.
glm::quat PhysicsWorld::Rotation(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? ToGlm(body->rigid->getWorldTransform().getRotation())
                           : glm::quat(1, 0, 0, 0);
}

// The comparison is exact and by component, so setting the same scale again costs no rescale,
// while a change in one axis is enough to cause one.
void PhysicsWorld::SetScale(BodyId id, glm::vec3 scale) {
    Body* body = impl_->Find(id);
    if (body != nullptr && scale != body->scale) {
        impl_->Rescale(*body, scale);
    }
}

// An unknown id gives 0 here, not the neutral scale of 1.
glm::vec3 PhysicsWorld::Scale(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? body->scale : glm::vec3(0);
}

// WorldImpl sets both velocities together, so the angular one is read back and passed along
// unchanged. SetAngularVelocity does the same with the linear one.
void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    if (Body* body = impl_->Find(id)) {
        impl_->SetVelocity(*body, ToBt(velocity), body->rigid->getAngularVelocity());
    }
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? ToGlm(body->rigid->getLinearVelocity()) : glm::vec3(0);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    if (Body* body = impl_->Find(id)) {
        impl_->SetVelocity(*body, body->rigid->getLinearVelocity(), ToBt(velocity));
    }
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? ToGlm(body->rigid->getAngularVelocity()) : glm::vec3(0);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (Body* body = impl_->Find(id)) {
        impl_->ChangeMass(*body, mass);
    }
}

// Reads the mass stored in Body. Bullet itself keeps an inverse mass, which is 0 for bodies that
// forces do not move.
float PhysicsWorld::Mass(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? body->mass : 0.0f;
}

// Static and kinematic bodies are left alone and are not woken. Bullet sums the forces until the
// step, so 3 and then 2 along one free axis act as 5.
void PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
    Body* body = impl_->Find(id);
    if (body != nullptr && body->kind == BodyKind::Dynamic) {
        body->rigid->applyCentralForce(ToBt(force));
        // Applying a force in Bullet does not activate the body, so without this a sleeping one
        // would not respond.
        impl_->Wake(*body);
    }
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque) {
    Body* body = impl_->Find(id);
    if (body != nullptr && body->kind == BodyKind::Dynamic) {
        body->rigid->applyTorque(ToBt(torque));
        impl_->Wake(*body);
    }
}

// The flag is stored before Refilter, so that the pairs are judged by the new value. An unchanged
// flag returns early and spares that work.
void PhysicsWorld::SetListensToTouches(BodyId id, bool listens) {
    Body* body = impl_->Find(id);
    if (body != nullptr && body->listensToTouches != listens) {
        body->listensToTouches = listens;
        impl_->Refilter(*body);
    }
}

bool PhysicsWorld::ListensToTouches(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr && body->listensToTouches;
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    if (Body* body = impl_->Find(id)) {
        impl_->ChangeLayer(*body, layer);
    }
}

// Layer 0 is also a real layer, so the fallback does not show that the id is unknown.
int PhysicsWorld::Layer(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr ? body->layer : 0;
}

// An unchanged setting returns before any pairs are looked at again. Otherwise the matrix must be
// updated first, because refiltering against the old entry would keep the old pairs.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (impl_->Layers().Collide(a, b) == collide) {
        return;
    }
    impl_->Layers().Set(a, b, collide);
    // Set takes the numbers as passed, while RefilterLayers is handed clamped ones.
    impl_->RefilterLayers(detail::LayerMatrix::Clamp(a), detail::LayerMatrix::Clamp(b));
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return impl_->Layers().Collide(a, b);
}

// Static bodies are answered by kind, without asking Bullet for their activation state. For the
// others, a body that is slow but still waiting out the sleep delay counts as awake. An unknown id
// is not sleeping, although Kind calls it Static.
bool PhysicsWorld::IsSleeping(BodyId id) const {
    const Body* body = impl_->Find(id);
    return body != nullptr && (body->kind == BodyKind::Static || !body->rigid->isActive());
}

void PhysicsWorld::WakeUp(BodyId id) {
    if (Body* body = impl_->Find(id)) {
        impl_->Wake(*body);
    }
}

void PhysicsWorld::Step(float dt) {
    impl_->Step(dt);
}

// This and the next two return references to WorldImpl's own lists, so copy whatever has to
// outlive the next step.
const std::vector<ContactEvent>& PhysicsWorld::Contacts() const {
    return impl_->Contacts();
}

const std::vector<TriggerEvent>& PhysicsWorld::Triggers() const {
    return impl_->Triggers();
}

const std::vector<MovedBody>& PhysicsWorld::Moved() const {
    return impl_->Moved();
}

// The trigger choice and the layer mask travel together as one filter, as in the two casts below.
void PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, QueryTriggers triggers,
                                 std::vector<QueryHit>& out, uint32_t layerMask) const {
    detail::OverlapSphere(*impl_, centre, radius, {triggers, layerMask}, out);
}

void PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                              QueryTriggers triggers, std::vector<QueryHit>& out,
                              uint32_t layerMask) const {
    detail::RaycastAll(*impl_, origin, direction, maxDistance, {triggers, layerMask}, out);
}

void PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                 float maxDistance, QueryTriggers triggers,
                                 std::vector<QueryHit>& out, uint32_t layerMask) const {
    detail::SphereCastAll(*impl_, origin, radius, direction, maxDistance, {triggers, layerMask},
                          out);
}

size_t PhysicsWorld::BodyCount() const {
    return impl_->BodyCount();
}

// Counts what Bullet's broadphase holds: pairs whose bounds overlap, whether or not the shapes
// inside them touch.
size_t PhysicsWorld::PairCount() const {
    return static_cast<size_t>(
        impl_->World().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs());
}

size_t PhysicsWorld::AwakeCount() const {
    return impl_->AwakeCount();
}

}  // namespace engine::physics
