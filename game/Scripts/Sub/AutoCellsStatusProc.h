#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class MeshRenderer;
}

namespace game {

/// Animation of a board object chosen by a status number that the scene or template sets: a
/// drop-in from above (10), a shake (70) or a shrink-away that removes the object (90). The
/// object stays invisible until a status shows it; -1 is idle.
class AutoCellsStatusProc : public engine::BehaviourOf<AutoCellsStatusProc> {
  public:
    static constexpr int kIdle = -1;
    static constexpr int kDropIn = 10;
    static constexpr int kShake = 70;
    static constexpr int kShrinkAway = 90;
    static constexpr int kShakePasses = 10;
    static constexpr int kShakeCycles = 4;
    static constexpr float kShakePhaseTime = 0.2f;
    static constexpr float kShakeSpeed = 100.0f;
    static constexpr float kDropHeight = 100.0f;
    static constexpr float kShrinkFactor = 0.9f;

    // Settings of the template or scene.
    int Status = kIdle;
    float RemoveScaleTime = 0.5f;
    float DelayTime = 0.1f;
    float RunTime = 20.5f;
    float RunSpeed = 10.0f;

    // Working state.
    engine::Vec3 OrgPos{0.0f};
    engine::Vec3 NewPos{0.0f};
    engine::Vec3 ShakeCubeShiftPos{0.2f, 0.1f, 0.2f};
    engine::Vec3 ShakeCubePos{0.0f};
    int ShakeCubeStep = 0;
    float ShakeCubeOneTime = 0.0f;
    int ShakeCubeCount = 0;

    void OnStart() override;
    void OnFrame() override;

    void MoveToProc(float dtime);
    void ShakeProc(float dtime);
    void ScaleToRemoved(float dtime);

  private:
    void SetVisible(bool visible);
    void ShakePass(float dtime);
    engine::MeshRenderer* Renderer() const;
};

}  // namespace game
