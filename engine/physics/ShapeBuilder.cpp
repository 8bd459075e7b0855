#include "engine/physics/ShapeBuilder.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/physics/BulletMath.h"

namespace engine::physics::detail {
namespace {

// Bullet keeps a collision margin inside boxes; thin boxes need a thinner one or their edges
// round off completely.
constexpr float kDefaultBoxMargin = 0.04f;
constexpr float kSmallestSize = 1.0e-3f;

// How much the body's scale stretches each axis of a (possibly rotated) collider. Exact for
// rotations by quarter turns; for others it is the length the scaled axis ends up with.
glm::vec3 ScaleInColliderFrame(glm::quat rotation, glm::vec3 bodyScale) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const glm::vec3 magnitude = glm::abs(bodyScale);
    return {glm::length(magnitude * axes[0]), glm::length(magnitude * axes[1]),
            glm::length(magnitude * axes[2])};
}

void FitMargin(btBoxShape& box, glm::vec3 size) {
    const float thinnest = std::min({size.x, size.y, size.z});
    if (thinnest < 4.0f * kDefaultBoxMargin) {
        box.setMargin(thinnest * 0.25f);
    }
}

std::unique_ptr<btConvexShape> MakeBox(glm::vec3 halfExtents) {
    const glm::vec3 size = glm::max(halfExtents, glm::vec3(kSmallestSize));
    auto box = std::make_unique<btBoxShape>(ToBt(size));
    FitMargin(*box, size);
    return box;
}

std::unique_ptr<btConvexShape> MakeCapsule(float radius, float height, int axis) {
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, height);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, height);
        default:
            return std::make_unique<btCapsuleShape>(radius, height);
    }
}

float SphereRadius(const ShapeDef& def, glm::vec3 scale) {
    const float largest = std::max({scale.x, scale.y, scale.z});
    return std::max(def.radius * largest, kSmallestSize);
}

struct CapsuleSize {
    float radius;
    float height;
    int axis;
};

CapsuleSize CapsuleSizeOf(const ShapeDef& def, glm::vec3 scale) {
    const int axis = std::clamp(def.axis, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    return {std::max(def.radius * across, kSmallestSize), std::max(def.height * scale[axis], 0.0f),
            axis};
}

std::unique_ptr<btConvexShape> MakeShape(const ShapeDef& def, glm::vec3 scale) {
    switch (def.kind) {
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(SphereRadius(def, scale));
        case ShapeKind::Capsule: {
            const CapsuleSize size = CapsuleSizeOf(def, scale);
            return MakeCapsule(size.radius, size.height, size.axis);
        }
        case ShapeKind::Box:
        default:
            return MakeBox(def.halfExtents * scale);
    }
}

// Bullet's shapes have no setters for their sizes that keep our margin rules, so the shape is
// made again in its own storage; its type never changes, since the def does not.
template <class Shape, class... Args>
void Remake(btConvexShape& shape, Args... args) {
    auto& typed = static_cast<Shape&>(shape);
    typed.~Shape();
    new (&typed) Shape(args...);
}

void ResizeShape(btConvexShape& shape, const ShapeDef& def, glm::vec3 scale) {
    switch (def.kind) {
        case ShapeKind::Sphere:
            static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadius(def, scale));
            return;
        case ShapeKind::Capsule: {
            const CapsuleSize size = CapsuleSizeOf(def, scale);
            switch (size.axis) {
                case 0:
                    Remake<btCapsuleShapeX>(shape, size.radius, size.height);
                    return;
                case 2:
                    Remake<btCapsuleShapeZ>(shape, size.radius, size.height);
                    return;
                default:
                    Remake<btCapsuleShape>(shape, size.radius, size.height);
                    return;
            }
        }
        case ShapeKind::Box:
        default: {
            const glm::vec3 size = glm::max(def.halfExtents * scale, glm::vec3(kSmallestSize));
            Remake<btBoxShape>(shape, ToBt(size));
            FitMargin(static_cast<btBoxShape&>(shape), size);
            return;
        }
    }
}

bool AtBodyOrigin(const ShapeDef& def) {
    return def.offset == glm::vec3(0.0f) && def.rotation == glm::quat(1, 0, 0, 0);
}

}  // namespace

ScaledCollider BuildCollider(const ShapeDef& def, glm::vec3 bodyScale) {
    const glm::vec3 colliderScale = ScaleInColliderFrame(def.rotation, bodyScale);
    return {MakeShape(def, colliderScale), ToBt(def.offset * bodyScale, def.rotation)};
}

void ResizeCollider(ScaledCollider& collider, const ShapeDef& def, glm::vec3 bodyScale) {
    ResizeShape(*collider.shape, def, ScaleInColliderFrame(def.rotation, bodyScale));
    collider.local = ToBt(def.offset * bodyScale, def.rotation);
}

void SolidShape::Resize(std::span<const ShapeDef> defs, std::span<const uint32_t> solidIndices,
                        glm::vec3 bodyScale) {
    if (solidIndices.empty()) {
        return;  // the placeholder has no size to follow
    }
    for (size_t i = 0; i < solidIndices.size(); ++i) {
        const ShapeDef& def = defs[solidIndices[i]];
        ResizeShape(*parts_[i], def, ScaleInColliderFrame(def.rotation, bodyScale));
        if (compound_) {
            compound_->updateChildTransform(static_cast<int>(i),
                                            ToBt(def.offset * bodyScale, def.rotation), false);
        }
    }
    if (compound_) {
        compound_->recalculateLocalAabb();
    }
}

void SolidShape::Build(std::span<const ShapeDef> defs, std::span<const uint32_t> solidIndices,
                       glm::vec3 bodyScale) {
    compound_.reset();
    parts_.clear();
    if (solidIndices.empty()) {
        // Bullet needs a shape to move a body made of triggers only; the pair filter keeps this
        // point-sized one out of every pair.
        parts_.push_back(std::make_unique<btSphereShape>(kSmallestSize));
        root_ = parts_.front().get();
        return;
    }
    if (solidIndices.size() == 1 && AtBodyOrigin(defs[solidIndices[0]])) {
        parts_.push_back(BuildCollider(defs[solidIndices[0]], bodyScale).shape);
        root_ = parts_.front().get();
        return;
    }
    // A bounding-volume tree over the children only pays off for many of them.
    constexpr size_t kChildrenWorthATree = 8;
    compound_ = std::make_unique<btCompoundShape>(solidIndices.size() > kChildrenWorthATree,
                                                  static_cast<int>(solidIndices.size()));
    for (const uint32_t index : solidIndices) {
        ScaledCollider collider = BuildCollider(defs[index], bodyScale);
        compound_->addChildShape(collider.local, collider.shape.get());
        parts_.push_back(std::move(collider.shape));
    }
    root_ = compound_.get();
}

}  // namespace engine::physics::detail
