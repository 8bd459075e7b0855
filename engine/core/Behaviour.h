#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Contact events come from the physics module (engine/physics/PhysicsComponents.h).
class Collision;
class TriggerContact;

enum HandlerBits : uint32_t {
    kHandlesFrame = 1u << 0,
    kHandlesFixedStep = 1u << 1,
    kHandlesLateFrame = 1u << 2,
    kHandlesInterface = 1u << 3,
    /// OnContact, OnTriggerEnter or OnTriggerExit: the physics leaves out the trigger pairs
    /// that no behaviour on either side would hear.
    kHandlesTouches = 1u << 4,
    kHandlesAll = 0xffu,
};

/// Game logic attached to a scene object. The world calls the handlers in the frame order of
/// the engine; a behaviour only pays for the per-frame handlers it overrides (BehaviourOf).
class Behaviour : public Component {
  public:
    Behaviour* AsBehaviour() final { return this; }
    Engine& Eng() const { return *engine_; }
    const std::string& ClassName() const { return className_; }
    bool Started() const { return started_; }
    uint32_t Handlers() const { return handlers_; }
    /// A disabled behaviour gets no start, frame, fixed-step, late or interface calls; its
    /// object and the rest of its components go on.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    /// When the object is created, after all its components and fields are set.
    virtual void OnCreate() {}
    /// Once, before the first per-frame handler, when the object is active.
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnLateFrame() {}
    virtual void OnDrawInterface() {}
    virtual void OnContact(const Collision&) {}
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnTriggerExit(const TriggerContact&) {}
    /// When the object leaves the world.
    virtual void OnRemove() {}
    /// The app went to the background (true) or came back (false); game time stands still
    /// in between.
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The app is about to end; the store is still open.
    virtual void OnApplicationQuit() {}

  protected:
    uint32_t handlers_ = kHandlesAll;

  private:
    friend class World;
    friend class BehaviourRegistry;
    Engine* engine_ = nullptr;
    std::string className_;
    bool started_ = false;
    bool enabled_ = true;
    bool removed_ = false;
};

/// Base for concrete behaviours: works out which per-frame and touch handlers the class
/// overrides so that a resting tile costs nothing per frame.
template <class T>
class BehaviourOf : public Behaviour {
  public:
    BehaviourOf() { handlers_ = Mask(); }
    ComponentType Type() const final { return ComponentTypeOf<T>(); }

  private:
    static constexpr uint32_t Mask() {
        uint32_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>)
            m |= kHandlesFrame;
        if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>)
            m |= kHandlesFixedStep;
        if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>)
            m |= kHandlesLateFrame;
        if constexpr (!std::is_same_v<decltype(&T::OnDrawInterface), void (Behaviour::*)()>)
            m |= kHandlesInterface;
        using OnContactOfBase = void (Behaviour::*)(const Collision&);
        using OnTriggerOfBase = void (Behaviour::*)(const TriggerContact&);
        if constexpr (!std::is_same_v<decltype(&T::OnContact), OnContactOfBase> ||
                      !std::is_same_v<decltype(&T::OnTriggerEnter), OnTriggerOfBase> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), OnTriggerOfBase>)
            m |= kHandlesTouches;
        return m;
    }
};

}  // namespace engine
