#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Math.h"

namespace engine {

class BehaviourRegistry;

/// Draws a mesh with a list of materials; an empty entry draws nothing in that slot.
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    std::string mesh = "box";
    std::vector<MaterialPtr> materials;
    bool visible = true;
    std::string sortingLayer;
    int sortingOrder = 0;
    Vec4 color{1.0f};  ///< per-instance colour multiplier
};

/// A particle effect; the renderer animates it, game code only needs its lifetime.
class ParticleEffect : public ComponentOf<ParticleEffect> {
  public:
    float startLifetime = 1.0f;
    std::string style = "burst";
    Vec4 color{1.0f};
    int count = 24;
};

class Camera : public ComponentOf<Camera> {
  public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    bool isMain = true;
};

class LineRenderer : public ComponentOf<LineRenderer> {
  public:
    std::vector<Vec3> points;
    float width = 0.1f;
    Vec4 color{1.0f};
};

/// A directional light shining along its object's forward axis, with the scene's ambient
/// light; the first one found lights the frame and casts the shadows.
class Light : public ComponentOf<Light> {
  public:
    Vec3 color{1.0f, 0.94f, 0.84f};
    float intensity = 1.0f;
    Vec3 ambient{0.36f, 0.40f, 0.48f};
    bool shadows = true;
};

/// The render module's component kinds that scenes and templates may list: "MeshRenderer",
/// "ParticleEffect", "Camera", "LineRenderer", "Light".
void RegisterRenderComponents(BehaviourRegistry& registry);

}  // namespace engine
