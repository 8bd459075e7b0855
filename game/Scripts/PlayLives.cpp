// PlayScript: lives and the clock.
#include "game/Scripts/PlayScript.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayText.h"

namespace game {

using engine::Object;
using engine::ObjectRef;

namespace {

constexpr float kExtraLifeDelay = 0.4f;

}  // namespace

// Empties the ball and item groups, takes one life and redraws the display. Returns true when no
// life remains, which OnLifeLost uses to choose between game over and a new serve.
bool PlayScript::DeadOneProc() {
    for (const ObjectRef* group : {&MastBallObjets, &ItemObjects}) {
        if (Object* parent = group->Get()) {
            for (size_t i = 0; i < parent->ChildCount(); ++i) {
                if (Object* child = parent->Child(i)) {
                    Eng().Remove(*child);
                }
            }
        }
    }
    LifeCount -= 1;
    SetLifeCountObj();
    return LifeCount <= 0;
}

// The countdown runs before the flag is read, so a new request keeps its full 0.4 s until the next
// frame. A request during the delay restarts it.
void PlayScript::UpdateAddLifeCount(float dtime) {
    if (AddLifeCountDelayTime > 0.0f) {
        AddLifeCountDelayTime -= dtime;
        if (AddLifeCountDelayTime <= 0.0f) {
            LifeCount += 1;
            SetLifeCountObj();
        }
    }
    if (shared.AddLifeCountFlag) {
        AddLifeCountDelayTime = kExtraLifeDelay;
        shared.AddLifeCountFlag = false;
    }
}

// Up to three lives show as one icon each, with the text empty. From four on, a single icon stands
// beside a count, so 4 lives read as "X4".
void PlayScript::SetLifeCountObj() {
    if (LifeCount <= 3) {
        for (size_t i = 0; i < LifeObject.size(); ++i) {
            SetShown(LifeObject[i], static_cast<int>(i) < LifeCount);
        }
        SetText(LifeCountText, "");
        return;
    }
    SetShown(LifeObject[0], true);
    SetShown(LifeObject[1], false);
    SetShown(LifeObject[2], false);
    std::array<char, 16> buffer{};
    buffer[0] = 'X';
    // The number is written after the 'X', hence the offset and the reduced capacity; the leading
    // 1 counts the 'X' itself.
    const size_t n = 1 + play_text::FormatInt(LifeCount, buffer.data() + 1, buffer.size() - 1);
    SetText(LifeCountText, std::string_view(buffer.data(), n));
}

void PlayScript::OnDrawInterface() {
    const float now = static_cast<float>(Eng().GetTime().time);
    if (!StartRunFlag) {
        // The start time follows the clock until play is released, so CurrentRunTime counts from
        // the release and not from the scene load.
        StartRunTime = now;
    } else {
        CurrentRunTime = now - StartRunTime;
    }
    ShowUI();
}

}  // namespace game
