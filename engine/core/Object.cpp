/*
 * Implements the scene tree and its transforms. Objects know their parent and children by id and
 * look them up through the World, which also holds the root list, the transform clock and the list
 * of moved objects. Only local position, rotation and scale are stored as truth; world setters
 * convert into the parent's space first. Each transform change ends in Touch, which stamps the
 * object from the clock, and WorldMatrix and SetPose compare stamps along the parent chain to tell
 * whether a cached matrix still holds.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace engine {

namespace component_detail {
// Numbers start at 1 and follow the order of first use, so they must not be saved or compared
// between runs.
ComponentType NextType() {
    static ComponentType last = 0;
    return ++last;
}
}  // namespace component_detail

ObjectRef::ObjectRef(const Object* object) {
    if (object != nullptr) {
        world_ = &object->GetWorld();
        id_ = object->Id();
    }
}

Object* ObjectRef::Get() const {
    return world_ != nullptr ? world_->Get(id_) : nullptr;
}

Object::Object(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

// The version rises on every call, but the id is queued in moved_ only while movedNoted_ is unset:
// three setters in a row add one entry.
void Object::Touch() {
    version_ = ++world_->transformClock_;
    if (!movedNoted_) {
        movedNoted_ = true;
        world_->moved_.push_back(id_);
    }
}

// A layer change counts as a move too, so the object is also listed in moved_.
void Object::SetLayer(int layer) {
    layer_ = layer;
    Touch();
}

// Only a real change raises the world's counter. Children keep their own flag and notice an
// inactive ancestor through ActiveInHierarchy.
void Object::SetActive(bool active) {
    if (active_ != active) {
        active_ = active;
        ++world_->activationChanges_;
    }
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o != nullptr; o = o->Parent()) {
        if (!o->active_) {
            return false;
        }
    }
    return true;
}

Object* Object::Parent() const {
    return world_->Get(parent_);
}

Object* Object::Child(size_t i) const {
    return i < children_.size() ? world_->Get(children_[i]) : nullptr;
}

// Ids that no longer resolve are left out, so the result can be shorter than children_, whereas
// Child(i) returns null for such an entry.
std::vector<Object*> Object::Children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (ObjectId id : children_) {
        if (Object* o = world_->Get(id)) {
            out.push_back(o);
        }
    }
    return out;
}

Object* Object::FindChild(std::string_view name) const {
    for (ObjectId id : children_) {
        Object* o = world_->Get(id);
        if (o != nullptr && o->name_ == name) {
            return o;
        }
    }
    return nullptr;
}

// Descends one name per slash: "Arm/Hand" looks for Arm here, then Hand below it. Empty parts are
// skipped, so "Arm//Hand" finds the same object and an empty path returns this one.
Object* Object::FindPath(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            at = at->FindChild(part);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(at);
}

// Appends to out without clearing it, each parent ahead of its children.
void Object::CollectSubtree(std::vector<Object*>& out) {
    out.push_back(this);
    for (ObjectId id : children_) {
        if (Object* o = world_->Get(id)) {
            o->CollectSubtree(out);
        }
    }
}

// Without keepWorld the local values stay as they are, so the object shifts with its new parent.
// The new parent must not be a descendant of this object, since the walks up the chain end only at
// a root.
void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == this) {
        return;
    }
    // Read before detaching, because these values depend on the old parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    world_->DetachFromParent(*this);
    if (parent != nullptr) {
        parent_ = parent->Id();
        parent->children_.push_back(id_);
    } else {
        parent_ = ObjectId{};
        world_->roots_.push_back(id_);
    }
    if (keepWorld) {
        // The rotation comes first, as the scale below is measured along the axes of the new
        // localRotation_.
        SetRotation(worldRot);
        // The scale along the child's own axes as the parent's matrix sees them: under a
        // rotated, unevenly scaled parent a per-axis division would stretch the child along
        // the wrong axis.
        const Mat4 parentWorld = parent != nullptr ? parent->WorldMatrix() : Mat4(1.0f);
        const glm::mat3 inParent = glm::mat3(parentWorld) * glm::mat3_cast(localRotation_);
        for (int axis = 0; axis < 3; ++axis) {
            // Under a parent scaled (2,1,1), a child turned 90 degrees about Z has its Y axis
            // along the parent's X. The stretches are 1, 2, 1, so a world scale of 1 needs a local
            // scale of (1, 0.5, 1). The lower bound avoids dividing by zero under a flattened
            // parent.
            const float stretch = glm::length(inParent[axis]);
            localScale_[axis] = worldScale[axis] / std::max(stretch, 1e-12f);
        }
        SetPosition(worldPos);
    }
    // Needed without keepWorld as well: the new stamp tops all earlier ones, so the matrix cached
    // under the old parent is rebuilt.
    Touch();
}

void Object::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}

void Object::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}

void Object::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

// Scales first, then rotates, then moves: with scale 2 and position (5,0,0), the point (1,0,0)
// goes to (7,0,0).
Mat4 Object::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const Mat4& Object::WorldMatrix() const {
    // Versions come from one clock that only goes up, so an ancestor that moved since the
    // matrix was made shows as a higher version somewhere up the chain.
    const uint64_t now = WorldVersion();
    // If the parent has version 7 and this object 4, a matrix made at 7 holds until either gets a
    // newer stamp. Version 0 is not accepted as cached, so an untouched chain is computed on each
    // call.
    if (worldMatrixVersion_ != now || worldMatrixVersion_ == 0) {
        const Object* p = Parent();
        worldMatrix_ = p != nullptr ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
        worldMatrixVersion_ = now;
    }
    return worldMatrix_;
}

Vec3 Object::Position() const {
    const Object* p = Parent();
    if (p == nullptr) {
        return localPosition_;
    }
    return Vec3(p->WorldMatrix() * Vec4(localPosition_, 1.0f));
}

Quat Object::Rotation() const {
    const Object* p = Parent();
    return p != nullptr ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis and ignores the rotations in between, so it is exact only when uneven
// scales line up with the child's axes.
Vec3 Object::LossyScale() const {
    const Object* p = Parent();
    return p != nullptr ? p->LossyScale() * localScale_ : localScale_;
}

void Object::SetPosition(const Vec3& world) {
    const Object* p = Parent();
    // The parent's matrix must be invertible, which rules out a zero scale on any axis above.
    localPosition_ =
        p != nullptr ? Vec3(glm::inverse(p->WorldMatrix()) * Vec4(world, 1.0f)) : world;
    Touch();
}

void Object::SetRotation(const Quat& world) {
    const Object* p = Parent();
    localRotation_ = glm::normalize(p != nullptr ? glm::inverse(p->Rotation()) * world : world);
    Touch();
}

// Sets both parts with a single Touch. Children of the same parent posed through one cache share
// its inverses, which are computed again only when something up the parent's chain has changed.
void Object::SetPose(const Vec3& world, const Quat& worldRotation, PoseCache& cache) {
    const Object* p = Parent();
    if (p == nullptr) {
        localPosition_ = world;
        localRotation_ = glm::normalize(worldRotation);
        Touch();
        return;
    }
    const uint64_t version = p->WorldVersion();
    PoseCache::Entry* entry = nullptr;
    for (PoseCache::Entry& e : cache.entries) {
        if (e.parent == p->Id()) {
            entry = &e;
            break;
        }
    }
    if (entry == nullptr) {
        // Entries are replaced in turn. Version 0 marks the reused one as stale, so the inverses
        // of its former parent are not applied.
        entry = &cache.entries[cache.next];
        cache.next = (cache.next + 1) % cache.entries.size();
        entry->parent = p->Id();
        entry->version = 0;
    }
    if (entry->version == 0 || entry->version != version) {
        entry->version = version;
        entry->inverseWorld = glm::inverse(p->WorldMatrix());
        entry->inverseRotation = glm::inverse(p->Rotation());
    }
    localPosition_ = Vec3(entry->inverseWorld * Vec4(world, 1.0f));
    localRotation_ = glm::normalize(entry->inverseRotation * worldRotation);
    Touch();
}

// Moves along the object's own axes in world units, regardless of scale: turned 90 degrees about
// Y, a delta of (0,0,1) moves it by 1 along world X.
void Object::TranslateLocalAxes(const Vec3& delta) {
    SetPosition(Position() + Rotation() * delta);
}

Vec3 Object::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1.0f));
}

uint64_t Object::WorldVersion() const {
    uint64_t v = 0;
    for (const Object* o = this; o != nullptr; o = o->Parent()) {
        v = std::max<uint64_t>(v, o->version_);
    }
    return v;
}

Component& Object::Attach(std::unique_ptr<Component> component) {
    // The owner is set and the component stored before the world hears of it, so OnAttached can
    // already reach its object. The returned reference survives growth of components_, as the
    // vector holds only pointers.
    component->object_ = this;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    world_->OnAttached(c);
    return c;
}

}  // namespace engine
