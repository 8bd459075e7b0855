/*
 * Turns the shared tile counters into the bar's x scale each frame, writing it only when it
 * changes.
 */
#include "game/Scripts/Sub/ScoreBarScript.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "game/Scripts/MakeCube.h"

namespace game {

float ScoreBarScript::Fill(int cardDefAmount, int cardAmount) {
    if (cardDefAmount == 0) {
        return -1.0f;
    }
    // With 40 tiles built and 10 left the result is 0.75. More tiles left than built gives a
    // negative value, which OnFrame skips.
    return std::min(
        1.0f, static_cast<float>(cardDefAmount - cardAmount) / static_cast<float>(cardDefAmount));
}

void ScoreBarScript::OnFrame() {
    const float fill = Fill(MakeCube::shared.CardDefAmount, MakeCube::shared.CardAmount);
    if (fill < 0.0f) {
        return;
    }
    engine::Object& bar = GetObject();
    engine::Vec3 scale = bar.LocalScale();
    if (scale.x != fill) {
        scale.x = fill;
        bar.SetLocalScale(scale);
    }
}

}  // namespace game
