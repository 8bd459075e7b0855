#pragma once

#include <functional>

#include "engine/runtime/Engine.h"

namespace engine {

/// Steps an engine frame by frame with a given frame time and scripted input: the way tests,
/// the validator and the autoplay bot drive the game without a window.
class HeadlessRunner {
  public:
    explicit HeadlessRunner(Engine& engine, float frameTime = 1.0f / 60.0f)
        : engine_(engine), frameTime_(frameTime) {}

    float FrameTime() const { return frameTime_; }
    void SetFrameTime(float dt) { frameTime_ = dt; }

    void Step(int frames = 1);
    /// Steps until `seconds` of game time have passed (at least one frame). A frame the engine
    /// spends paused counts its frame time: the wait ends even while the game stands still.
    void RunFor(float seconds);
    /// Steps until the condition holds, checked after every frame; false when `maxSeconds` of
    /// game time went by first (paused frames counted as for RunFor).
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds);

    // Pointer input for the next frame, in screen pixels (Y up from the bottom).
    void PointerTo(Vec2 position, bool held);
    void PointerDown(Vec2 position) { PointerTo(position, true); }
    void PointerUp() { PointerTo(pointer_, false); }
    void PressKey(Key key) { engine_.GetInput().FeedKeyDown(key); }
    /// Taps the button on `object` with the pointer in the middle of its laid-out rectangle
    /// (down one frame, up the next), so only a visible, uncovered button can be pressed.
    /// True when the press clicked it. Needs the interface layer attached to the engine.
    bool Click(Object& object);
    bool Click(std::string_view path);

  private:
    /// One step; the time it counts for a wait.
    double StepCounted();

    Engine& engine_;
    float frameTime_;
    Vec2 pointer_{0.0f};
    bool held_ = false;
};

}  // namespace engine
