#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class Key { Escape, Space, Enter, Left, Right, Count };

/// Everything fed for one frame, as a plain value: what a recording stores and a replay feeds.
struct InputFrame {
    Vec2 pointer{0.0f};
    bool held = false;
    uint32_t keys = 0;  ///< bit k set: Key k went down
    friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

/// The input of one frame: the pointer (mouse or first touch) in screen pixels with Y up from
/// the bottom edge, its button edges, the horizontal pointer axis and keys. The platform or a
/// script feeds the next frame's state; BeginFrame turns it into this frame's.
class Input {
  public:
    // Reading (game code) -----------------------------------------------------------------
    Vec2 PointerPosition() const { return position_; }
    bool PointerDown() const { return held_ && !wasHeld_; }
    bool PointerHeld() const { return held_; }
    bool PointerUp() const { return !held_ && wasHeld_; }
    /// The press held now (or lifted this frame) began on an interface widget: it is the
    /// interface's, and the game must not read it as a drag, an aim or a launch.
    bool PointerOnInterface() const { return onInterface_; }
    /// "Mouse X": horizontal pointer movement since the last frame, in axis units.
    float Axis(std::string_view name) const;
    bool KeyDown(Key k) const { return keysDown_[static_cast<size_t>(k)]; }
    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Feeding (platform, tests, the bot) ---------------------------------------------------
    void FeedPointer(Vec2 position, bool held) {
        nextPosition_ = position;
        nextHeld_ = held;
    }
    void FeedKeyDown(Key k) { nextKeys_[static_cast<size_t>(k)] = true; }
    /// What has been fed for the coming frame so far.
    InputFrame Pending() const;
    /// Replaces whatever was fed for the coming frame.
    void Feed(const InputFrame& frame);
    /// Axis units per pixel of horizontal pointer movement.
    void SetAxisScale(float unitsPerPixel) { axisScale_ = unitsPerPixel; }
    float AxisScale() const { return axisScale_; }

    void BeginFrame();
    /// Something drawn over the game (an ad, a system dialog) took this frame's pointer: the
    /// game reads it as not touching, and a finger still down after it lands afresh.
    void ClaimPointer() {
        held_ = false;
        wasHeld_ = false;
        mouseX_ = 0.0f;
        claimed_ = true;
    }
    bool PointerClaimed() const { return claimed_; }
    /// Set by the interface layer each frame before behaviours run.
    void SetPointerOnInterface(bool on) { onInterface_ = on; }

  private:
    Vec2 position_{0.0f}, nextPosition_{0.0f};
    bool held_ = false, wasHeld_ = false, nextHeld_ = false;
    float mouseX_ = 0.0f;
    float axisScale_ = 0.1f;
    bool multiTouch_ = true;
    bool claimed_ = false;
    bool onInterface_ = false;
    std::array<bool, static_cast<size_t>(Key::Count)> keysDown_{}, nextKeys_{};
};

}  // namespace engine
