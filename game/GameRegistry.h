#pragma once

#include "engine/core/Registry.h"

namespace game {

/// Registers every behaviour class of the game under its name, with its public fields and the
/// named messages and button handlers it answers.
void RegisterGameBehaviours(engine::BehaviourRegistry& registry);

/// Puts every class-level field back to its value at program start (a fresh run in the same
/// process: tests, the level validator).
void ResetSharedState();

}  // namespace game
