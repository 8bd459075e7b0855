#pragma once

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Math.h"

namespace game {

/// One step from `from` toward `to` of at most `maxStep`; arrives exactly when close enough.
/// A negative step moves away from the target.
inline engine::Vec3 StepToward(const engine::Vec3& from, const engine::Vec3& to, float maxStep) {
    const engine::Vec3 d = to - from;
    const float lengthSquared = glm::dot(d, d);
    if (lengthSquared == 0.0f || (maxStep >= 0.0f && lengthSquared <= maxStep * maxStep)) {
        return to;
    }
    return from + d / std::sqrt(lengthSquared) * maxStep;
}

}  // namespace game
