#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// An interface picture that flies to a place (Status 10) or shrinks away and goes (Status 20).
class GuiMoveToScript : public engine::BehaviourOf<GuiMoveToScript> {
  public:
    engine::Vec3 NewPosition{0.0f};
    float Speed = 150.5f;
    float DelayTime = 0.5f;
    float MoveTime = 0.0f;
    int Status = 0;

    void OnStart() override;
    void OnFrame() override;

  private:
    float LimitSca = 0.0f;
};

}  // namespace game
