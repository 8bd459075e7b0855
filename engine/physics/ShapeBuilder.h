#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics::detail {

/// One collider turned into a Bullet shape at a given body scale.
struct ScaledCollider {
    std::unique_ptr<btConvexShape> shape;
    btTransform local;  ///< relative to the body, offset already scaled
};

ScaledCollider BuildCollider(const ShapeDef& def, glm::vec3 bodyScale);
/// Gives a collider built from `def` the size it has at a new body scale, keeping its shape
/// object (Bullet's pairs and contacts keep pointing at it) and its memory.
void ResizeCollider(ScaledCollider& collider, const ShapeDef& def, glm::vec3 bodyScale);

/// The solid part of a body: a bare primitive when the only solid collider sits at the body's
/// origin (the common tile and ball case, and the cheapest one for Bullet), a compound otherwise.
/// Compound child i is the collider defs[solidIndices[i]]. Without solid colliders it is a
/// point-sized placeholder.
class SolidShape {
  public:
    void Build(std::span<const ShapeDef> defs, std::span<const uint32_t> solidIndices,
               glm::vec3 bodyScale);
    /// The same shapes at another body scale, changed in place.
    void Resize(std::span<const ShapeDef> defs, std::span<const uint32_t> solidIndices,
                glm::vec3 bodyScale);
    btCollisionShape* Root() const { return root_; }

  private:
    std::vector<std::unique_ptr<btConvexShape>> parts_;
    std::unique_ptr<btCompoundShape> compound_;
    btCollisionShape* root_ = nullptr;
};

}  // namespace engine::physics::detail
