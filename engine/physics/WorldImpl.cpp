#include "engine/physics/WorldImpl.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PairKeys.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics::detail {
namespace {

// A ball with restitution 1 must bounce fully off a wall with restitution 0; Bullet's own
// combination multiplies the two.
btScalar MaxRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

bool CanMove(const Body& body) {
    return body.kind != BodyKind::Static;
}

// A body's own list of touching pairs has room for a tile of a stacked board (up to eight
// others and the floor) and a few more.
constexpr size_t kTouchKeysPerBody = 12;

void DropTouchKey(Body& body, uint64_t key) {
    // Order does not matter in a body's own list.
    std::vector<uint64_t>& keys = body.touchKeys;
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it != keys.end()) {
        *it = keys.back();
        keys.pop_back();
    }
}

// Bodies resting on or against another lie within this distance of it; tiles a layout keeps
// apart by a gap lie farther and stay asleep.
constexpr float kNeighbourReach = 0.05f;

class NeighbourWaker final : public btBroadphaseAabbCallback {
  public:
    NeighbourWaker(WorldImpl& world, const Body& self) : world_(world), self_(self) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const ColliderTag* tag =
            TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (tag != nullptr && !tag->trigger && tag->owner != &self_ && tag->owner->HasSolid()) {
            world_.Wake(*tag->owner);
        }
        return true;
    }

  private:
    WorldImpl& world_;
    const Body& self_;
};

bool HasPointWithin(const btPersistentManifold& manifold, float distance) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        if (manifold.getContactPoint(i).getDistance() <= distance) {
            return true;
        }
    }
    return false;
}

ColliderRef RefOf(const ColliderTag& tag, int childIndex) {
    return {tag.owner->index, ShapeIndexOf(tag, childIndex)};
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    const ColliderTag* a = TagOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ColliderTag* b = TagOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a == nullptr || b == nullptr || a->owner == b->owner ||
        (a->owner->group != 0 && a->owner->group == b->owner->group)) {
        return false;
    }
    if ((!a->trigger && !a->owner->HasSolid()) || (!b->trigger && !b->owner->HasSolid())) {
        return false;
    }
    if (!layers_.Collide(a->owner->layer, b->owner->layer)) {
        return false;
    }
    if (a->trigger || b->trigger) {
        const bool dynamicSide =
            a->owner->kind == BodyKind::Dynamic || b->owner->kind == BodyKind::Dynamic;
        const bool heard = a->owner->listensToTouches || b->owner->listensToTouches;
        return (CanMove(*a->owner) || CanMove(*b->owner)) && (dynamicSide || heard);
    }
    return a->owner->kind == BodyKind::Dynamic || b->owner->kind == BodyKind::Dynamic;
}

