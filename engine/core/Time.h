#pragma once

namespace engine {

struct Time {
    float deltaTime = 1.0f / 60.0f;  ///< this frame's time, clamped
    float fixedDeltaTime = 1.0f / 120.0f;
    double time = 0.0;  ///< game time since start, at the start of the frame
    long long frameCount = 0;
    float maxDeltaTime = 0.1f;  ///< a stall longer than this does not explode the physics
};

}  // namespace engine
