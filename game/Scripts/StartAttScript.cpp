/*
 * Counts a 0.1 second delay down by frame time, then loads the boot scene once; the check at zero
 * keeps later frames from loading it again.
 */
#include "game/Scripts/StartAttScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/SceneNames.h"

namespace game {

void StartAttScript::OnStart() {
    StartTime = 0.1f;
}

void StartAttScript::OnFrame() {
    if (StartTime <= 0.0f) {
        return;
    }
    StartTime -= Eng().GetTime().deltaTime;
    if (StartTime <= 0.0f) {
        Start1();
    }
}

void StartAttScript::Start1() {
    Eng().LoadScene(names::kBootScene);
}

}  // namespace game
