#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Object;
class Engine;
class Behaviour;

/// A number per component class, handed out on first use: what Object::GetComponent compares,
/// so that finding a component needs no run-time type information and core need not know the
/// classes the modules define.
using ComponentType = uint32_t;
namespace component_detail {
ComponentType NextType();
}
template <class T>
ComponentType ComponentTypeOf() {
    static const ComponentType type = component_detail::NextType();
    return type;
}

/// Anything attached to a scene object. The object owns its components.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *object_; }
    /// The class of this component; derive from ComponentOf<T> (or BehaviourOf<T>) to get it.
    virtual ComponentType Type() const = 0;
    /// The behaviour this component is, or null for plain components.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    /// Called once the component sits on its object, before the object's creation handlers.
    virtual void OnAttach() {}
    /// Called when the object leaves the world, before the behaviours' removal handlers.
    virtual void OnDetach() {}
    /// A copy for instantiating templates; components that cannot be copied return nullptr.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  private:
    friend class Object;
    Object* object_ = nullptr;
};

/// Base of every plain component class: `class MeshRenderer : public ComponentOf<MeshRenderer>`.
/// A module registers how data names it with BehaviourRegistry::AddComponentKind.
template <class T>
class ComponentOf : public Component {
  public:
    ComponentType Type() const final { return ComponentTypeOf<T>(); }
};

}  // namespace engine