WorldImpl::WorldImpl(glm::vec3 gravity, const WorldSettings& settings) : settings_(settings) {
    gCalculateCombinedRestitutionCallback = &MaxRestitution;
    boxSphere_.m_swapped = true;
    dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                            &sphereBox_);
    dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            &boxSphere_);
    dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxBox_);
    world_.setGravity(ToBt(gravity));
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.getPairCache()->setInternalGhostPairCallback(dispatcher_.PairNotes());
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
    if (shapes.empty() || shapes.size() > PhysicsWorld::kMaxShapesPerBody ||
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
    body->group = def.group;
    body->listensToTouches = def.listensToTouches;
    body->canSleep = def.canSleep;
    body->scale = def.scale;
    if (def.kind != BodyKind::Static) {
        body->touchKeys.reserve(kTouchKeysPerBody);
    }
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
    body->rigid = std::make_unique<PinnableRigidBody>(info);
    btRigidBody& rigid = *body->rigid;
    rigid.setUserPointer(&body->tag);
    rigid.setContactProcessingThreshold(kTouchDistance);
    // Continuous collision detection stays off: its predictive contacts carry no restitution and
    // slow a bouncing ball. The small fixed step is what keeps fast balls out of walls.
    rigid.setCcdMotionThreshold(0.0f);
    if (!body->HasSolid()) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (!def.useGravity) {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
    if (def.freezePositionY || def.freezePositionXZ) {
        const btScalar sideways = def.freezePositionXZ ? 0 : 1;
        rigid.setLinearFactor(btVector3(sideways, def.freezePositionY ? 0 : 1, sideways));
    }
    if (def.freezeRotation) {
        rigid.setAngularFactor(0.0f);
    }
    // No gyroscopic term: it is zero for a body that cannot turn (the balls), and a tumbling tile
    // is in the air for a moment only, while the term costs as much as the rest of a body's
    // solver setup. Tiles that land without it also come to rest sooner.
    rigid.setFlags(rigid.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    ApplyKind(*body, true);
    BuildTriggers(*body);

    Body& added = *body;
    slots_[index].body = std::move(body);
    ++bodyCount_;
    if (!added.triggers.empty()) {
        triggerBodies_.push_back(index);  // few: a step only looks at these for its triggers
    }
    ReserveForBodies();
    AddToWorld(added);
    if (def.startAsleep && def.canSleep && added.kind == BodyKind::Dynamic) {
        added.rigid->forceActivationState(ISLAND_SLEEPING);
        added.touchesUnknown = true;
        PlaceTriggers(added);
    } else {
        Wake(added);
    }
    return added.Id();
}

void WorldImpl::ReserveForBodies() {
    // A tile of a stacked board touches up to eight others and the floor; the step's buffers
    // get that room when bodies are made, not when a board wakes during play.
    if (slots_.size() <= reservedBodies_) {
        return;
    }
    constexpr size_t kTouchesPerBody = 8;
    constexpr size_t kFewestBodies = 64;
    reservedBodies_ = std::max(kFewestBodies, slots_.size() * 2);
    const size_t pairs = reservedBodies_ * kTouchesPerBody;
    solidTouches_.Reserve(pairs);
    triggerTouches_.Reserve(reservedBodies_);
    touching_.reserve(pairs);
    measured_.reserve(pairs);
    learning_.reserve(reservedBodies_);
    unfrozen_.reserve(reservedBodies_);
    contacts_.reserve(reservedBodies_);
    moved_.reserve(reservedBodies_);
    triggerEvents_.reserve(reservedBodies_);
    solver_.Reserve(static_cast<int>(reservedBodies_), static_cast<int>(pairs));
    world_.Reserve(static_cast<int>(reservedBodies_), static_cast<int>(pairs));
    stepManifolds_.reserve(static_cast<int>(pairs));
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
    std::erase(triggerBodies_, index);
    --bodyCount_;
}

void WorldImpl::ForgetTouches(uint32_t slotIndex) {
    measured_.clear();
    solidTouches_.AppendInvolving(slotIndex, measured_);
    for (const uint64_t key : measured_) {
        for (const uint32_t slot : {SolidPairFirst(key), SolidPairSecond(key)}) {
            if (Body* body = AtSlot(slot); body != nullptr && slot != slotIndex) {
                DropTouchKey(*body, key);
            }
        }
    }
    measured_.clear();
    solidTouches_.Forget([slotIndex](uint64_t key) { return SolidPairInvolves(key, slotIndex); });
    triggerTouches_.Forget(
        [slotIndex](uint64_t key) { return TriggerPairInvolves(key, slotIndex); });
}

void WorldImpl::NoteTouchChanges() {
    for (const uint64_t key : solidTouches_.Ended()) {
        for (const uint32_t slot : {SolidPairFirst(key), SolidPairSecond(key)}) {
            if (Body* body = AtSlot(slot); body != nullptr) {
                DropTouchKey(*body, key);
            }
        }
    }
    for (const uint64_t key : solidTouches_.Started()) {
        for (const uint32_t slot : {SolidPairFirst(key), SolidPairSecond(key)}) {
            Body* body = AtSlot(slot);
            if (body != nullptr && body->kind != BodyKind::Static) {
                body->touchKeys.push_back(key);
            }
        }
    }
}

void WorldImpl::RelistTouches(Body& body) {
    body.touchKeys.clear();
    if (body.kind != BodyKind::Static) {
        solidTouches_.AppendInvolving(body.index, body.touchKeys);
    }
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
    PinnableRigidBody& rigid = *body.rigid;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.kind == BodyKind::Dynamic) {
        const float mass = std::max(body.mass, 1.0e-4f);
        btVector3 inertia(0, 0, 0);
        if (body.HasSolid()) {
            body.solid.Root()->calculateLocalInertia(mass, inertia);
        } else {
            // A body of triggers only turns like its first trigger would.
            BuildCollider(body.shapes.front(), body.scale)
                .shape->calculateLocalInertia(mass, inertia);
        }
        rigid.SetMass(mass, inertia);
    } else {
        rigid.SetMass(0.0f, btVector3(0, 0, 0));
        flags |= body.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // After SetMass, which marks every massless body static (kinematic ones included).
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
    // In place: an animated size (a paddle growing) changes every frame, and taking the body
    // out of the world and back would rebuild its broadphase entry and pairs each time.
    WakeNeighbours(body);
    body.scale = scale;
    body.solid.Resize(body.shapes, body.solidIndices, scale);
    for (auto& trigger : body.triggers) {
        ResizeCollider(trigger->collider, body.shapes[trigger->tag.shapeIndex], scale);
    }
    if (body.kind == BodyKind::Dynamic) {
        const btVector3 velocity = body.rigid->getLinearVelocity();
        const btVector3 spin = body.rigid->getAngularVelocity();
        const btTransform previous = body.rigid->getInterpolationWorldTransform();
        ApplyKind(body, false);
        body.rigid->setInterpolationWorldTransform(previous);
        body.rigid->setLinearVelocity(velocity);
        body.rigid->setAngularVelocity(spin);
    }
    if (body.rigid->getBroadphaseHandle() != nullptr) {
        world_.updateSingleAabb(body.rigid.get());
    }
    Wake(body);
    WakeNeighbours(body);
    PlaceTriggers(body);
}

void WorldImpl::Refilter(Body& body) {
    RemoveFromWorld(body);
    AddToWorld(body);
    // Re-inserted pairs have no contact points until a narrowphase runs, which needs one side
    // awake; otherwise resting contacts would read as new when the body next wakes.
    Wake(body);
    WakeNeighbours(body);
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
    world_.NoteAwake(*body.rigid);
}

void WorldImpl::WakeNeighbours(const Body& body) {
    if (body.rigid->getBroadphaseHandle() == nullptr || !body.HasSolid()) {
        return;
    }
    btVector3 low;
    btVector3 high;
    body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), low, high);
    const btVector3 reach(kNeighbourReach, kNeighbourReach, kNeighbourReach);
    NeighbourWaker waker(*this, body);
    broadphase_.aabbTest(low - reach, high + reach, waker);
}

