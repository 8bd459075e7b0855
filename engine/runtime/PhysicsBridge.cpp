/*
 * Keeps the physics bodies in line with the world's objects and carries the results back. Sync
 * turns removed, changed and moved objects into destroyed, rebuilt and moved bodies; Step runs the
 * simulation and writes the new poses to the objects; DispatchEvents then hands the contacts and
 * trigger reports to the behaviours. Bodies are kept by their owner's packed id, and colliders by
 * a running number that physics carries as the shape's user value, through which events and query
 * hits find their way back. The object version stored in each record tells a move made by the game
 * from one that physics itself wrote.
 */
#include "engine/runtime/PhysicsBridge.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {
// Generation in the upper half, index in the lower: generation 2 with index 5 becomes 0x200000005.
uint64_t Pack(physics::BodyId id) {
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

// Looks only at which handlers a behaviour has, not at whether it has started or is active;
// Deliver tests that at the time of the event.
bool HasTouchHandler(const Object& o) {
    for (const auto& c : o.Components()) {
        if (const Behaviour* b = c->AsBehaviour();
            b != nullptr && (b->Handlers() & kHandlesTouches)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PhysicsBridge::PhysicsBridge(World& world, Log& log) : world_(world), log_(log) {
    // Starting room for lists that are cleared and filled again, not limits.
    pointsA_.reserve(8);
    pointsB_.reserve(8);
    scratchMoved_.reserve(4096);
    scratchSubtree_.reserve(64);
}

// A RigidBody may outlive the bridge, so each bound one has to drop its pointer to it.
PhysicsBridge::~PhysicsBridge() {
    for (auto& [key, rec] : bodies_) {
        if (rec.body != nullptr) {
            rec.body->BindBackend(nullptr, 0);
        }
    }
}

// Finds the object whose body a collider on this object belongs to: the object itself if it has a
// RigidBody, otherwise the nearest ancestor with one.
Object* PhysicsBridge::OwnerFor(Object& object) const {
    if (object.GetComponent<RigidBody>() != nullptr) {
        return &object;
    }
    for (Object* o = object.Parent(); o != nullptr; o = o->Parent()) {
        if (o->GetComponent<RigidBody>() != nullptr) {
            return o;
        }
    }
    return &object;  // colliders without a body make a static body of their own object
}

uint64_t PhysicsBridge::AssemblyOf(Object& owner) {
    // The topmost object with a body above (or at) this one: bodies under one such object are
    // parts of one assembly and are never tested against each other.
    Object* top = &owner;
    // Runs up to the root and passes over objects without a body. If a tower and two bricks below
    // it each have a RigidBody, all three get the tower's id.
    for (Object* o = owner.Parent(); o != nullptr; o = o->Parent()) {
        if (o->GetComponent<RigidBody>() != nullptr) {
            top = o;
        }
    }
    return top->Id().Packed();
}

// Only lists the keys, since destroying a record erases it from the map being walked here. A
// record is listed once, however many of its colliders are gone.
void PhysicsBridge::CollectGoneBodies(std::vector<uint64_t>& out) const {
    for (const auto& [key, rec] : bodies_) {
        bool gone = world_.Get(rec.owner) == nullptr;
        for (uint64_t c : rec.colliders) {
            auto it = colliders_.find(c);
            gone = gone || it == colliders_.end() || world_.Get(it->second.object) == nullptr;
        }
        if (gone) {
            out.push_back(key);
        }
    }
}

void PhysicsBridge::Sync() {
    // Bodies whose owner (or one of whose collider objects) left the world; only objects
    // leaving can make one, so steps in which none left skip the look.
    scratchKeys_.clear();
    // Created minus present is the number removed so far: 10 created and 7 present give 3. A new
    // object raises both counts and leaves the difference as it was.
    const uint64_t removed = world_.CreatedCount() - world_.ObjectCount();
    if (removed != removedSeen_) {
        removedSeen_ = removed;
        CollectGoneBodies(scratchKeys_);
    }
    for (uint64_t key : scratchKeys_) {
        // Copied first, because DestroyRecord erases the record it is read from.
        const ObjectId owner = bodies_[key].owner;
        DestroyRecord(key);
        if (Object* o = world_.Get(owner)) {
            changed_.push_back(o->Id());  // still there: rebuild without the lost collider
        }
    }

    world_.TakePhysicsChanges(scratchChanged_);
    // Appended, not assigned: changed_ already holds the owners that lost a collider above.
    changed_.insert(changed_.end(), scratchChanged_.begin(), scratchChanged_.end());
    // One rebuild per owner, however many of its components arrived.
    scratchKeys_.clear();
    for (ObjectId id : changed_) {
        if (Object* o = world_.Get(id)) {
            // A change on a child counts for the owner of its body, so a new collider on a child
            // without a body rebuilds the parent's body.
            scratchKeys_.push_back(OwnerFor(*o)->Id().Packed());
        }
    }
    changed_.clear();
    // Sorting brings duplicates together for unique, and it also makes the build order independent
    // of the order in which the changes were reported.
    std::sort(scratchKeys_.begin(), scratchKeys_.end());
    scratchKeys_.erase(std::unique(scratchKeys_.begin(), scratchKeys_.end()), scratchKeys_.end());
    for (uint64_t key : scratchKeys_) {
        if (Object* o = world_.Get(ObjectId::FromPacked(key))) {
            Build(*o);
        }
    }
    // A body that gains a listener keeps its state and only has its pairs looked at anew;
    // one built just now already knows.
    world_.TakeTouchListeners(scratchChanged_);
    for (ObjectId id : scratchChanged_) {
        if (Object* o = world_.Get(id)) {
            // There is no record when the owner has no colliders, and then nothing to update.
            if (const BodyRecord* rec = RecordOf(OwnerFor(*o)->Id())) {
                physics_.SetListensToTouches(rec->id, Heard(*rec));
            }
        }
    }

    // Objects moved since the last step carry their bodies along, and so do the bodies below
    // them; the world lists only what moved, so a resting board costs nothing here.
    world_.TakeMoved(scratchMoved_);
    for (ObjectId id : scratchMoved_) {
        if (Object* o = world_.Get(id)) {
            if (o->ChildCount() == 0) {
                FollowObject(*o);  // most of what moves: a body the last step carried
                continue;
            }
            scratchSubtree_.clear();
            o->CollectSubtree(scratchSubtree_);
            for (Object* d : scratchSubtree_) {
                FollowObject(*d);
            }
        }
    }
}

bool PhysicsBridge::Heard(const BodyRecord& rec) const {
    // Contacts and trigger reports go to the behaviours of the body's owner and of each
    // collider's own object (DispatchEvents), so those are the ones that can hear the body.
    if (const Object* owner = world_.Get(rec.owner); owner != nullptr && HasTouchHandler(*owner)) {
        return true;
    }
    return std::any_of(rec.colliders.begin(), rec.colliders.end(), [this](uint64_t c) {
        const auto it = colliders_.find(c);
        const Object* o = it != colliders_.end() ? world_.Get(it->second.object) : nullptr;
        return o != nullptr && HasTouchHandler(*o);
    });
}

// Sends an object's pose, scale and layer to its body. Does nothing for an object that owns no
// body, so a whole subtree can be passed through it.
void PhysicsBridge::FollowObject(Object& o) {
    BodyRecord* found = RecordOf(o.Id());
    if (found == nullptr) {
        return;
    }
    BodyRecord& rec = *found;
    const uint64_t v = o.WorldVersion();
    // Build, Step and Teleport store the version too, so a pose that came from physics or was
    // already sent is not sent again.
    if (v == rec.version) {
        return;
    }
    rec.version = v;
    physics_.SetTransform(rec.id, o.Position(), o.Rotation());
    const Vec3 scale = o.LossyScale();
    if (scale != rec.lastScale) {
        rec.lastScale = scale;
        // The ratio is always taken to the scale at build time, not to the last one sent: built at
        // 2 and now at 3 gives 1.5. The absolute values ignore mirroring, and the small floor
        // avoids a division by zero for an axis built flat.
        physics_.SetScale(rec.id, glm::abs(scale) / glm::max(glm::abs(rec.scale), Vec3(1e-6f)));
    }
    if (o.Layer() != rec.layer) {
        rec.layer = o.Layer();
        physics_.SetLayer(rec.id, rec.layer);
    }
}

// Always starts from nothing: an existing record is destroyed and a new body made from the
// components present now. An owner without colliders ends up with no record and no body.
void PhysicsBridge::Build(Object& owner) {
    const uint64_t key = owner.Id().Packed();
    if (bodies_.count(key) != 0) {
        DestroyRecord(key);
    }
    RigidBody* rb = owner.GetComponent<RigidBody>();

    // The colliders that move with this body: its own, and those of descendants that have no
    // body of their own (a static body takes only its own object's colliders).
    std::vector<Collider*> found;
    std::vector<Object*> stack{&owner};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->GetComponents(found);
        if (rb == nullptr) {
            break;
        }
        for (Object* c : o->EachChild()) {
            // A child with its own RigidBody is left out together with everything below it; those
            // colliders belong to that child's body or to ones further down.
            if (c->GetComponent<RigidBody>() == nullptr) {
                stack.push_back(c);
            }
        }
    }
    if (found.empty()) {
        return;
    }

    // Shapes are built at the object's present scale in the owner's rotated frame; a later
    // change of scale reaches the body as a ratio to this one.
    const Vec3 ownerScale = owner.LossyScale();
    const Quat ownerRotInv = glm::inverse(owner.Rotation());
    const Vec3 ownerPos = owner.Position();
    std::vector<physics::ShapeDef> shapes;
    BodyRecord rec;
    rec.owner = owner.Id();
    rec.body = rb;
    for (Collider* c : found) {
        Object& co = c->GetObject();
        physics::ShapeDef s;
        // A mirrored object has a negative scale, which would give negative extents.
        const Vec3 scale = glm::abs(co.LossyScale());
        const Vec3 centreWorld = Vec3(co.WorldMatrix() * Vec4(c->center, 1.0f));
        // Only the owner's position and rotation are taken out, so the offset stays in world
        // units. With an unrotated owner at x = 10 and a collider centre at x = 12 the offset is
        // 2, whatever the owner's scale.
        s.offset = ownerRotInv * (centreWorld - ownerPos);
        s.rotation = glm::normalize(ownerRotInv * co.Rotation());
        switch (c->shape) {
            case ColliderShape::Box:
                s.kind = physics::ShapeKind::Box;
                s.halfExtents = c->size * 0.5f * scale;
                break;
            case ColliderShape::Sphere:
                s.kind = physics::ShapeKind::Sphere;
                // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under
                // scale (1, 2, 1) becomes 1.
                s.radius = c->radius * std::max({scale.x, scale.y, scale.z});
                break;
            case ColliderShape::Capsule: {
                // The direction is used as an index into scale, so it must stay within 0 to 2.
                const int axis = std::clamp(c->direction, 0, 2);
                // The two axes across the capsule: for axis 1 these are 2 and 0.
                const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
                s.kind = physics::ShapeKind::Capsule;
                s.radius = c->radius * across;
                // Physics gets the straight part between the round ends: height 2 with radius 0.5
                // at scale 1 leaves 1. A capsule shorter than its two ends gets 0 and is a sphere.
                s.height = std::max(0.0f, c->height * scale[axis] - 2.0f * s.radius);
                s.axis = axis;
                break;
            }
        }
        s.trigger = c->isTrigger;
        // Numbers only go up, so an event or hit that names a destroyed collider finds nothing
        // instead of a newer collider.
        const uint64_t cid = nextColliderId_++;
        s.user = cid;
        colliders_[cid] = ColliderEntry{co.Id(), c, owner.Id()};
        rec.colliders.push_back(cid);
        shapes.push_back(s);
    }

    physics::BodyDef def;
    def.position = owner.Position();
    def.rotation = owner.Rotation();
    // The shapes above already contain the object's scale; passing it here as well would apply it
    // twice.
    def.scale = Vec3(1.0f);
    def.layer = owner.Layer();
    def.user = key;
    // Heard looks the colliders up in colliders_, so this has to come after the loop that fills
    // both the table and rec.
    def.listensToTouches = Heard(rec);
    if (rb != nullptr) {
        const RigidBodySettings& st = rb->settings;
        def.kind = st.kinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
        def.mass = st.mass;
        def.friction = st.friction;
        def.restitution = st.restitution;
        def.linearDamping = st.linearDamping;
        def.angularDamping = st.angularDamping;
        def.useGravity = st.useGravity;
        def.canSleep = st.canSleep;
        def.startAsleep = st.startAsleep;
        def.freezeRotation = st.freezeRotation;
        def.freezePositionY = st.freezePositionY;
        def.freezePositionXZ = st.freezePositionXZ;
        def.group = AssemblyOf(owner);
    } else {
        def.kind = physics::BodyKind::Static;
        def.mass = 0.0f;
    }
    rec.id = physics_.CreateBody(def, shapes);
    // The body was just made from this pose, so the move pass of the same Sync need not send it
    // again.
    rec.version = owner.WorldVersion();
    rec.scale = ownerScale;
    rec.lastScale = ownerScale;
    rec.layer = owner.Layer();
    if (rb != nullptr) {
        rb->BindBackend(this, Pack(rec.id));
        // A velocity held by the component is handed on only to a body that forces can move.
        if (!rb->settings.kinematic) {
            physics_.SetLinearVelocity(rec.id, rb->PendingVelocity());
        }
    }
    // bySlot_ keeps a pointer to the record inside bodies_, so that map must not move its elements
    // when others are added or erased.
    BodyRecord& kept = bodies_[key] = std::move(rec);
    const uint32_t slot = owner.Id().index;
    if (slot >= bySlot_.size()) {
        bySlot_.resize(static_cast<size_t>(slot) + 1, nullptr);
    }
    bySlot_[slot] = &kept;
}

// Undoes Build: the physics body, the collider entries, the binding and the slot go first, and the
// record last, since all of them are read from it. An unknown key is ignored.
void PhysicsBridge::DestroyRecord(uint64_t ownerKey) {
    auto it = bodies_.find(ownerKey);
    if (it == bodies_.end()) {
        return;
    }
    physics_.DestroyBody(it->second.id);
    for (uint64_t c : it->second.colliders) {
        colliders_.erase(c);
    }
    // Once the owner has left the world its RigidBody may be gone too, so the pointer is followed
    // only while the owner is still there.
    if (it->second.body != nullptr && world_.Get(it->second.owner) != nullptr) {
        it->second.body->BindBackend(nullptr, 0);
    }
    // Cleared only while the slot still leads to this record; a slot taken over by another record
    // must stay.
    if (RecordOf(it->second.owner) == &it->second) {
        bySlot_[it->second.owner.index] = nullptr;
    }
    bodies_.erase(it);
}

void PhysicsBridge::Step(float dt) {
    physics_.Step(dt);
    // Dynamic bodies that moved carry their objects along; sleeping ones cost nothing.
    for (const physics::MovedBody& moved : physics_.Moved()) {
        BodyRecord* found = RecordOf(ObjectId::FromPacked(moved.user));
        // Leaves out reports for a body that has since been replaced, and for static bodies, which
        // have no RigidBody.
        if (found == nullptr || found->id != moved.id || found->body == nullptr) {
            continue;
        }
        BodyRecord& rec = *found;
        Object* o = world_.Get(rec.owner);
        o->SetPose(physics_.Position(rec.id), physics_.Rotation(rec.id), poseCache_);
        // Without this the next Sync would take the pose written here for a move by the game and
        // send it back to the body.
        rec.version = o->WorldVersion();
    }
}

// Null also when the entry still exists but its object has left the world, which can happen
// between two Syncs. The pointer holds only until colliders_ changes, so it must not be kept
// across a handler call.
const PhysicsBridge::ColliderEntry* PhysicsBridge::ColliderOf(uint64_t shapeUser) const {
    auto it = colliders_.find(shapeUser);
    if (it == colliders_.end() || world_.Get(it->second.object) == nullptr) {
        return nullptr;
    }
    return &it->second;
}

// The receivers are listed before the first handler runs, so a behaviour added by a handler does
// not hear this contact.
void PhysicsBridge::Deliver(Object& target, Collider*, const Collision& collision) {
    receivers_.clear();
    target.GetComponents(receivers_);
    for (Behaviour* b : receivers_) {
        // Tested anew for each behaviour, since an earlier handler may have switched the object
        // off.
        if (b->Started() && target.ActiveInHierarchy()) {
            b->OnContact(collision);
        }
    }
}

// Works as Deliver does, with enter choosing between the two handlers.
void PhysicsBridge::DeliverTrigger(Object& target, Collider*, const TriggerContact& contact,
                                   bool enter) {
    receivers_.clear();
    target.GetComponents(receivers_);
    for (Behaviour* b : receivers_) {
        if (b->Started() && target.ActiveInHierarchy()) {
            enter ? b->OnTriggerEnter(contact) : b->OnTriggerExit(contact);
        }
    }
}

// Reports all contacts first and then all triggers. Within an event side A (or the trigger) hears
// it before the other side, and on each side the body's owner before the collider's own object.
void PhysicsBridge::DispatchEvents() {
    for (const physics::ContactEvent& e : physics_.Contacts()) {
        Object* ownerA = world_.Get(ObjectId::FromPacked(e.userA));
        Object* ownerB = world_.Get(ObjectId::FromPacked(e.userB));
        if (ownerA == nullptr || ownerB == nullptr) {
            continue;
        }
        pointsA_.clear();
        pointsB_.clear();
        // Copies: a handler may register colliders, and the table may move its entries.
        std::optional<ColliderEntry> firstA;
        std::optional<ColliderEntry> firstB;
        for (int i = 0; i < e.count; ++i) {
            const physics::ContactPoint& p = e.points[static_cast<size_t>(i)];
            const ColliderEntry* ca = ColliderOf(p.shapeA);
            const ColliderEntry* cb = ColliderOf(p.shapeB);
            // A point is dropped when either of its colliders is gone; the contact is still
            // reported if at least one point is left.
            if (ca == nullptr || cb == nullptr) {
                continue;
            }
            // The first point left names the collider pair for the whole contact, even if later
            // points lie on other shapes of the same bodies. Both are set together, so testing
            // firstA is enough further down.
            if (!firstA) {
                firstA = *ca;
                firstB = *cb;
            }
            pointsA_.push_back({p.point, p.normal});
            // Each side sees the normal from its own view: (0, 1, 0) for A becomes (0, -1, 0) for
            // B.
            pointsB_.push_back({p.point, -p.normal});
        }
        if (!firstA) {
            continue;
        }
        // Taken before any handler runs, since a handler may remove any of these objects; the
        // references are asked again before each later use.
        const ObjectRef refA = ownerA->Ref();
        const ObjectRef refB = ownerB->Ref();
        const ObjectRef colliderRefA(&world_, firstA->object);
        const ObjectRef colliderRefB(&world_, firstB->object);

        const Collision forA(refB, colliderRefB, firstB->collider, pointsA_);
        Deliver(*ownerA, firstA->collider, forA);
        // A collider on the owner itself was served by the call above; only one on another object
        // gets its own delivery.
        if (Object* colliderObjA = colliderRefA.Get();
            colliderObjA != nullptr && colliderObjA != ownerA) {
            Deliver(*colliderObjA, firstA->collider, forA);
        }
        // If A's handlers removed either owner, B is not told about the contact.
        if (!refA || !refB) {
            continue;
        }
        const Collision forB(refA, colliderRefA, firstA->collider, pointsB_);
        Deliver(*ownerB, firstB->collider, forB);
        if (Object* colliderObjB = colliderRefB.Get();
            colliderObjB != nullptr && colliderObjB != ownerB) {
            Deliver(*colliderObjB, firstB->collider, forB);
        }
    }

    for (const physics::TriggerEvent& e : physics_.Triggers()) {
        const ColliderEntry* tFound = ColliderOf(e.triggerShape);
        const ColliderEntry* oFound = ColliderOf(e.otherShape);
        if (tFound == nullptr || oFound == nullptr) {
            continue;
        }
        // Copies: a handler may register colliders, and the table may move its entries.
        const ColliderEntry tEntry = *tFound;
        const ColliderEntry oEntry = *oFound;
        const ColliderEntry* t = &tEntry;
        const ColliderEntry* o = &oEntry;
        Object* triggerOwner = world_.Get(t->owner);
        Object* otherOwner = world_.Get(o->owner);
        Object* triggerObj = world_.Get(t->object);
        Object* otherObj = world_.Get(o->object);
        if (triggerOwner == nullptr || otherOwner == nullptr || triggerObj == nullptr ||
            otherObj == nullptr) {
            continue;
        }
        // Each side is given its own collider first, then the other's object and collider.
        const TriggerContact forTrigger(t->collider, otherObj->Ref(), o->collider);
        DeliverTrigger(*triggerOwner, t->collider, forTrigger, e.enter);
        if (triggerObj != triggerOwner) {
            DeliverTrigger(*triggerObj, t->collider, forTrigger, e.enter);
        }
        if (world_.Get(o->owner) == nullptr || world_.Get(t->object) == nullptr) {
            continue;
        }
        const TriggerContact forOther(o->collider, triggerObj->Ref(), t->collider);
        DeliverTrigger(*otherOwner, o->collider, forOther, e.enter);
        if (otherObj != otherOwner) {
            DeliverTrigger(*otherObj, o->collider, forOther, e.enter);
        }
    }
}

// Turns shape numbers back into colliders and objects in the order physics gave them. Hits on
// objects that have left the world are dropped, so out can be shorter than raw.
void PhysicsBridge::ToHits(const std::vector<physics::QueryHit>& raw,
                           std::vector<PhysicsHit>& out) {
    out.clear();
    for (const physics::QueryHit& h : raw) {
        if (const ColliderEntry* c = ColliderOf(h.shape)) {
            out.push_back({c->collider, world_.Get(c->object), h.distance, h.point, h.normal});
        }
    }
}

// Sees the bodies as the last Sync and Step left them: an object created since then has no body
// yet and is not found. The three queries share rawHits_ and replace what out held.
void PhysicsBridge::OverlapSphere(Vec3 centre, float radius, bool includeTriggers,
                                  std::vector<PhysicsHit>& out) {
    rawHits_.clear();
    physics_.OverlapSphere(
        centre, radius,
        includeTriggers ? physics::QueryTriggers::Include : physics::QueryTriggers::Ignore,
        rawHits_);
    ToHits(rawHits_, out);
}

void PhysicsBridge::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool includeTriggers,
                               std::vector<PhysicsHit>& out) {
    rawHits_.clear();
    physics_.RaycastAll(
        origin, direction, maxDistance,
        includeTriggers ? physics::QueryTriggers::Include : physics::QueryTriggers::Ignore,
        rawHits_);
    ToHits(rawHits_, out);
}

void PhysicsBridge::SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                  bool includeTriggers, std::vector<PhysicsHit>& out) {
    rawHits_.clear();
    physics_.SphereCastAll(
        origin, radius, direction, maxDistance,
        includeTriggers ? physics::QueryTriggers::Include : physics::QueryTriggers::Ignore,
        rawHits_);
    ToHits(rawHits_, out);
}

// PhysicsBackend ----------------------------------------------------------------------------

Vec3 PhysicsBridge::Velocity(const RigidBody& rb) const {
    // A RigidBody gets its body id from Build, and only if the owner has at least one collider.
    return physics_.LinearVelocity(IdOf(rb));
}
void PhysicsBridge::SetVelocity(RigidBody& rb, const Vec3& v) {
    physics_.SetLinearVelocity(IdOf(rb), v);
}
void PhysicsBridge::SetAngularVelocity(RigidBody& rb, const Vec3& w) {
    physics_.SetAngularVelocity(IdOf(rb), w);
}
void PhysicsBridge::SetKinematic(RigidBody& rb, bool kinematic) {
    physics_.SetKinematic(IdOf(rb), kinematic);
}
void PhysicsBridge::SetMass(RigidBody& rb, float mass) {
    physics_.SetMass(IdOf(rb), mass);
}
void PhysicsBridge::AddForce(RigidBody& rb, const Vec3& f) {
    physics_.AddForce(IdOf(rb), f);
}
void PhysicsBridge::AddTorque(RigidBody& rb, const Vec3& t) {
    physics_.AddTorque(IdOf(rb), t);
}
bool PhysicsBridge::IsSleeping(const RigidBody& rb) const {
    return physics_.IsSleeping(IdOf(rb));
}
void PhysicsBridge::WakeUp(RigidBody& rb) {
    physics_.WakeUp(IdOf(rb));
}

// Places the body at once, with the rotation the object has now; the object itself is not moved
// here.
void PhysicsBridge::Teleport(RigidBody& rb, const Vec3& position) {
    Object& o = rb.GetObject();
    physics_.SetTransform(IdOf(rb), position, o.Rotation());
    if (BodyRecord* rec = RecordOf(o.Id())) {
        // Marks the object's present pose as sent, so the next Sync leaves the body alone unless
        // the object moves again.
        rec->version = o.WorldVersion();
    }
}

// An object with a RigidBody is always its own owner, so its id is the key. Colliders of
// descendants go with the record, and whatever remains has no body until a Sync finds its owner
// among the changes.
void PhysicsBridge::Remove(RigidBody& rb) {
    DestroyRecord(rb.GetObject().Id().Packed());
}

}  // namespace engine
