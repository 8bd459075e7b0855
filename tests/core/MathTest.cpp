#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {
void ExpectAngles(Vec3 expected, Vec3 actual) {
    for (int i = 0; i < 3; ++i) {
        float d = std::fmod(std::abs(expected[i] - actual[i]), 360.0f);
        d = std::min(d, 360.0f - d);
        EXPECT_LT(d, 0.01f) << "axis " << i << " expected " << expected[i] << " got " << actual[i];
    }
}
}  // namespace

TEST(Euler, RotatesAboutZThenXThenY) {
    // Z 90 then X 90: the local X axis ends up along world Z... checked against the matrices.
    const Quat q = QuatFromEuler({90, 0, 90});
    const Vec3 x = q * Vec3(1, 0, 0);
    // Rz(90) takes X to Y; Rx(90) takes Y to Z.
    EXPECT_NEAR(x.z, 1.0f, 1e-5f);
    const Quat yaw = QuatFromEuler({0, 90, 0});
    const Vec3 f = yaw * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);  // a yaw of 90 turns forward (+Z) to +X
}

TEST(Euler, ReadsBackInto0To360) {
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},   {350, 10, 200},
                          {0, 270, 0}, {45, 135, 315}, {300, 359.5f, 0.5f}};
    for (const Vec3& e : cases) {
        const Vec3 back = EulerFromQuat(QuatFromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectAngles(e, back);
    }
    // Negative input comes back wrapped.
    ExpectAngles({0, 300, 0}, EulerFromQuat(QuatFromEuler({0, -60, 0})));
}

TEST(Euler, GimbalLockKeepsTheRotation) {
    const Quat q = QuatFromEuler({90, 30, 10});
    const Quat back = QuatFromEuler(EulerFromQuat(q));
    const Vec3 probe(0.3f, 0.5f, 0.8f);
    const Vec3 a = q * probe, b = back * probe;
    EXPECT_LT(glm::length(a - b), 1e-3f);
}

TEST(MoveTowards, StopsExactlyOnTarget) {
    EXPECT_EQ(MoveTowards({0, 0, 0}, {1, 0, 0}, 5.0f), Vec3(1, 0, 0));
    const Vec3 p = MoveTowards({0, 0, 0}, {10, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
}