void WorldImpl::ChangeKind(Body& body, BodyKind kind) {
    if (body.kind == kind) {
        return;
    }
    // Bullet sorts bodies into static and moving ones when they enter the world.
    WakeNeighbours(body);
    RemoveFromWorld(body);
    body.kind = kind;
    RelistTouches(body);
    ApplyKind(body, kind != BodyKind::Dynamic);
    AddToWorld(body);
    Wake(body);
    PlaceTriggers(body);
}

void WorldImpl::ChangeMass(Body& body, float mass) {
    body.mass = mass;
    if (body.kind != BodyKind::Dynamic) {
        return;
    }
    const btVector3 velocity = body.rigid->getLinearVelocity();
    const btVector3 spin = body.rigid->getAngularVelocity();
    ApplyKind(body, false);
    body.rigid->setLinearVelocity(velocity);
    body.rigid->setAngularVelocity(spin);
    Wake(body);
}

void WorldImpl::ChangeLayer(Body& body, int layer) {
    const int clamped = LayerMatrix::Clamp(layer);
    if (clamped != body.layer) {
        body.layer = clamped;
        Refilter(body);
    }
}

void WorldImpl::Teleport(Body& body, const btTransform& transform) {
    btRigidBody& rigid = *body.rigid;
    if (rigid.getWorldTransform() == transform) {
        return;  // game code rewrites unchanged transforms; that must not wake a resting board
    }
    WakeNeighbours(body);
    rigid.setWorldTransform(transform);
    if (body.kind != BodyKind::Kinematic) {
        // A kinematic body keeps where it was so the next step gives it the motion's velocity.
        rigid.setInterpolationWorldTransform(transform);
    }
    world_.updateSingleAabb(&rigid);
    Wake(body);
    WakeNeighbours(body);
    PlaceTriggers(body);
}

