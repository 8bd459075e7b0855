#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

/// Rotation from Euler angles in degrees, applied about Z first, then X, then Y.
Quat QuatFromEuler(const Vec3& degrees);
/// The inverse of QuatFromEuler, each angle in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
/// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

/// Moves `from` towards `to` by at most `maxStep`, landing exactly on `to` when closer.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);

}  // namespace engine
