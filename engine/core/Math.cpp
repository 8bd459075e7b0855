#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat QuatFromEuler(const Vec3& degrees) {
    const Vec3 r = degrees * kDegToRad;
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // fmod of a value a hair below zero can land on 360 after the addition.
    if (a >= 360.0f) {
        a -= 360.0f;
    }
    return a;
}

Vec3 EulerFromQuat(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; the rotation is Ry * Rx * Rz.
    auto r = [&](int row, int col) { return m[col][row]; };
    const float sx = glm::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Gimbal lock: fold the whole yaw into Y.
        y = std::atan2(-r(2, 0), r(0, 0));
    }
    return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) {
        return to;
    }
    return from + d / len * maxStep;
}

}  // namespace engine