void WorldImpl::SetVelocity(Body& body, const btVector3& linear, const btVector3& angular) {
    if (body.kind != BodyKind::Dynamic) {
        return;
    }
    btRigidBody& rigid = *body.rigid;
    if (rigid.getLinearVelocity() == linear && rigid.getAngularVelocity() == angular) {
        return;
    }
    rigid.setLinearVelocity(linear);
    rigid.setAngularVelocity(angular);
    Wake(body);
}

size_t WorldImpl::AwakeCount() const {
    size_t awake = 0;
    for (const Slot& slot : slots_) {
        if (slot.body && slot.body->kind != BodyKind::Static && slot.body->rigid->isActive()) {
            ++awake;
        }
    }
    return awake;
}

void WorldImpl::Step(float dt) {
    contacts_.clear();
    triggerEvents_.clear();
    moved_.clear();
    if (!(dt > 0.0f) || !world_.PrepareStep()) {
        // Nothing can move, touch anew or stop touching: every touch carries over as it is.
        return;
    }
    // Bullet keeps the sleep delay in a global; every world sets its own before it steps.
    gDeactivationTime = settings_.sleepDelay;
    MarkFrozenBodies();
    world_.stepSimulation(dt, 0, dt);
    SyncAwakeTriggers();
    CollectTouches();
    WakeOnLostTouch();
    ReportNewContacts();
    ReportTriggerChanges();
    LearnTouches();
    NoteTouchChanges();
    solidTouches_.EndStep();
    triggerTouches_.EndStep();
    CollectMoved();
}

void WorldImpl::CollectMoved() {
    world_.ForEachAwakeDynamic([this](const btRigidBody& rigid) {
        const ColliderTag* tag = TagOf(&rigid);
        if (tag != nullptr && tag->owner != nullptr) {
            moved_.push_back({tag->owner->Id(), tag->owner->user});
        }
    });
}

void WorldImpl::SyncAwakeTriggers() {
    for (const uint32_t slot : triggerBodies_) {
        Body* body = AtSlot(slot);
        if (body == nullptr || body->kind == BodyKind::Static) {
            continue;
        }
        // Sleeping bodies did not move; only a change of sleep state needs passing on.
        const bool awake = body->rigid->isActive();
        if (awake || body->triggers.front()->object->isActive()) {
            PlaceTriggers(*body);
        }
    }
}

void WorldImpl::MarkFrozenBodies() {
    // Every body is frozen but those awake now; only the ones thawed last step need freezing.
    learning_.clear();
    for (const uint32_t slot : unfrozen_) {
        if (Body* body = AtSlot(slot)) {
            body->frozen = true;
        }
    }
    unfrozen_.clear();
    for (int i = 0; i < world_.AwakeAtStepStart(); ++i) {
        const ColliderTag* tag = TagOf(world_.AwakeBody(i));
        if (tag == nullptr || tag->owner == nullptr) {
            continue;
        }
        Body& body = *tag->owner;
        body.frozen = false;
        unfrozen_.push_back(body.index);
        if (body.touchesUnknown) {
            learning_.push_back(body.index);
        }
    }
}

