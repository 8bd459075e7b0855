#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// A relay scene's script: it loads "MainGame" once, in the frame after its short countdown
/// has run out.
class MidScript : public engine::BehaviourOf<MidScript> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        int RunStep = 0;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;
    float StepCount = 0.0f;

    void OnStart() override;
    void OnFrame() override;
};

// Defined after the class: the struct's start values are complete only there.
inline MidScript::Shared MidScript::shared;

}  // namespace game
