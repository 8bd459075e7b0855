#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// Small timed camera steps that interface controls can ask for: orbit about a target, move
/// along the view axis, pan sideways or up and down. A request for a kind whose step is still
/// running is dropped, not queued; the pan counts and the zoom sum bound how far requests go.
class CameraProc : public engine::BehaviourOf<CameraProc> {
  public:
    engine::ObjectRef target;
    float TargetXSpeed = 0.0f;
    float CamRotXTime = 0.0f;
    float TargetYSpeed = 0.0f;
    float CamRotYTime = 0.0f;
    float CamZoomIOSpeed = 0.0f;
    float CamZoomTime = 0.0f;
    float CamZoomVal = 0.0f;
    float CamMoveXSpeed = 0.0f;
    float CamMoveXTime = 0.0f;
    int CamMoveXCount = 0;
    float CamMoveYSpeed = 0.0f;
    float CamMoveYTime = 0.0f;
    int CamMoveYCount = 0;

    void CamRotX(float val);
    /// Logs the request; the vertical orbit never runs, so only the first one is taken.
    void CamRotY(float val);
    void CamZoom(float val);
    /// A view-axis step without the bounds of CamZoom.
    void CamZoom1(float val);
    void CamMoveX(float val);
    void CamMoveY(float val);

    void OnFrame() override;

    // The same requests as named messages from interface buttons, whose argument is an int.
    void CamRotXMessage(int val) { CamRotX(static_cast<float>(val)); }
    void CamRotYMessage(int val) { CamRotY(static_cast<float>(val)); }
    void CamZoomMessage(int val) { CamZoom(static_cast<float>(val)); }
    void CamZoom1Message(int val) { CamZoom1(static_cast<float>(val)); }
    void CamMoveXMessage(int val) { CamMoveX(static_cast<float>(val)); }
    void CamMoveYMessage(int val) { CamMoveY(static_cast<float>(val)); }
};

}  // namespace game
