/*
 * Turns requests into short timed camera movements. The orbit, zoom and pan requests set a speed
 * and start a timer, and OnFrame moves the camera at that speed, scaled by the frame time, until
 * the timer has run out. CamZoom and CamZoom1 share one speed, one timer and one running sum, so a
 * CamZoom1 step holds off CamZoom while it runs and also uses up its range.
 */
#include "game/Scripts/CameraProc.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/runtime/Engine.h"

namespace game {

namespace {

constexpr float kOrbitStep = 0.15f;
constexpr float kZoomStep = 0.02f;
constexpr float kZoom1Step = 0.12f;
constexpr float kPanStep = 0.01f;
constexpr float kZoomInLimit = 30.0f;
constexpr float kZoomOutLimit = -70.0f;
constexpr int kPanXLimit = 30;
constexpr int kPanYLimit = 35;

/// The shortest text that reads back as the same float ("1", "0.5", "-2.25", "1E-05").
std::string NumberText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? end : buf);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void CameraProc::CamRotX(float val) {
    if (CamRotXTime > 0.0f) return;
    TargetXSpeed = 10.0f * val;
    CamRotXTime = kOrbitStep;
}

void CameraProc::CamRotY(float val) {
    Eng().GetLog().Info("YYY " + NumberText(val));
    if (CamRotYTime > 0.0f) return;
    TargetYSpeed = 10.0f * val;
    CamRotYTime = kOrbitStep;
}

void CameraProc::CamZoom(float val) {
    if (CamZoomTime > 0.0f) return;
    // The sum is tested before this step is added, so the last step may pass the limit: from 29, a
    // val of 5 gives speed 3 and leaves the sum at 32. From there on, positive requests are
    // refused.
    if (val > 0.0f ? CamZoomVal >= kZoomInLimit : CamZoomVal <= kZoomOutLimit) return;
    const float speed = val > 0.0f ? std::min(val, 5.0f) * 0.6f : std::max(val, -5.0f) * 0.5f;
    CamZoomIOSpeed = speed;
    // Adds up speeds, not the distance travelled, which also depends on the frame times.
    CamZoomVal += speed;
    CamZoomTime = kZoomStep;
}

// The timer is not tested here, so a call during a running zoom replaces its speed and restarts
// its time.
void CameraProc::CamZoom1(float val) {
    CamZoomIOSpeed = val;
    CamZoomVal += val;
    CamZoomTime = kZoom1Step;
}

void CameraProc::CamMoveX(float val) {
    if (CamMoveXTime > 0.0f) return;
    if (val > 0.0f ? CamMoveXCount >= kPanXLimit : CamMoveXCount <= -kPanXLimit) return;
    // Counts net steps whatever their size: a val of 3 uses up as much of the range as a val of 1.
    CamMoveXCount += val > 0.0f ? 1 : -1;
    CamMoveXSpeed = 0.4f * val;
    CamMoveXTime = kPanStep;
}

void CameraProc::CamMoveY(float val) {
    if (CamMoveYTime > 0.0f) return;
    if (val > 0.0f ? CamMoveYCount >= kPanYLimit : CamMoveYCount <= -kPanYLimit) return;
    CamMoveYCount += val > 0.0f ? 1 : -1;
    CamMoveYSpeed = 0.6f * val;
    CamMoveYTime = kPanStep;
}

void CameraProc::OnFrame() {
    // Each step tests its timer before counting it down, so it also moves in the frame in
    // which it runs out.
    const float dt = Eng().GetTime().deltaTime;
    engine::Object& cam = GetObject();
    if (CamRotXTime > 0.0f) {
        CamRotXTime -= dt;
        // Without a target there is nothing to turn about.
        if (engine::Object* t = target.Get()) {
            const engine::Quat turn =
                glm::angleAxis(glm::radians(dt * TargetXSpeed), engine::Vec3(0.0f, 1.0f, 0.0f));
            const engine::Vec3 pivot = t->Position();
            const engine::Vec3 position = cam.Position();
            const engine::Quat rotation = cam.Rotation();
            // The offset from the pivot and the camera's rotation get the same turn, which keeps
            // the target at the same place in the view.
            cam.SetPosition(pivot + turn * (position - pivot));
            cam.SetRotation(turn * rotation);
        }
    }
    if (CamZoomTime > 0.0f) {
        CamZoomTime -= dt;
        cam.TranslateLocalAxes(engine::Vec3(0.0f, 0.0f, dt * CamZoomIOSpeed));
    }
    if (CamMoveXTime > 0.0f) {
        CamMoveXTime -= dt;
        cam.TranslateLocalAxes(engine::Vec3(-dt * CamMoveXSpeed, 0.0f, 0.0f));
    }
    if (CamMoveYTime > 0.0f) {
        CamMoveYTime -= dt;
        cam.TranslateLocalAxes(engine::Vec3(0.0f, -dt * CamMoveYSpeed, 0.0f));
    }
}

}  // namespace game
