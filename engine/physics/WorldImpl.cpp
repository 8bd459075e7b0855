#include "engine/physics/WorldImpl.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PairKeys.h"

namespace engine::physics::detail {
namespace {

// A ball with restitution 1 must bounce fully off a wall with restitution 0; Bullet's own
// combination multiplies the two.
btScalar MaxRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

bool CanMove(const Body& body) { return body.kind != BodyKind::Static; }

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    const ColliderTag* a = TagOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ColliderTag* b = TagOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a == nullptr || b == nullptr || a->owner == b->owner) {
        return false;
    }
    if ((!a->trigger && !a->owner->HasSolid()) || (!b->trigger && !b->owner->HasSolid())) {
        return false;
    }
    if (!layers_.Collide(a->owner->layer, b->owner->layer)) {
        return false;
    }
    if (a->trigger || b->trigger) {
        return CanMove(*a->owner) || CanMove(*b->owner);
    }
    return a->owner->kind == BodyKind::Dynamic || b->owner->kind == BodyKind::Dynamic;
}

WorldImpl::WorldImpl(glm::vec3 gravity, const WorldSettings& settings) : settings_(settings) {
    gCalculateCombinedRestitutionCallback = &MaxRestitution;
    world_.setGravity(ToBt(gravity));
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setForceUpdateAllAabbs(settings_.updateSleepingBounds);
    btContactSolverInfo& solver = world_.getSolverInfo();
    solver.m_numIterations = std::max(1, settings_.solverIterations);
    solver.m_splitImpulse = 1;
    solver.m_splitImpulsePenetrationThreshold = settings_.velocityCorrectionDepth;
}

WorldImpl::~WorldImpl() {
    for (Slot& slot : slots_) {
        if (slot.body) {
            RemoveFromWorld(*slot.body);
        }
    }
}

Body* WorldImpl::Find(BodyId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.body.get() : nullptr;
}

uint32_t WorldImpl::AllocateSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t index = freeSlots_.back();
        freeSlots_.pop_back();
        return index;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

BodyId WorldImpl::Create(const BodyDef& def, std::span<const ShapeDef> shapes) {
    if (shapes.empty() || shapes.size() > kMaxShapesPerBody ||
        (freeSlots_.empty() && slots_.size() >= kMaxSlots)) {
        return {};
    }
    const uint32_t index = AllocateSlot();
    auto body = std::make_unique<Body>();
    body->index = index;
    body->generation = slots_[index].generation;
    body->kind = def.kind;
    body->mass = def.mass;
    body->layer = LayerMatrix::Clamp(def.layer);
    body->user = def.user;
    body->canSleep = def.canSleep;
    body->scale = def.scale;
    body->shapes.assign(shapes.begin(), shapes.end());
    for (uint32_t i = 0; i < body->shapes.size(); ++i) {
        if (!body->shapes[i].trigger) {
            body->solidIndices.push_back(i);
        }
    }
    body->tag.owner = body.get();
    body->solid.Build(body->shapes, body->solidIndices, body->scale);

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->solid.Root());
    info.m_startWorldTransform = ToBt(def.position, def.rotation);
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    info.m_linearDamping = def.linearDamping;
    info.m_angularDamping = def.angularDamping;
    info.m_linearSleepingThreshold = settings_.sleepLinearSpeed;
    info.m_angularSleepingThreshold = settings_.sleepAngularSpeed;
    body->rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *body->rigid;
    rigid.setUserPointer(&body->tag);
    rigid.setContactProcessingThreshold(kTouchDistance);
    if (!body->HasSolid()) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (!def.useGravity) {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
    if (def.freezeRotation) {
        rigid.setAngularFactor(0.0f);
    }
    ApplyKind(*body, true);
    BuildTriggers(*body);

    Body& added = *body;
    slots_[index].body = std::move(body);
    ++bodyCount_;
    AddToWorld(added);
    Wake(added);
    return added.Id();
}

void WorldImpl::BuildTriggers(Body& body) {
    for (uint32_t i = 0; i < body.shapes.size(); ++i) {
        if (!body.shapes[i].trigger) {
            continue;
        }
        auto trigger = std::make_unique<TriggerCollider>();
        trigger->tag = {&body, i, true};
        trigger->collider = BuildCollider(body.shapes[i], body.scale);
        trigger->object = std::make_unique<btCollisionObject>();
        trigger->object->setCollisionShape(trigger->collider.shape.get());
        trigger->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_KINEMATIC_OBJECT);
        trigger->object->setUserPointer(&trigger->tag);
        body.triggers.push_back(std::move(trigger));
    }
    PlaceTriggers(body);
}

