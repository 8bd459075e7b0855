#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Meshes.h"

namespace engine {

/// How a surface is shaded; chosen by the material's shader name and the mesh name.
enum class SurfaceStyle : int {
    Lit = 0,
    Tile = 1,       ///< counted mahjong tile: face art on ivory, jade back
    TileMarked = 2, ///< removable uncounted tile: terracotta back, gold frame on the face
    Block = 3,      ///< stone block, no face
    Felt = 4,
    Rail = 5,
    Pearl = 6,
    Metal = 7,
    Glossy = 8,
    Unlit = 9,
};

/// One drawn copy of a mesh: its world matrix, colour and shading parameters, laid out as the
/// GPU reads them.
struct MeshInstance {
    Mat4 model;
    Vec4 color;
    /// x: tileset face (-1 none), y: SurfaceStyle, z: capsule radius (0 for other meshes),
    /// w: capsule half length between the cap centres.
    Vec4 params;
};

struct ParticleInstance {
    Vec4 positionSize;  ///< world position and half size
    Vec4 color;
};

struct LineVertex {
    Vec3 position;
    Vec4 color;
};

/// Everything the GPU needs for one frame, prepared on the CPU. Buffers keep their capacity
/// from frame to frame.
struct FrameData {
    int width = 0, height = 0;
    Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vec3 cameraPosition{0.0f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    bool hasCamera = false;

    Vec3 lightDirection{0.0f, -1.0f, 0.0f};  ///< the way the light travels
    Vec3 lightColor{1.0f};
    Vec3 ambient{0.4f};
    bool shadows = true;
    Mat4 lightViewProjection{1.0f};

    std::array<std::vector<MeshInstance>, static_cast<size_t>(MeshKind::Count)> opaque;
    /// Drawn after the opaque pass, back to front within their sorting layer and order.
    std::array<std::vector<MeshInstance>, static_cast<size_t>(MeshKind::Count)> transparent;
    std::vector<ParticleInstance> particles;
    std::vector<LineVertex> lines;  ///< triangles
    /// Drawn in order over the scene: the game's interface, then the developer overlay.
    std::array<const DrawList2D*, 2> interfaces{};

    void Clear() {
        for (auto& v : opaque) v.clear();
        for (auto& v : transparent) v.clear();
        particles.clear();
        lines.clear();
        interfaces = {};
        hasCamera = false;
    }
    size_t MeshInstanceCount() const {
        size_t n = 0;
        for (const auto& v : opaque) n += v.size();
        for (const auto& v : transparent) n += v.size();
        return n;
    }
};

}  // namespace engine
