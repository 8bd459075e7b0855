#include "game/Scripts/Sub/ParticleMoveToPosScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

void ParticleMoveToPosScript::OnFrame() {
    if (PlayScript::shared.GameOverType != 0) {
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    engine::Object& self = GetObject();
    switch (Status) {
        case 1:
            Speed = 100.0f;
            DelayTime = 0.1f;
            NewPosition = engine::Vec3(114.0f, 38.0f, 50.0f);
            MoveTime = 5.5f;
            Status = 2;
            break;
        case 2:
            if (DelayTime >= 0.0f) {
                DelayTime -= dt;
            }
            if (DelayTime <= 0.0f) {
                Status = 3;
            }
            break;
        case 3:
            if (MoveTime >= 0.0f) {
                MoveTime -= dt;
                self.SetLocalPosition(StepToward(self.LocalPosition(), NewPosition, Speed * dt));
            }
            if (MoveTime <= 0.0f) {
                self.SetPosition(NewPosition);
                Status = 9;
            }
            break;
        default:
            break;
    }
}

}  // namespace game
