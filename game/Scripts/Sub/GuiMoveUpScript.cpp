/*
 * Lifts and fades a popup once StartFlag is 1. The first active frame schedules the removal and
 * fixes the target, then falls through to the wait; later frames move and fade until MoveTime is
 * used up.
 */
#include "game/Scripts/Sub/GuiMoveUpScript.h"

#include "engine/render/RenderComponents.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

namespace {
constexpr float kRiseAtStart = 350.0f;
constexpr float kRiseWhenBegun = 300.0f;
constexpr float kFadePerFrame = 0.975f;
}  // namespace

void GuiMoveUpScript::OnStart() {
    NewPosition = GetObject().Position() + engine::Vec3(0.0f, kRiseAtStart, 0.0f);
}

void GuiMoveUpScript::OnFrame() {
    if (StartFlag == 0) {
        return;
    }
    engine::Object& self = GetObject();
    if (StartFlag == 1) {
        // Both times must be read here, before the countdowns below reduce them.
        Eng().Remove(self, DelayTime + MoveTime);
        // Replaces the target from OnStart, since the object may have been moved before it was
        // started.
        NewPosition = self.Position() + engine::Vec3(0.0f, kRiseWhenBegun, 0.0f);
        StartFlag = 2;
    }
    const float dt = Eng().GetTime().deltaTime;
    if (StillWaiting(DelayTime, dt, DelayHolds::AboveZero)) {
        return;
    }
    if (MoveTime <= 0.0f) {
        return;
    }
    MoveTime -= dt;
    if (MoveTime <= 0.0f) {
        StartFlag = 0;
        Eng().Remove(self);
    }
    if (auto* image = self.GetComponent<engine::Image>()) {
        // Multiplied once a frame whatever the frame time: 60 frames leave about 22% of the alpha.
        image->color.w *= kFadePerFrame;
    }
    // A popup's number fades with its picture.
    if (auto* text = self.GetComponent<engine::Text>()) {
        text->color.w *= kFadePerFrame;
    }
    StepWorldToward(self, NewPosition, Speed * dt);
}

}  // namespace game
