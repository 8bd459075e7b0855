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
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        bool StartFlag = false;
        std::string String;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    engine::ObjectRef LevelMessText1;
    int RunStep = 0;
    float RunTime = 0.0f;
    engine::Vec3 NewPos{0.0f};

    void OnStart() override;
    void OnFrame() override;
};

// Defined after the class: the struct's start values are complete only there.
inline PlayHintLevelMess::Shared PlayHintLevelMess::shared;

}  // namespace game
