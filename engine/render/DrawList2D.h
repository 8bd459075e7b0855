#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Pixels that live on the CPU and that the renderer uploads when `version` changes (a font
/// atlas, the interface atlas). The owner keeps the image alive while draw lists refer to it.
struct CpuImage {
    int width = 0;
    int height = 0;
    /// 4: red, green, blue, alpha. 1: coverage alone, drawn as white with that alpha (a font
    /// atlas: a quarter of the memory and of the upload).
    int channels = 4;
    std::vector<uint8_t> rgba;  ///< width * height * channels bytes, rows bottom to top
    uint32_t version = 0;       ///< bump after changing the pixels
};

/// One interface vertex in framebuffer pixels, origin at the bottom-left corner, Y up (the
/// same space as the pointer).
struct Vertex2D {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    uint32_t rgba = 0xffffffffu;  ///< 0xAABBGGRR, multiplied with the texel
};

/// A run of triangles drawn with one image and one clip rectangle.
struct DrawCommand2D {
    const CpuImage* image = nullptr;  ///< null draws the vertex colour alone
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec4 clip{0.0f, 0.0f, 1e9f, 1e9f};  ///< x, y, width, height in pixels
};

/// One vertex of interface geometry placed in the 3D world (a 3D text), in world units.
struct Vertex3D {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    uint32_t rgba = 0xffffffffu;  ///< 0xAABBGGRR, multiplied with the texel
};

/// Interface geometry that lives in the 3D world rather than on the screen (texts standing
/// over the board): drawn with the scene, hidden by what stands in front of it, blended over
/// what lies behind. Commands draw in order; their clip rectangles are not used.
struct WorldDrawList {
    std::vector<Vertex3D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

/// The whole interface of a frame as one vertex and index stream with a list of commands,
/// drawn in order over the 3D scene. The interface layer fills it; the renderer only draws
/// it. Buffers are reused from frame to frame, so a steady frame allocates nothing.
struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;
    /// The interface's pieces placed in the world: drawn with the 3D scene, under the rest.
    WorldDrawList world;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        world.Clear();
    }
};

}  // namespace engine