bool WorldImpl::AlreadyTouching(uint64_t key, bool wasTouching) const {
    if (wasTouching) {
        return true;
    }
    const Body& a = *AtSlot(SolidPairFirst(key));
    const Body& b = *AtSlot(SolidPairSecond(key));
    const auto unknownOrStatic = [](const Body& body) {
        return body.touchesUnknown || body.kind == BodyKind::Static;
    };
    return (a.touchesUnknown || b.touchesUnknown) && unknownOrStatic(a) && unknownOrStatic(b);
}

void WorldImpl::LearnTouches() {
    // One awake step has measured every pair of these bodies: from now on what they find is new.
    for (const uint32_t slot : learning_) {
        if (Body* body = AtSlot(slot)) {
            body->touchesUnknown = false;
        }
    }
    learning_.clear();
}

void WorldImpl::CollectTouches() {
    solidTouches_.BeginStep();
    triggerTouches_.BeginStep();
    touching_.clear();
    // A resting board's contacts carry over without being looked at: only the pairs of a body
    // awake when the step began can have changed.
    measured_.clear();
    for (const uint32_t slot : unfrozen_) {
        const std::vector<uint64_t>& keys = AtSlot(slot)->touchKeys;
        measured_.insert(measured_.end(), keys.begin(), keys.end());
    }
    std::sort(measured_.begin(), measured_.end());
    measured_.erase(std::unique(measured_.begin(), measured_.end()), measured_.end());
    // Only the bodies awake when the step began can have touched anew or let go; they are read
    // in the dispatcher's order, as a walk of every manifold would meet them.
    // The solve read the manifolds of every body awake in it, a few more than those of the
    // bodies awake when the step began; the others lie between frozen bodies and are skipped.
    const btAlignedObjectArray<btPersistentManifold*>* manifolds = world_.SolvedManifolds();
    if (manifolds == nullptr) {
        stepManifolds_.resize(0);
        world_.ManifoldsAwakeAtStart(stepManifolds_);
        InDispatcherOrder(stepManifolds_);
        manifolds = &stepManifolds_;
    }
    for (int i = 0; i < manifolds->size(); ++i) {
        RecordTouch(*(*manifolds)[i]);
    }
    // A trigger overlapping only resting things still overlaps them: its manifolds keep their
    // points, and every one of them is read. Bodies with triggers are few.
    for (const uint32_t slot : triggerBodies_) {
        if (const Body* body = AtSlot(slot)) {
            for (const auto& trigger : body->triggers) {
                dispatcher_.ForEachManifold(*trigger->object, [this](btPersistentManifold* m) {
                    if (m->getNumContacts() > 0) {
                        CollectTriggerOverlaps(*m);
                    }
                });
            }
        }
    }
    solidTouches_.Seal(measured_);
    // Every manifold of every trigger was read.
    triggerTouches_.Seal(triggerTouches_.Touching());
    std::sort(
        touching_.begin(), touching_.end(),
        [](const TouchingManifold& x, const TouchingManifold& y) { return x.pairKey < y.pairKey; });
}

void WorldImpl::WakeOnLostTouch() {
    // A sleeping body whose support slid or fell away too slowly to count as motion would
    // otherwise hang in the air for ever.
    for (const uint64_t key : solidTouches_.Ended()) {
        for (const uint32_t slot : {SolidPairFirst(key), SolidPairSecond(key)}) {
            Body* body = AtSlot(slot);
            if (body != nullptr && body->kind == BodyKind::Dynamic && !body->rigid->isActive()) {
                Wake(*body);
            }
        }
    }
}

void WorldImpl::RecordTouch(const btPersistentManifold& manifold) {
    if (manifold.getNumContacts() == 0) {
        return;  // most pairs of a board: near each other, not touching
    }
    const ColliderTag* a = TagOf(manifold.getBody0());
    const ColliderTag* b = TagOf(manifold.getBody1());
    if (a == nullptr || b == nullptr) {
        return;
    }
    if (a->trigger || b->trigger) {
        return;  // read from the triggers' side
    }
    if ((a->owner->frozen && b->owner->frozen) ||
        !HasPointWithin(manifold, manifold.getContactProcessingThreshold())) {
        return;
    }
    const uint64_t key = SolidPairKey(a->owner->index, b->owner->index);
    solidTouches_.Add(key);
    touching_.push_back({key, &manifold});
}

