/*
 * Builds the meshes as plain vertex and index lists on the CPU, without calling the graphics API.
 * MakeMesh picks the builder and its level of detail for a kind, and each builder fills its own
 * MeshData and returns it, so calls share no state. The box, sphere and capsule lay out vertices
 * row by row, then join neighbouring rows with two triangles per grid cell, while the arrow lists
 * its corners by hand. Arguments are not checked: sizes and step counts that a builder divides by
 * must be above zero.
 */
#include "engine/render/Meshes.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

/// Grid coordinates along one axis of a rounded box: dense on the bevels, one span across
/// the flat middle.
std::vector<float> BevelCoordinates(float half, float radius, int steps) {
    std::vector<float> c;
    if (radius <= 0.0f || steps <= 0) {
        return {-half, half};
    }
    // With half 1.5, radius 0.28 and 3 steps this run gives about -1.5, -1.46, -1.36 and -1.22,
    // and the next mirrors it, eight values in all. The radius must not exceed half, or the two
    // runs cross.
    for (int k = 0; k <= steps; ++k) {
        const float a = static_cast<float>(k) / static_cast<float>(steps) * kPi * 0.5f;
        c.push_back(-half + radius * (1.0f - std::cos(a)));
    }
    // Counting down keeps the whole list ascending, which the triangle winding relies on.
    for (int k = steps; k >= 0; --k) {
        const float a = static_cast<float>(k) / static_cast<float>(steps) * kPi * 0.5f;
        c.push_back(half - radius * (1.0f - std::cos(a)));
    }
    return c;
}

}  // namespace

MeshData MakeRoundedBox(Vec3 size, float radius, int bevelSteps) {
    MeshData m;
    const Vec3 half = size * 0.5f;
    // The box shrunk by the radius on every side; rounded surface points lie exactly one radius
    // away from it.
    const Vec3 inner = glm::max(half - Vec3(radius), Vec3(0.0f));
    // Six faces: the axis the face looks along, and the two axes it spans (right-handed, so
    // that every face winds counter-clockwise seen from outside).
    struct Face {
        int n, u, v;
        float sign;
    };
    const Face faces[6] = {{0, 1, 2, 1.0f},  {0, 2, 1, -1.0f}, {1, 2, 0, 1.0f},
                           {1, 0, 2, -1.0f}, {2, 0, 1, 1.0f},  {2, 1, 0, -1.0f}};
    for (const Face& f : faces) {
        const std::vector<float> cu = BevelCoordinates(half[f.u], radius, bevelSteps);
        const std::vector<float> cv = BevelCoordinates(half[f.v], radius, bevelSteps);
        // Each face appends its own vertices, so its indices must start after those of the faces
        // before it.
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (float v : cv) {
            for (float u : cu) {
                Vec3 q(0.0f);
                q[f.n] = f.sign * half[f.n];
                q[f.u] = u;
                q[f.v] = v;
                // Take a point on the sharp box, find the nearest point of the inner box, and push
                // out from there by the radius. On the flat middle this changes nothing; on an
                // edge, two faces arrive at the same position and normal, so the seam stays closed
                // and smoothly lit.
                const Vec3 core = glm::clamp(q, -inner, inner);
                const Vec3 off = q - core;
                Vec3 normal(0.0f);
                normal[f.n] = f.sign;
                Vec3 p = q;
                // With radius 0 the offset is zero and cannot be normalized, so the vertex keeps
                // its place and the face's own normal.
                if (radius > 0.0f && glm::length(off) > 1e-6f) {
                    normal = glm::normalize(off);
                    p = core + normal * radius;
                }
                // Taken from the unrounded coordinates, so each face spans 0 to 1 right up to its
                // rounded rim.
                const Vec2 uv((u / half[f.u]) * 0.5f + 0.5f, (v / half[f.v]) * 0.5f + 0.5f);
                m.vertices.push_back({p, normal, uv});
            }
        }
        const uint32_t nu = static_cast<uint32_t>(cu.size());
        for (uint32_t j = 0; j + 1 < cv.size(); ++j) {
            for (uint32_t i = 0; i + 1 < nu; ++i) {
                const uint32_t a = base + j * nu + i;
                const uint32_t b = a + 1;
                const uint32_t c = a + nu;
                const uint32_t d = c + 1;
                m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
            }
        }
    }
    return m;
}

