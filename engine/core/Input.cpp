#include "engine/core/Input.h"

namespace engine {

float Input::Axis(std::string_view name) const {
    return name == "Mouse X" ? mouseX_ : 0.0f;
}

InputFrame Input::Pending() const {
    InputFrame f;
    f.pointer = nextPosition_;
    f.held = nextHeld_;
    for (size_t k = 0; k < nextKeys_.size(); ++k) {
        f.keys |= nextKeys_[k] ? (1u << k) : 0u;
    }
    return f;
}

void Input::Feed(const InputFrame& frame) {
    nextPosition_ = frame.pointer;
    nextHeld_ = frame.held;
    for (size_t k = 0; k < nextKeys_.size(); ++k) {
        nextKeys_[k] = (frame.keys & (1u << k)) != 0;
    }
}

void Input::BeginFrame() {
    // Movement counts only while a pointer is down, as with a touch screen: a finger that
    // lands elsewhere must not read as a jump.
    mouseX_ = (nextHeld_ && held_) ? (nextPosition_.x - position_.x) * axisScale_ : 0.0f;
    wasHeld_ = held_;
    held_ = nextHeld_;
    position_ = nextPosition_;
    keysDown_ = nextKeys_;
    nextKeys_.fill(false);
    claimed_ = false;
}

}  // namespace engine
