/*
 * Spawns short-lived copies of effect templates. The player created last registers itself in the
 * class-level reference, through which Live finds it; Play then places a copy, sets its sorting
 * and schedules its removal.
 */
#include "game/Scripts/SpecialEffectsScript.h"

#include "engine/runtime/Engine.h"

namespace game {

void SpecialEffectsScript::OnCreate() {
    // Checked before registering, or the player would find itself. A second player is logged and
    // still takes over.
    if (Live() != nullptr) {
        Eng().GetLog().Error("Multiple instances of SpecialEffectsHelper!");
    }
    shared.Instance = GetObject().Ref();
}

SpecialEffectsScript* SpecialEffectsScript::Live() {
    engine::Object* o = shared.Instance.Get();
    return o != nullptr ? o->GetComponent<SpecialEffectsScript>() : nullptr;
}

engine::Object* SpecialEffectsScript::Play(const std::string& effect,
                                           const engine::Vec3& position) {
    engine::Object* copy =
        Eng().Instantiate(effect, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (copy == nullptr) {
        return nullptr;
    }
    // The effect draws behind everything else of the scene.
    if (auto* renderer = copy->GetComponentInChildren<engine::MeshRenderer>()) {
        renderer->sortingLayer = "Galaxy";
        renderer->sortingOrder = -50;
    }
    // Fallback for a copy without a ParticleEffect: it is removed after 1 second.
    float lifetime = 1.0f;
    if (auto* particles = copy->GetComponentInChildren<engine::ParticleEffect>()) {
        lifetime = particles->startLifetime;
    }
    Eng().Remove(*copy, lifetime);
    return copy;
}

}  // namespace game
