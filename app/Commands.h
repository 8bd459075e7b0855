#pragma once

#include <memory>

#include "app/CommandLine.h"
#include "engine/runtime/Engine.h"

namespace app {

/// An engine with the game's behaviours registered and the shared state at its start values.
std::unique_ptr<engine::Engine> MakeGameEngine(const Options& options, bool withStore);

int ListLevels();
int DumpLayout(const Options& options);
int ValidateLevels(const Options& options);
int RunDemo(const Options& options);

}  // namespace app
