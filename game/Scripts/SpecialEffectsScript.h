#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

/// The one live effects player: plays particle templates at a place for their lifetime.
class SpecialEffectsScript : public engine::BehaviourOf<SpecialEffectsScript> {
  public:
    static inline engine::ObjectRef Instance;

    std::string fireEffect;

    void OnCreate() override;
    /// A copy of the particle template at `position`, removed after its start lifetime.
    engine::Object* Play(const std::string& effect, const engine::Vec3& position);
    /// The live player, or null.
    static SpecialEffectsScript* Live();
};

}  // namespace game
