/*
 * Reveals an object with a half turn, driven by StatusFlag: 1 resets and hides it, 2 waits and
 * then turns it, 0 rests. Hiding is done by a zero scale, so OnStart must read OrgSca before
 * clearing it.
 */
#include "game/Scripts/Sub/AutoRotate.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/Tint.h"

namespace game {

namespace {
const engine::Vec3 kFacingBack(0.0f, 180.0f, 0.0f);
constexpr float kTriggeredSpeed = -300.0f;
constexpr float kHiddenTime = 0.2f;
constexpr float kDoneAngle = 181.0f;
}  // namespace

void AutoRotate::OnStart() {
    engine::Object& self = GetObject();
    self.SetEulerAngles(kFacingBack);
    OrgSca = self.LocalScale();
    self.SetLocalScale(engine::Vec3(0.0f));
}

void AutoRotate::OnFrame() {
    if (StatusFlag == 0) {
        return;
    }
    engine::Object& self = GetObject();
    if (StatusFlag == 1) {
        self.SetLocalScale(engine::Vec3(0.0f));
        self.SetEulerAngles(kFacingBack);
        StatusFlag = 2;
        Speed = kTriggeredSpeed;
        DelayTime = kHiddenTime;
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    if (DelayTime >= 0.0f) {
        DelayTime -= dt;
        if (DelayTime < 0.0f) {
            self.SetLocalScale(OrgSca);
        }
        return;
    }
    rot = self.EulerAngles();  // each in [0, 360)
    // The angle falls from 180, and passing 0 wraps it to just under 360: a 5 degree step from 3
    // reads 358, which ends the turn. The limit lies above 180 so the starting angle does not
    // count as done.
    if (rot.y > kDoneAngle || rot.y < 0.0f) {
        self.SetEulerAngles(engine::Vec3(0.0f));
        StatusFlag = 0;
        return;
    }
    RotateOwn(self, engine::Vec3(0.0f, 1.0f, 0.0f), Speed * dt);
}

}  // namespace game
