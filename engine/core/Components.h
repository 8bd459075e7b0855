#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A surface look: which tileset face (or none), a tint, and the shader family.
struct Material {
    std::string path;
    std::string shader = "lit";
    int face = -1;  ///< tileset face index, -1 for none
    Vec4 color{1.0f};
    std::string texture;
};
using MaterialPtr = std::shared_ptr<const Material>;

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

}  // namespace engine
