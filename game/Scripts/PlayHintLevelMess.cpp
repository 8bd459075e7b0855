/*
 * Runs the banner as a small state machine stepped once a frame. A set StartFlag is consumed first
 * and forces RunStep to 1000, so a request made during a run starts over from the raised position
 * with the current String. Step 1000 sets up and falls to 1001 on the next frame, 1001 moves down
 * and waits, 1002 moves back up, and 1003 has no case, so the banner rests there. RunTime times
 * both moves and NewPos holds their goal.
 */
#include "game/Scripts/PlayHintLevelMess.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

namespace {
const engine::Vec3 kRaised(-100.0f, -92.0f, 210.0f);
const engine::Vec3 kLowered(-100.0f, -97.0f, 210.0f);
// Counted from the start of the drop, so it covers both movement and rest: 5 units at 4.5 a second
// take about 1.1 s, leaving roughly 0.6 s at the bottom.
constexpr float kHoldTime = 1.75f;
constexpr float kRiseTime = 1.0f;
constexpr float kDropSpeed = 4.5f;
constexpr float kRiseSpeed = 7.0f;
}  // namespace

void PlayHintLevelMess::OnStart() {
    if (engine::Object* o = Eng().Find("LevelMess")) {
        LevelMessText1 = o->Ref();
    }
}

void PlayHintLevelMess::OnFrame() {
    if (shared.StartFlag) {
        RunStep = 1000;
        shared.StartFlag = false;
    }
    const float dt = Eng().GetTime().deltaTime;
    if (RunTime >= 0.0f) {
        RunTime -= dt;
    }
    engine::Object& self = GetObject();
    switch (RunStep) {
        case 1000:
            if (engine::Object* o = LevelMessText1.Get()) {
                if (auto* text = o->GetComponent<engine::Text>()) {
                    text->text = shared.String;
                }
            }
            self.SetPosition(kRaised);
            RunTime = kHoldTime;
            NewPos = kLowered;
            RunStep = 1001;
            break;
        case 1001:
            self.SetPosition(StepToward(self.Position(), NewPos, kDropSpeed * dt));
            if (RunTime <= 0.0f) {
                RunTime = kRiseTime;
                NewPos = kRaised;
                RunStep = 1002;
            }
            break;
        case 1002:
            self.SetPosition(StepToward(self.Position(), NewPos, kRiseSpeed * dt));
            if (RunTime <= 0.0f) {
                RunTime = 1.0f;
                RunStep = 1003;
            }
            break;
        default:
            break;
    }
}

}  // namespace game
