#pragma once

#include <filesystem>

#include "app/WindowedGame.h"

namespace render_test {

/// What a windowed game builds its engine with in tests and benchmarks: the window's input and
/// renderer handed in, the game's behaviours registered, the shared state fresh, and the log
/// captured unless told otherwise (benchmarks).
app::WindowedGame::EngineMaker WindowEngineMaker(std::filesystem::path assets,
                                                 bool captureLog = true);

}  // namespace render_test
