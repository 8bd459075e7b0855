#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// Fades its picture out a fixed step a frame after a wait, and goes after its lifetime.
class ObjFadeoutScript : public engine::BehaviourOf<ObjFadeoutScript> {
  public:
    float Speed = 0.1f;
    float LifeTime = 1.0f;
    float DelayTime = 0.5f;

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
