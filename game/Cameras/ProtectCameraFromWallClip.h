#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/runtime/PhysicsBridge.h"

namespace game {

/// On a camera rig (rig, pivot, camera): keeps the camera at its design distance behind the
/// pivot, pulls it in front of anything solid between the two, and lets it ease back out.
class ProtectCameraFromWallClip : public engine::BehaviourOf<ProtectCameraFromWallClip> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        /// The closest the camera may come to its pivot; shared by every rig.
        float closestDistance1 = 0.5f;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    float clipMoveTime = 0.05f;
    float returnTime = 0.4f;
    float sphereCastRadius = 0.1f;
    std::string dontClipTag = "Player";
    /// Kept for scenes that set it; the shared closestDistance1 is the bound that holds.
    float closestDistance = 0.5f;

    engine::ObjectRef m_Cam;
    engine::ObjectRef m_Pivot;
    float m_OriginalDist = 0.0f;
    float m_CurrentDist = 0.0f;
    float m_MoveVelocity = 0.0f;
    bool protecting = false;

    void OnStart() override;
    void OnLateFrame() override;

    /// A critically damped approach of `current` towards `target` over about `smoothTime`
    /// seconds, with `velocity` as its state; it never overshoots the target.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime);

  private:
    bool Obstructs(const engine::Collider* collider) const;

    std::vector<engine::PhysicsHit> hits_;
};

// Defined after the class: the struct's start values are complete only there.
inline ProtectCameraFromWallClip::Shared ProtectCameraFromWallClip::shared;

}  // namespace game
