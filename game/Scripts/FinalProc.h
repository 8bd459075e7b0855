#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

/// The game-over title drop, and the fire effect of a finished time.
class FinalProc : public engine::BehaviourOf<FinalProc> {
  public:
    std::array<engine::ObjectRef, 8> resobj;
    engine::Quat quatAng{1.0f, 0.0f, 0.0f, 0.0f};
    bool StartGameOverAni = false;

    void OnStart() override;
    void OnFrame() override;
    // Scene events; the text they carry is not used.
    void CreateGameOver();
    void CreateFinalTime();
};

}  // namespace game
