#include "game/Scripts/Sub/MoveToPosScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

namespace {
constexpr float kTargetX = 1820.0f;
constexpr float kSpeed = 5.0f;
}  // namespace

void MoveToPosScript::OnStart() {
    const engine::Vec3 p = GetObject().LocalPosition();
    NewPosition = engine::Vec3(kTargetX, p.y, p.z);
}

void MoveToPosScript::OnFrame() {
    if (PlayScript::shared.GameOverType != 0) {
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    engine::Object& self = GetObject();
    switch (Status) {
        case 1:
            DelayTime = 0.1f;
            MoveTime = 10000.5f;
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
                self.SetLocalPosition(StepToward(self.LocalPosition(), NewPosition, kSpeed * dt));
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
