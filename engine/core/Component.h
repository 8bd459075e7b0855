#pragma once

#include <memory>
#include <string_view>

namespace engine {

class Object;
class Engine;

/// Anything attached to a scene object. The object owns its components.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *object_; }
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

}  // namespace engine
