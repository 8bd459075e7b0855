#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

/// The level message banner: on request it drops in with a text, holds, and rises away.
/// Another script sets `String` and then `StartFlag`.
class PlayHintLevelMess : public engine::BehaviourOf<PlayHintLevelMess> {
  public:
    static inline bool StartFlag = false;
    static inline std::string String;

    engine::ObjectRef LevelMessText1;
    int RunStep = 0;
    float RunTime = 0.0f;
    engine::Vec3 NewPos{0.0f};

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
