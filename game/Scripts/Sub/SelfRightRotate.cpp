/*
 * Adds 0.2 degrees per second about local y, scaled by the frame time.
 */
#include "game/Scripts/Sub/SelfRightRotate.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/Tint.h"

namespace game {

void SelfRightRotate::OnFrame() {
    RotateOwn(GetObject(), engine::Vec3(0.0f, 1.0f, 0.0f), 0.2f * Eng().GetTime().deltaTime);
}

}  // namespace game
