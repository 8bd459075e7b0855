#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;

/// Owns every scene object. Objects live in generation-checked slots so that handles of
/// removed objects read as gone. Removal is a queue flushed at the end of the frame; the
/// handler loops run over the lists as they were when the loop began and skip what was
/// removed meanwhile.
class World {
  public:
    explicit World(Engine* engine = nullptr) : engine_(engine) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine* GetEngine() const { return engine_; }

    /// A new empty object at the identity transform, last among its parent's children (or the
    /// roots).
    Object* Create(std::string name, Object* parent = nullptr);
    /// Defined below the class: every parent walk and handle read comes through here.
    Object* Get(ObjectId id) const;

    /// Removal at the end of the frame (delay 0) or once `delay` seconds of game time have
    /// passed. The first schedule of an object stands.
    void ScheduleRemoval(Object& object, float delaySeconds = 0.0f);
    /// Keeps a root object (and its subtree) through scene changes.
    void MarkSurvivor(Object& object);

    /// First object with this exact name, roots first then depth first.
    Object* FindByName(std::string_view name) const;
    /// "Root/Child/Grandchild"; a leading '/' is allowed.
    Object* FindPath(std::string_view path) const;
    std::vector<Object*> Roots() const;
    /// The roots by index, for walks that must not allocate; Root is null for a gone one.
    size_t RootCount() const { return roots_.size(); }
    Object* Root(size_t i) const { return i < roots_.size() ? Get(roots_[i]) : nullptr; }
    size_t ObjectCount() const { return liveCount_; }
    /// Objects made since the world began; with ObjectCount it tells whether a stretch of
    /// frames made or removed anything.
    uint64_t CreatedCount() const { return createdCount_; }
    /// Times an object was switched on or off since the world began.
    uint64_t ActivationChanges() const { return activationChanges_; }

    // Frame phases, called by the engine loop in this order. ------------------------------
    void RunStarts();
    void RunFixedSteps();
    void RunFrame();
    void RunLateFrame();
    void RunInterface();
    /// Tells every behaviour there is, started or not, enabled or not.
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    /// Removes every object whose removal is due at game time `now`, with its subtree. While
    /// the world is locked the removals wait for the next flush.
    void FlushRemovals(double now);
    /// Removes every object that does not survive scene changes, at once. Refused (false)
    /// while the world is locked.
    bool ClearScene();
    /// Removes everything, survivors too. Refused (false) while the world is locked.
    bool Clear();

    /// True while behaviour code runs from one of the world's loops (handlers, contact
    /// dispatch, creation and removal handlers): objects are not destroyed and the handler
    /// lists do not change shape then, so nothing a loop holds can dangle.
    bool Locked() const { return locked_ > 0; }
    /// Locks the world for as long as it lives; the engine holds one around contact dispatch.
    class LockScope {
      public:
        explicit LockScope(World& world) : world_(world) { ++world_.locked_; }
        ~LockScope() { --world_.locked_; }
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

      private:
        World& world_;
    };

    /// While a template is being built the creation handlers wait, so that they see the whole
    /// object tree with its fields set.
    void BeginInstantiate() { ++instantiating_; }
    void EndInstantiate();

    /// A component that the physics world must take in was attached to `object`.
    void NotePhysicsChange(Object& object) { physicsChanged_.push_back(object.Id()); }
    /// Objects that got a collider or a rigid body since the last call (the physics world
    /// builds or rebuilds their bodies).
    void TakePhysicsChanges(std::vector<ObjectId>& out) {
        out.swap(physicsChanged_);
        physicsChanged_.clear();
    }

    /// A behaviour that handles contacts or triggers was attached to `object`: the physics
    /// world may now have to test pairs of its body that nobody heard before.
    void NoteTouchListener(Object& object) { touchListeners_.push_back(object.Id()); }
    void TakeTouchListeners(std::vector<ObjectId>& out) {
        out.swap(touchListeners_);
        touchListeners_.clear();
    }

    /// Objects whose transform, parent or layer changed since the last call, each once (their
    /// descendants moved with them): the physics world carries only these bodies along.
    void TakeMoved(std::vector<ObjectId>& out);

    /// The game time the removal delays are measured against; the engine keeps it current.
    void SetClock(double now) { now_ = now; }
    double Clock() const { return now_; }

  private:
    friend class Object;
    struct Slot {
        std::unique_ptr<Object> object;
        uint32_t generation = 1;
    };
    struct PendingRemoval {
        ObjectId id;
        double due;
    };

    Object* FirstRootNamed(std::string_view name) const;
    /// Depth first, parents before children, children in order.
    Object* FindInSubtree(Object& object, std::string_view name) const;
    void OnAttached(Component& component);
    void Destroy(Object& object);
    void DetachFromParent(Object& object);
    void CompactBehaviourLists();
    void RemoveFromRoots(ObjectId id);

    Engine* engine_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<ObjectId> roots_;
    size_t liveCount_ = 0;
    uint64_t createdCount_ = 0;
    uint64_t activationChanges_ = 0;
    double now_ = 0.0;

    std::vector<Behaviour*> behaviours_;  // creation order
    std::vector<Behaviour*> frameList_, fixedList_, lateList_, interfaceList_;
    std::vector<Behaviour*> startQueue_;
    std::vector<PendingRemoval> removals_;
    std::vector<Object*> scratch_;
    std::vector<ObjectId> removalIds_;
    std::vector<Object*> subtreeScratch_;
    bool listsDirty_ = false;
    uint64_t transformClock_ = 0;
    int instantiating_ = 0;
    int locked_ = 0;
    std::vector<Behaviour*> pendingCreate_;
    std::vector<ObjectId> physicsChanged_;
    std::vector<ObjectId> touchListeners_;
    std::vector<ObjectId> moved_;
};

inline Object* World::Get(ObjectId id) const {
    if (!id || id.index >= slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

}  // namespace engine
