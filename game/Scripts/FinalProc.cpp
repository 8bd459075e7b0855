/*
 * Spawns the game-over title and moves it each frame along its own axes until its height is 0 or
 * less. CreateFinalTime plays the fire effect and also sets quatAng, the rotation that
 * CreateGameOver gives the title, so it affects only titles created after it.
 */
#include "game/Scripts/FinalProc.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/SpecialEffectsScript.h"

namespace game {

namespace {
constexpr std::string_view kTitleTemplate = "Text/text_gameover";
const engine::Vec3 kTitleStart(0.0f, 7.0f, -4.9f);
constexpr float kDropSpeed = 10.0f;
const engine::Vec4 kTitleColor(1.0f, 1.0f, 1.0f, 0.5f);
}  // namespace

void FinalProc::OnStart() {
    resobj.fill(engine::ObjectRef());
}

void FinalProc::CreateGameOver() {
    engine::Object* copy = Eng().Instantiate(kTitleTemplate, kTitleStart, quatAng);
    if (copy == nullptr) {
        return;
    }
    // Only this slot is moved by OnFrame, so a second call leaves the earlier title where it is.
    resobj[0] = copy->Ref();
    if (auto* mesh = copy->GetComponentInChildren<engine::MeshRenderer>()) {
        mesh->color = kTitleColor;
    } else if (auto* text = copy->GetComponentInChildren<engine::Text>()) {
        text->color = kTitleColor;
    }
    StartGameOverAni = true;
}

void FinalProc::CreateFinalTime() {
    if (SpecialEffectsScript* effects = SpecialEffectsScript::Live()) {
        effects->Play(effects->fireEffect, engine::Vec3(0.0f));
    }
    quatAng = engine::QuatFromEuler(engine::Vec3(-90.0f, 180.0f, 0.0f));
}

void FinalProc::OnFrame() {
    if (!StartGameOverAni) {
        return;
    }
    engine::Object* title = resobj[0].Get();
    if (title == nullptr) {
        return;
    }
    if (title->Position().y > 0.0f) {
        title->TranslateLocalAxes(
            engine::Vec3(0.0f, -kDropSpeed * Eng().GetTime().deltaTime, 0.0f));
    } else {
        // The last step can overshoot by up to one frame's travel, 0.2 at 0.02 s, so the height is
        // set to exactly 0.
        engine::Vec3 p = title->Position();
        p.y = 0.0f;
        title->SetPosition(p);
    }
}

}  // namespace game
