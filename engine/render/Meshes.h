#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

/// Triangles on the CPU, ready to upload once.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

/// The shapes the scenes name. Each is built once at start-up; instances scale and place it.
enum class MeshKind : uint8_t { Tile, Box, Sphere, Capsule, Arrow, Count };

/// A box of `size` whose edges and corners are rounded with `radius` (0 gives sharp edges);
/// `bevelSteps` segments per quarter circle.
MeshData MakeRoundedBox(Vec3 size, float radius, int bevelSteps);
/// A sphere of diameter 1 around the origin.
MeshData MakeSphere(int slices, int stacks);
/// A unit sphere split at z = 0 into two caps, with the ring duplicated: the vertex shader
/// moves each cap by `uv.x` (-1 or +1) times the half length, so one mesh serves a capsule of
/// any radius and length without stretching its ends.
MeshData MakeCapsule(int slices, int stacks);
/// A flat arrow in the X-Z plane pointing along +Z, from z = -2 to z = 2.
MeshData MakeArrow();

/// The size of the tile mesh in its own units; templates that use it set their box collider
/// in hundredths of this.
inline constexpr Vec3 kTileMeshSize{3.0f, 2.0f, 4.0f};

MeshData MakeMesh(MeshKind kind);

}  // namespace engine