MeshData MakeSphere(int slices, int stacks) {
    MeshData m;
    for (int j = 0; j <= stacks; ++j) {
        const float theta = static_cast<float>(j) / static_cast<float>(stacks) * kPi;
        // One vertex more than there are slices: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the seam.
        for (int i = 0; i <= slices; ++i) {
            const float phi = static_cast<float>(i) / static_cast<float>(slices) * 2.0f * kPi;
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
            m.vertices.push_back({n * 0.5f, n,
                                  Vec2(static_cast<float>(i) / static_cast<float>(slices),
                                       static_cast<float>(j) / static_cast<float>(stacks))});
        }
    }
    const uint32_t row = static_cast<uint32_t>(slices + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(stacks); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    }
    return m;
}

MeshData MakeCapsule(int slices, int stacks) {
    MeshData m;
    // Integer division: 12 stacks give 6 per cap, and so do 13. Fewer than 2 would leave a zero
    // divisor below.
    const int halfStacks = stacks / 2;
    // Rings from the -Z pole to the +Z pole; the equator ring appears once per cap.
    for (int cap = 0; cap < 2; ++cap) {
        const float side = cap == 0 ? -1.0f : 1.0f;
        for (int j = 0; j <= halfStacks; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(halfStacks);
            const float theta = cap == 0 ? t * kPi * 0.5f : kPi * 0.5f + t * kPi * 0.5f;
            const float z = -std::cos(theta);
            const float r = std::sin(theta);
            for (int i = 0; i <= slices; ++i) {
                const float phi = static_cast<float>(i) / static_cast<float>(slices) * 2.0f * kPi;
                const Vec3 n(r * std::cos(phi), r * std::sin(phi), z);
                m.vertices.push_back({n, n, Vec2(side, 0.0f)});
            }
        }
    }
    const uint32_t row = static_cast<uint32_t>(slices + 1);
    // Includes the doubled equator, so 12 stacks make 14 rings. The band between the two equator
    // rings has no area here; it becomes the straight wall once the caps are moved apart.
    const uint32_t rings = static_cast<uint32_t>(2 * (halfStacks + 1));
    for (uint32_t j = 0; j + 1 < rings; ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    }
    return m;
}

MeshData MakeArrow() {
    MeshData m;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    auto v = [&](float x, float z) { m.vertices.push_back({Vec3(x, 0.0f, z), up, Vec2(x, z)}); };
    // Shaft.
    v(-0.25f, -2.0f);
    v(0.25f, -2.0f);
    v(0.25f, 0.6f);
    v(-0.25f, 0.6f);
    // Head.
    v(-0.9f, 0.6f);
    v(0.9f, 0.6f);
    v(0.0f, 2.0f);
    // Ordered counter-clockwise seen from above, matching the upward normal.
    m.indices = {0, 2, 1, 0, 3, 2, 4, 6, 5};
    return m;
}

MeshData MakeMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Tile:
            return MakeRoundedBox(kTileMeshSize, 0.28f, 3);
        case MeshKind::Box:
            return MakeRoundedBox(Vec3(1.0f), 0.0f, 0);
        case MeshKind::Sphere:
            return MakeSphere(28, 18);
        case MeshKind::Capsule:
            return MakeCapsule(24, 12);
        case MeshKind::Arrow:
            return MakeArrow();
        case MeshKind::Count:
            break;
    }
    // Reached for Count or a value outside the enum: an empty mesh.
    return {};
}

}  // namespace engine