void WorldImpl::CollectTriggerOverlaps(const btPersistentManifold& manifold) {
    const ColliderTag& a = *TagOf(manifold.getBody0());
    const ColliderTag& b = *TagOf(manifold.getBody1());
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        if (point.getDistance() > 0.0f) {
            continue;
        }
        const ColliderRef refA = RefOf(a, point.m_index0);
        const ColliderRef refB = RefOf(b, point.m_index1);
        triggerTouches_.Add(a.trigger ? TriggerPairKey(refA, refB, b.trigger)
                                      : TriggerPairKey(refB, refA, false));
    }
}

void WorldImpl::ReportNewContacts() {
    // Both lists are in key order, and every pair touching now that did not before has started.
    const std::vector<uint64_t>& started = solidTouches_.Started();
    auto nextStarted = started.begin();
    size_t first = 0;
    while (first < touching_.size()) {
        const uint64_t key = touching_[first].pairKey;
        size_t end = first + 1;
        while (end < touching_.size() && touching_[end].pairKey == key) {
            ++end;
        }
        while (nextStarted != started.end() && *nextStarted < key) {
            ++nextStarted;
        }
        const bool wasTouching = nextStarted == started.end() || *nextStarted != key;
        if (!AlreadyTouching(key, wasTouching)) {
            contacts_.push_back(MakeContact(first, end));
        }
        first = end;
    }
}

ContactEvent WorldImpl::MakeContact(size_t first, size_t end) const {
    const uint64_t key = touching_[first].pairKey;
    const Body& a = *AtSlot(SolidPairFirst(key));
    const Body& b = *AtSlot(SolidPairSecond(key));
    ContactEvent event;
    event.a = a.Id();
    event.b = b.Id();
    event.userA = a.user;
    event.userB = b.user;
    for (size_t m = first; m < end; ++m) {
        const btPersistentManifold& manifold = *touching_[m].manifold;
        const bool aFirst = TagOf(manifold.getBody0())->owner == &a;
        for (int i = 0; i < manifold.getNumContacts(); ++i) {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            if (point.getDistance() > manifold.getContactProcessingThreshold()) {
                continue;
            }
            if (event.count == static_cast<int>(event.points.size())) {
                return event;
            }
            ContactPoint& out = event.points[static_cast<size_t>(event.count++)];
            out.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from its second body towards its first.
            out.normal = ToGlm(aFirst ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            const int childA = aFirst ? point.m_index0 : point.m_index1;
            const int childB = aFirst ? point.m_index1 : point.m_index0;
            out.shapeA = a.shapes[a.SolidShapeIndex(childA)].user;
            out.shapeB = b.shapes[b.SolidShapeIndex(childB)].user;
        }
    }
    return event;
}

void WorldImpl::ReportTriggerChanges() {
    for (const uint64_t key : triggerTouches_.Started()) {
        triggerEvents_.push_back(MakeTriggerEvent(key, true));
    }
    for (const uint64_t key : triggerTouches_.Ended()) {
        triggerEvents_.push_back(MakeTriggerEvent(key, false));
    }
}

TriggerEvent WorldImpl::MakeTriggerEvent(uint64_t key, bool enter) const {
    const ColliderRef trigger = TriggerPairTrigger(key);
    const ColliderRef other = TriggerPairOther(key);
    const Body& triggerBody = *AtSlot(trigger.slot);
    const Body& otherBody = *AtSlot(other.slot);
    TriggerEvent event;
    event.trigger = triggerBody.Id();
    event.other = otherBody.Id();
    event.triggerShape = triggerBody.shapes[trigger.shape].user;
    event.otherShape = otherBody.shapes[other.shape].user;
    event.enter = enter;
    return event;
}

}  // namespace engine::physics::detail
