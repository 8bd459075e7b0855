#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

/// The renderer's GLSL sources, written once for both OpenGL 3.3 core and OpenGL ES 3.00: the
/// bodies use only what both share and Versioned() puts the right header in front.
namespace shaders {

enum class Dialect { Desktop330, Es300 };

std::string Versioned(std::string_view body, Dialect dialect);

/// The programs the renderer builds, in the order of `Programs()`.
enum class ProgramId { Mesh, Shadow, Background, Particle, Line, Interface, WorldText, Count };

struct ProgramSource {
    ProgramId id;
    const char* name;
    std::string_view vertex, fragment;
};

/// Every program's sources, indexed by ProgramId.
const std::array<ProgramSource, static_cast<size_t>(ProgramId::Count)>& Programs();

extern const std::string kMeshVertex;
extern const std::string_view kMeshFragment;
extern const std::string kShadowVertex;
extern const std::string_view kShadowFragment;
extern const std::string_view kBackgroundVertex;
extern const std::string_view kBackgroundFragment;
extern const std::string_view kParticleVertex;
extern const std::string_view kParticleFragment;
extern const std::string_view kLineVertex;
extern const std::string_view kLineFragment;
extern const std::string_view kInterfaceVertex;
extern const std::string_view kInterfaceFragment;
extern const std::string_view kWorldTextVertex;
extern const std::string_view kWorldTextFragment;

}  // namespace shaders
}  // namespace engine
