#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The renderer's GLSL sources, written once for both OpenGL 3.3 core and OpenGL ES 3.00: the
/// bodies use only what both share and Versioned() puts the right header in front.
namespace shaders {

enum class Dialect { Desktop330, Es300 };

std::string Versioned(std::string_view body, Dialect dialect);

extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
extern const std::string_view kShadowVertex;
extern const std::string_view kShadowFragment;
extern const std::string_view kBackgroundVertex;
extern const std::string_view kBackgroundFragment;
extern const std::string_view kParticleVertex;
extern const std::string_view kParticleFragment;
extern const std::string_view kLineVertex;
extern const std::string_view kLineFragment;
extern const std::string_view kInterfaceVertex;
extern const std::string_view kInterfaceFragment;

}  // namespace shaders
}  // namespace engine
