/*
 * RunStep goes from 0 to 1 when the countdown ends; the next frame sets it to 2 and loads, and 2
 * matches no branch afterwards.
 */
#include "game/Scripts/MidScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/SceneNames.h"

namespace game {

void MidScript::OnStart() {
    StepCount = 0.01f;
    shared.RunStep = 0;
}

void MidScript::OnFrame() {
    if (StepCount >= 0.0f) {
        StepCount -= Eng().GetTime().deltaTime;
    }
    if (shared.RunStep == 1) {
        shared.RunStep = 2;
        Eng().LoadScene(names::kMainGameScene);
    } else if (shared.RunStep == 0 && StepCount <= 0.0f) {
        shared.RunStep = 1;
    }
}

}  // namespace game
