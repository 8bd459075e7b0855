#pragma once

#include <filesystem>
#include <memory>

#include "app/WindowedGame.h"
#include "engine/ui/UiSystem.h"

namespace render_test {

/// What a windowed game builds its engine with in tests and benchmarks: the window's input and
/// renderer handed in, the interface layer joined as in the game (`ui`, when given, receives
/// it), the game's behaviours registered, the shared state fresh, and the log captured unless
/// told otherwise (benchmarks).
app::WindowedGame::EngineMaker WindowEngineMaker(std::filesystem::path assets,
                                                 bool captureLog = true,
                                                 std::shared_ptr<engine::UiSystem>* ui = nullptr);

}  // namespace render_test
