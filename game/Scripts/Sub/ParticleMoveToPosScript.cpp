/*
 * Starts by itself, as Status begins at 1, then lets RunTimedSlide carry the effect to its target.
 */
#include "game/Scripts/Sub/ParticleMoveToPosScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

void ParticleMoveToPosScript::OnFrame() {
    if (PlayScript::shared.GameOverType != 0) {
        return;
    }
    if (Status == slide::kBegin) {
        Speed = 100.0f;
        DelayTime = 0.1f;
        NewPosition = engine::Vec3(114.0f, 38.0f, 50.0f);
        // At speed 100 this covers up to 550 units; from farther away the effect jumps the rest at
        // the end.
        MoveTime = 5.5f;
        Status = slide::kWaiting;
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    RunTimedSlide(GetObject(), Status, DelayTime, MoveTime, NewPosition, Speed * dt, dt);
}

}  // namespace game
