#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RigidBody;
}

namespace game {

/// The player's paddle at the near edge of the field. Before a launch it waits at home with a
/// display ball and an aiming arrow; a release launches the first ball towards the aim target.
/// After that, drags move it sideways between the travel limits. It also creates the extra
/// balls, catches falling items and animates its own width.
class PaddleScript : public engine::BehaviourOf<PaddleScript> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        bool StartFiredFlag = false;
        bool ReStartFlag = false;
        bool AddBallFlag = false;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    static constexpr int kBallNormal = 0;
    static constexpr int kBallBig = 1;
    static constexpr int kBallIron = 2;
    /// World X limits of the paddle's ends; the field's centre line lies halfway.
    static constexpr float kTravelMinX = 73.0f;
    static constexpr float kTravelMaxX = 127.0f;
    static constexpr float kFieldCentreX = 100.0f;
    static constexpr float kMaxAimDegrees = 60.0f;
    /// World units of paddle travel per unit of the "Mouse X" axis.
    static constexpr float kDragGain = 0.6f;
    /// Half the paddle's length per unit of its local Z scale.
    static constexpr float kHalfLengthPerScale = 0.05f;
    /// A release above this fraction of the screen height (the top fifth) is not a launch.
    static constexpr float kLaunchReleaseMaxHeight = 0.8f;
    static constexpr float kSizeItemSeconds = 10.3f;
    static constexpr int kNormalSizeIndex = 1;
    static constexpr int kLargestSizeIndex = 3;

    engine::ObjectRef StartTarget;
    engine::ObjectRef ArrayBallShowOnlyObject;
    engine::ObjectRef StartFiredObject;
    engine::ObjectRef MastBallObjets;
    int SpawnBallIdx = 0;
    int PaddleSizeDest = kNormalSizeIndex;
    int PaddleSizeSet = kNormalSizeIndex;
    float PaddleSizeTime = 0.0f;
    std::array<float, 4> PaddleScaleTab = {60.000004f, 100.0f, 150.0f, 200.0f};
    /// How far from straight up the field a ball returns when it meets the very end of the
    /// paddle; in between it leans in proportion to the distance from the centre.
    float ReturnBendDegrees = 60.0f;

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(const engine::TriggerContact& contact) override;

    /// Back to the waiting mode: a display ball on the paddle, the arrow shown, the paddle home.
    void RestartProc();
    /// Creates one ball of `type`; `flag` false launches it towards the aim target, true gives
    /// an extra ball a fixed sideways start.
    void SpawnBallGo(int type, bool flag);
    void CheckMouse();
    void ChkPaddleSize(float dtime);
    /// 1 asks for one size smaller, 2 for one size larger; any call restarts the size timer.
    void SetPaddleSize(int type);
    /// Applies the effect of the caught item named `str`.
    void PaddleHitSpceItem(const std::string& str);
    void AddPaddleParticle();
    /// Shows what was caught: a badge of the item leaves the place of the catch on the screen
    /// and flies to the heads-up display (an extra life to the heart it fills).
    void FlyCaughtToHud(std::string_view item, const engine::Vec3& at);
    /// Sends a ball that bounced off the paddle's body back up the field at an angle set by
    /// where it touched: straight from the centre, up to `ReturnBendDegrees` from the ends.
    void ReturnBall(engine::RigidBody& ball, const engine::Collision& contact) const;
    /// World units that one screen pixel spans sideways at `at`, seen by that camera.
    static float WorldUnitsPerPixel(const engine::Object& camera, float fieldOfView,
                                    int screenHeight, const engine::Vec3& at);

  private:
    engine::Vec3 LaunchDirection() const;
    /// Scales "Mouse X" so that the paddle keeps under the finger at any screen size.
    void FollowPointerOneToOne();
    void AimAt(float axis);
    void DragAlong(float axis);
    void SetScaleZ(float z);
};

// Defined after the class: the struct's start values are complete only there.
inline PaddleScript::Shared PaddleScript::shared;

}  // namespace game
