/*
 * Scales the bar by the share of StartScript's shared wait that has passed, read afresh each
 * frame: 4 seconds left of 10 give 0.6.
 */
#include "game/Scripts/Sub/TimeBarScript.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "game/Scripts/StartScript.h"

namespace game {

float TimeBarScript::Fill(float startTimeOrg, float startTime) {
    // A wait of no length is over at once.
    if (startTimeOrg <= 0.0f) {
        return 1.0f;
    }
    // A countdown that has run below zero still gives a full bar, not more.
    return std::min(1.0f, (startTimeOrg - startTime) / startTimeOrg);
}

void TimeBarScript::OnFrame() {
    engine::Object& bar = GetObject();
    engine::Vec3 scale = bar.LocalScale();
    const float fill = Fill(StartScript::shared.StartTimeOrg, StartScript::shared.StartTime);
    if (scale.x != fill) {
        scale.x = fill;
        bar.SetLocalScale(scale);
    }
}

}  // namespace game
