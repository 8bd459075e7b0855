#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// An interface picture that floats upward while it fades, then goes (the chain bonus popups).
class GuiMoveUpScript : public engine::BehaviourOf<GuiMoveUpScript> {
  public:
    engine::Vec3 NewPosition{0.0f};
    float Speed = 150.5f;
    float DelayTime = 0.5f;
    float MoveTime = 0.0f;
    int StartFlag = 0;

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
