#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class BehaviourRegistry;

/// A directional light shining along its object's forward axis, with the scene's ambient
/// light; the first one found lights the frame and casts the shadows.
class Light : public ComponentOf<Light> {
  public:
    Vec3 color{1.0f, 0.94f, 0.84f};
    float intensity = 1.0f;
    Vec3 ambient{0.36f, 0.40f, 0.48f};
    bool shadows = true;
};

/// The component kinds of the render module that scenes and templates may list.
void RegisterRenderComponents(BehaviourRegistry& registry);

}  // namespace engine
