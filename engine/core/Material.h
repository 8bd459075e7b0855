#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

/// A surface look: which tileset face (or none), a tint, and the shader family. Materials are
/// resources, loaded by path and shared.
struct Material {
    std::string path;
    std::string shader = "lit";
    int face = -1;  ///< tileset face index, -1 for none
    Vec4 color{1.0f};
    std::string texture;
};
using MaterialPtr = std::shared_ptr<const Material>;

}  // namespace engine
