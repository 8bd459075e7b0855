#include "engine/core/Input.h"

namespace engine {

float Input::Axis(std::string_view name) const {
    return name == "Mouse X" ? mouseX_ : 0.0f;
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
}

}  // namespace engine
