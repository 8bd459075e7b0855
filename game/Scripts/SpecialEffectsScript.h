#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

/// The one live effects player: plays particle templates at a place for their lifetime.
class SpecialEffectsScript : public engine::BehaviourOf<SpecialEffectsScript> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        engine::ObjectRef Instance;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    std::string fireEffect;

    void OnCreate() override;
    /// A copy of the particle template at `position`, removed after its start lifetime.
    engine::Object* Play(const std::string& effect, const engine::Vec3& position);
    /// The live player, or null.
    static SpecialEffectsScript* Live();
};

// Defined after the class: the struct's start values are complete only there.
inline SpecialEffectsScript::Shared SpecialEffectsScript::shared;

}  // namespace game
