/*
 * Checks its object's height every frame; at exactly kMinHeight it stays.
 */
#include "game/Scripts/ChkY01Script.h"

#include "engine/runtime/Engine.h"

namespace game {

void ChkY01Script::OnFrame() {
    if (GetObject().Position().y < kMinHeight) {
        Eng().Remove(GetObject());
    }
}

}  // namespace game
