/*
 * Creates, finds, runs and destroys scene objects. A new behaviour is filed into one list per
 * handler kind, waits in the start queue and then takes part in the frame passes. Those passes
 * hold a lock, during which flushing and clearing decline to destroy anything, so the raw pointers
 * in the lists stay valid. Destruction marks behaviours as removed, runs their handlers, compacts
 * the lists and only then frees the objects. Ids carry a slot index and a generation, so an old id
 * stops resolving once its slot is given up.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <limits>

namespace engine {

// Clearing here runs the removal and detach handlers while the world's lists still exist, which
// plain member destruction would not do.
World::~World() {
    Clear();
}

Object* World::Create(std::string name, Object* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        // The most recently freed slot is reused first. Destroy has already raised its generation,
        // so if slot 3 was freed at generation 1 the new id is {3, 2} and the old {3, 1} finds
        // nothing.
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    const ObjectId id{index, slot.generation};
    slot.object = std::make_unique<Object>(*this, id, std::move(name));
    ++liveCount_;
    ++createdCount_;
    Object* o = slot.object.get();
    if (parent != nullptr) {
        o->parent_ = parent->Id();
        parent->children_.push_back(id);
    } else {
        roots_.push_back(id);
    }
    o->Touch();
    return o;
}

void World::OnAttached(Component& component) {
    component.OnAttach();
    Behaviour* b = component.AsBehaviour();
    if (b == nullptr) {
        return;
    }
    // Set before OnCreate can run, so that a creation handler already has its engine.
    b->engine_ = engine_;
    behaviours_.push_back(b);
    const uint32_t h = b->Handlers();
    if (h & kHandlesFrame)
        frameList_.push_back(b);
    if (h & kHandlesFixedStep)
        fixedList_.push_back(b);
    if (h & kHandlesLateFrame)
        lateList_.push_back(b);
    if (h & kHandlesInterface)
        interfaceList_.push_back(b);
    if (h & kHandlesTouches)
        NoteTouchListener(component.GetObject());
    startQueue_.push_back(b);
    // Inside BeginInstantiate and EndInstantiate the call is put off; otherwise it happens right
    // here, before the attach returns.
    if (instantiating_ > 0) {
        pendingCreate_.push_back(b);
    } else {
        b->OnCreate();
    }
}

void World::EndInstantiate() {
    // Nested builds just count down: with one template inside another, the inner end goes from 2
    // to 1 and returns, and the outer end reaches 0 and runs all the waiting handlers.
    if (--instantiating_ > 0) {
        return;
    }
    // Creation handlers may instantiate further templates; take the list first.
    std::vector<Behaviour*> pending;
    pending.swap(pendingCreate_);
    // `pending` is a local list that CompactBehaviourLists cannot reach, so nothing in it may be
    // destroyed during the loop.
    LockScope lock(*this);
    for (Behaviour* b : pending) {
        if (!b->removed_) {
            b->OnCreate();
        }
    }
}

// The earliest due time wins. With a removal due at 5, a call that makes it 3 adds a second entry
// and leaves the first for FlushRemovals to drop; a call for 8 changes nothing. A negative delay
// counts as 0.
void World::ScheduleRemoval(Object& object, float delaySeconds) {
    const double due = now_ + std::max(0.0f, delaySeconds);
    if (object.removalScheduled_ && object.removalDue_ <= due) {
        return;  // an earlier removal stands
    }
    object.removalScheduled_ = true;
    object.removalDue_ = due;
    removals_.push_back({object.Id(), due});
}

void World::MarkSurvivor(Object& object) {
    // ClearScene looks at the flag on roots alone, so a child has to become a root first.
    if (object.Parent() != nullptr) {
        object.SetParent(nullptr, true);
    }
    object.survives_ = true;
}

Object* World::FindByName(std::string_view name) const {
    if (Object* root = FirstRootNamed(name)) {
        return root;
    }
    // Recursion rather than an explicit stack: look-ups run every frame and must not
    // allocate, and scene trees are only a few levels deep.
    for (ObjectId id : roots_) {
        if (Object* root = Get(id)) {
            if (Object* found = FindInSubtree(*root, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

Object* World::FindInSubtree(Object& object, std::string_view name) const {
    if (object.Name() == name) {
        return &object;
    }
    for (ObjectId id : object.children_) {
        if (Object* child = Get(id)) {
            if (Object* found = FindInSubtree(*child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

Object* World::FirstRootNamed(std::string_view name) const {
    for (ObjectId id : roots_) {
        if (Object* o = Get(id); o != nullptr && o->Name() == name) {
            return o;
        }
    }
    return nullptr;
}

// For "/Menu/Panel/Title" the root name is "Menu" and the root itself resolves "Panel/Title". Root
// names may repeat: when the first "Menu" lacks the rest of the path, the next one is tried.
Object* World::FindPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (ObjectId id : roots_) {
        Object* root = Get(id);
        if (root == nullptr || root->Name() != rootName) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root;
        }
        if (Object* found = root->FindPath(path.substr(slash + 1))) {
            return found;
        }
    }
    return nullptr;
}

std::vector<Object*> World::Roots() const {
    std::vector<Object*> out;
    for (ObjectId id : roots_) {
        if (Object* o = Get(id)) {
            out.push_back(o);
        }
    }
    return out;
}

namespace {
bool Runnable(const Behaviour* b) {
    return b->Started() && b->Enabled() && b->GetObject().ActiveInHierarchy();
}
}  // namespace

void World::RunStarts() {
    // Starts may create objects whose behaviours join the queue; they start in this pass too.
    LockScope lock(*this);
    size_t kept = 0;
    // The size is read again on each turn to reach behaviours queued by OnStart, and indexing
    // survives the list's reallocation. Waiting entries are packed to the front: from [A, B
    // disabled, C], A and C start and [B] remains for a later pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (b->removed_) {
            continue;
        }
        if (!b->Enabled() || !b->GetObject().ActiveInHierarchy()) {
            startQueue_[kept++] = b;
            continue;
        }
        // Set before the call, so the behaviour already counts as started inside its own OnStart.
        b->started_ = true;
        b->OnStart();
    }
    startQueue_.resize(kept);
}

// The count is fixed up front, so a behaviour added by a handler waits for the next pass. Access
// is by index because such an addition may reallocate the list, and the lock keeps compaction from
// shifting entries.
#define TB_RUN_LIST(list, call)              \
    do {                                     \
        LockScope lock(*this);               \
        const size_t n = (list).size();      \
        for (size_t i = 0; i < n; ++i) {     \
            Behaviour* b = (list)[i];        \
            if (!b->removed_ && Runnable(b)) \
                b->call();                   \
        }                                    \
    } while (0)

void World::RunFixedSteps() {
    TB_RUN_LIST(fixedList_, OnFixedStep);
}
void World::RunFrame() {
    TB_RUN_LIST(frameList_, OnFrame);
}
void World::RunLateFrame() {
    TB_RUN_LIST(lateList_, OnLateFrame);
}
void World::RunInterface() {
    TB_RUN_LIST(interfaceList_, OnDrawInterface);
}

#undef TB_RUN_LIST

void World::NotifyApplicationPause(bool paused) {
    LockScope lock(*this);
    // Behaviours created by a handler during this loop are not told of this change.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!behaviours_[i]->removed_) {
            behaviours_[i]->OnApplicationPause(paused);
        }
    }
}

void World::NotifyApplicationQuit() {
    LockScope lock(*this);
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!behaviours_[i]->removed_) {
            behaviours_[i]->OnApplicationQuit();
        }
    }
}

void World::FlushRemovals(double now) {
    // Updated even when the flush has to wait, so that new delays are measured from the current
    // time.
    now_ = now;
    if (removals_.empty() || Locked()) {
        return;
    }
    scratch_.clear();
    size_t kept = 0;
    for (const PendingRemoval& r : removals_) {
        Object* o = Get(r.id);
        if (o == nullptr) {
            continue;
        }
        // The object's own due time decides, not the entry's. If it was moved from 5 to 3, a flush
        // at 3 drops the entry for 5 and collects the one for 3, so the object is listed once.
        if (o->removalDue_ <= now) {
            if (r.due == o->removalDue_) {
                scratch_.push_back(o);
            }
            continue;
        }
        removals_[kept++] = r;
    }
    // Shrunk before any handler runs, since OnRemove may schedule further removals onto the end of
    // this list.
    removals_.resize(kept);
    // Collect handles first: removing a parent removes the children listed after it.
    // The list is borrowed from a member so that its capacity lasts from frame to frame;
    // a removal handler that flushes again gets an empty one of its own.
    std::vector<ObjectId> ids;
    ids.swap(removalIds_);
    ids.clear();
    for (Object* o : scratch_) {
        ids.push_back(o->Id());
    }
    for (ObjectId id : ids) {
        if (Object* o = Get(id)) {
            Destroy(*o);
        }
    }
    ids.swap(removalIds_);
}

// Works in two rounds over the whole subtree, OnRemove first and OnDetach second, so handlers can
// still reach the other objects of the tree. Memory is released after both.
void World::Destroy(Object& root) {
    // Borrowed like the removal list above: removal handlers may remove further objects.
    std::vector<Object*> subtree;
    subtree.swap(subtreeScratch_);
    subtree.clear();
    root.CollectSubtree(subtree);
    {
        // By index: a removal handler may add components to an object that is going.
        LockScope lock(*this);
        for (Object* o : subtree) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                if (Behaviour* b = o->components_[i]->AsBehaviour(); b != nullptr && !b->removed_) {
                    // Set before the handler, so that running loops skip the behaviour and
                    // OnRemove is not called for it twice.
                    b->removed_ = true;
                    b->OnRemove();
                }
            }
        }
        for (Object* o : subtree) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                o->components_[i]->OnDetach();
            }
        }
    }
    DetachFromParent(root);
    listsDirty_ = true;
    // Must come before the objects are freed, because the compaction reads removed_ through the
    // behaviour pointers.
    CompactBehaviourLists();
    for (Object* o : subtree) {
        Slot& slot = slots_[o->Id().index];
        ++slot.generation;
        // Slots start at generation 1 and a wrapped counter skips 0, so no id is issued with
        // generation 0.
        if (slot.generation == 0) {
            slot.generation = 1;
        }
        freeSlots_.push_back(o->Id().index);
        --liveCount_;
        slot.object.reset();
    }
    subtree.clear();  // the pointers are gone with their objects; the capacity stays
    subtree.swap(subtreeScratch_);
}

void World::DetachFromParent(Object& object) {
    if (Object* p = object.Parent()) {
        std::erase(p->children_, object.Id());
    } else {
        RemoveFromRoots(object.Id());
    }
    object.parent_ = ObjectId{};
}

void World::RemoveFromRoots(ObjectId id) {
    std::erase(roots_, id);
}

// Erasing keeps the order of what remains, so handlers go on running in the order they were
// attached.
void World::CompactBehaviourLists() {
    if (!listsDirty_) {
        return;
    }
    auto gone = [](const Behaviour* b) { return b->removed_; };
    std::erase_if(behaviours_, gone);
    std::erase_if(frameList_, gone);
    std::erase_if(fixedList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(interfaceList_, gone);
    std::erase_if(startQueue_, gone);
    std::erase_if(pendingCreate_, gone);
    listsDirty_ = false;
}

bool World::ClearScene() {
    if (Locked()) {
        return false;
    }
    // Walks a copy, because Destroy erases from roots_. A surviving root keeps its whole subtree,
    // whatever flags its children have.
    for (Object* root : Roots()) {
        if (!root->survives_) {
            Destroy(*root);
        }
    }
    return true;
}

bool World::Clear() {
    if (Locked()) {
        return false;
    }
    for (Object* root : Roots()) {
        Destroy(*root);
    }
    removals_.clear();
    return true;
}

// Clearing movedNoted_ lets an object be recorded again after this call. The list may hold ids of
// objects destroyed since they moved, so look each up with Get.
void World::TakeMoved(std::vector<ObjectId>& out) {
    // Copied, not swapped: both lists keep the room they grew to, so a warm step allocates
    // nothing.
    out.assign(moved_.begin(), moved_.end());
    moved_.clear();
    for (ObjectId id : out) {
        if (Object* o = Get(id)) {
            o->movedNoted_ = false;
        }
    }
}

}  // namespace engine
