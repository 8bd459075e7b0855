/*
 * Steps the object along its local x axis by frame time, and holds it still while GameOverType is
 * not 0.
 */
#include "game/Scripts/Sub/MoveToForwardScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayScript.h"

namespace game {

void MoveToForwardScript::OnFrame() {
    if (PlayScript::shared.GameOverType != 0) {
        return;
    }
    GetObject().TranslateLocalAxes(engine::Vec3(Speed * Eng().GetTime().deltaTime, 0.0f, 0.0f));
}

}  // namespace game
