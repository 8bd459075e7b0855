/*
 * Adds 10 degrees per second about local -z, scaled by the frame time.
 */
#include "game/Scripts/Sub/SelfRotate.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/Tint.h"

namespace game {

void SelfRotate::OnFrame() {
    RotateOwn(GetObject(), engine::Vec3(0.0f, 0.0f, -1.0f), 10.0f * Eng().GetTime().deltaTime);
}

}  // namespace game
