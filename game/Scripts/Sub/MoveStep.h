#pragma once

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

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

/// Moves an object's world position one step toward `to`.
inline void StepWorldToward(engine::Object& self, const engine::Vec3& to, float maxStep) {
    self.SetPosition(StepToward(self.Position(), to, maxStep));
}

/// Whether a start delay of exactly 0 still holds the mover for a frame: most movers wait
/// while the delay is 0 or more, the fading popups only while it is above 0.
enum class DelayHolds { AtZero, AboveZero };

/// Counts a mover's start delay down by the frame time; true while it still holds the mover,
/// which then does nothing else this frame.
inline bool StillWaiting(float& delay, float dt, DelayHolds holds) {
    const bool waiting = holds == DelayHolds::AtZero ? delay >= 0.0f : delay > 0.0f;
    if (waiting) {
        delay -= dt;
    }
    return waiting;
}

/// The states of a timed slide: set going, waiting out its delay, moving, landed.
namespace slide {
inline constexpr int kBegin = 1;
inline constexpr int kWaiting = 2;
inline constexpr int kMoving = 3;
inline constexpr int kDone = 9;
}  // namespace slide

/// The waiting and moving states of a timed slide (the begin state is each mover's own, as
/// it sets its own times and target). While waiting the delay counts down and the slide moves
/// on once it is no longer above 0, in the same frame; while moving the local position steps
/// toward `target`, and when the move time is no longer above 0 the object lands on it in
/// world space, whether or not it had arrived.
inline void RunTimedSlide(engine::Object& self, int& status, float& delay, float& moveTime,
                          const engine::Vec3& target, float maxStep, float dt) {
    if (status == slide::kWaiting) {
        if (delay >= 0.0f) {
            delay -= dt;
        }
        if (delay <= 0.0f) {
            status = slide::kMoving;
        }
    } else if (status == slide::kMoving) {
        if (moveTime >= 0.0f) {
            moveTime -= dt;
            self.SetLocalPosition(StepToward(self.LocalPosition(), target, maxStep));
        }
        if (moveTime <= 0.0f) {
            self.SetPosition(target);
            status = slide::kDone;
        }
    }
}

}  // namespace game