void WorldImpl::PlaceTriggers(Body& body) {
    const btTransform& frame = body.rigid->getWorldTransform();
    // A trigger overlapping only sleeping things needs no narrowphase, exactly like its body.
    const int activation = body.rigid->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    for (auto& trigger : body.triggers) {
        trigger->object->setWorldTransform(frame * trigger->collider.local);
        trigger->object->forceActivationState(activation);
        if (trigger->object->getBroadphaseHandle() != nullptr) {
            world_.updateSingleAabb(trigger->object.get());
        }
    }
}

void WorldImpl::Destroy(Body& body) {
    WakeNeighbours(body);
    RemoveFromWorld(body);
    ForgetTouches(body.index);
    Slot& slot = slots_[body.index];
    const uint32_t index = body.index;
    slot.body.reset();
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    freeSlots_.push_back(index);
    --bodyCount_;
}

void WorldImpl::ForgetTouches(uint32_t slotIndex) {
    solidTouches_.Forget([slotIndex](uint64_t key) { return SolidPairInvolves(key, slotIndex); });
    triggerTouches_.Forget(
        [slotIndex](uint64_t key) { return TriggerPairInvolves(key, slotIndex); });
}

void WorldImpl::AddToWorld(Body& body) {
    world_.addRigidBody(body.rigid.get());
    for (auto& trigger : body.triggers) {
        world_.addCollisionObject(trigger->object.get());
    }
}

void WorldImpl::RemoveFromWorld(Body& body) {
    for (auto& trigger : body.triggers) {
        world_.removeCollisionObject(trigger->object.get());
    }
    world_.removeRigidBody(body.rigid.get());
}

void WorldImpl::ApplyKind(Body& body, bool resetVelocity) {
    btRigidBody& rigid = *body.rigid;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.kind == BodyKind::Dynamic) {
        const float mass = std::max(body.mass, 1.0e-4f);
        btVector3 inertia(0, 0, 0);
        body.solid.Root()->calculateLocalInertia(mass, inertia);
        rigid.setMassProps(mass, inertia);
    } else {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= body.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // After setMassProps, which marks every massless body static (kinematic ones included).
    rigid.setCollisionFlags(flags);
    rigid.updateInertiaTensor();
    if (resetVelocity) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
    // A kinematic body's velocity is its motion since the last step: start from here.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
}

void WorldImpl::Rescale(Body& body, glm::vec3 scale) {
    WakeNeighbours(body);
    RemoveFromWorld(body);
    body.scale = scale;
    body.solid.Build(body.shapes, body.solidIndices, scale);
    body.rigid->setCollisionShape(body.solid.Root());
    for (auto& trigger : body.triggers) {
        trigger->collider = BuildCollider(body.shapes[trigger->tag.shapeIndex], scale);
        trigger->object->setCollisionShape(trigger->collider.shape.get());
    }
    if (body.kind == BodyKind::Dynamic) {
        const btVector3 velocity = body.rigid->getLinearVelocity();
        const btVector3 spin = body.rigid->getAngularVelocity();
        ApplyKind(body, false);
        body.rigid->setLinearVelocity(velocity);
        body.rigid->setAngularVelocity(spin);
    }
    AddToWorld(body);
    Wake(body);
    PlaceTriggers(body);
}

void WorldImpl::Refilter(Body& body) {
    RemoveFromWorld(body);
    AddToWorld(body);
    // Re-inserted pairs have no contact points until a narrowphase runs, which needs one side
    // awake; otherwise resting contacts would read as new when the body next wakes.
    Wake(body);
    PlaceTriggers(body);
}

void WorldImpl::RefilterLayers(int a, int b) {
    for (Slot& slot : slots_) {
        if (slot.body && (slot.body->layer == a || slot.body->layer == b)) {
            Refilter(*slot.body);
        }
    }
}

void WorldImpl::Wake(Body& body) {
    if (body.kind == BodyKind::Static) {
        return;
    }
    if (body.canSleep) {
        body.rigid->activate(true);
    } else {
        body.rigid->forceActivationState(DISABLE_DEACTIVATION);
    }
}

void WorldImpl::WakeNeighbours(const Body& body) {
    const btBroadphaseProxy* own = body.rigid->getBroadphaseHandle();
    if (own == nullptr) {
        return;
    }
    btOverlappingPairCache* pairs = world_.getPairCache();
    const int count = pairs->getNumOverlappingPairs();
    const btBroadphasePair* pair = pairs->getOverlappingPairArrayPtr();
    for (int i = 0; i < count; ++i, ++pair) {
        const btBroadphaseProxy* other = pair->m_pProxy0 == own   ? pair->m_pProxy1
                                         : pair->m_pProxy1 == own ? pair->m_pProxy0
                                                                  : nullptr;
        if (other == nullptr) {
            continue;
        }
        const ColliderTag* tag = TagOf(static_cast<const btCollisionObject*>(other->m_clientObject));
        if (tag != nullptr && !tag->trigger) {
            Wake(*tag->owner);
        }
    }
}

}  // namespace engine::physics::detail
