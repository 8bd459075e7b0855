#include "game/Scripts/Sub/ChkDownToDestroyScript.h"

#include "engine/runtime/Engine.h"

namespace game {

void ChkDownToDestroyScript::OnFrame() {
    engine::Object& o = GetObject();
    // The first scheduled removal stands, so asking again while it is below changes nothing.
    if (o.Position().y < kFloorHeight && !o.IsRemovalScheduled()) {
        Eng().Remove(o, kRemoveDelay);
    }
}

}  // namespace game
