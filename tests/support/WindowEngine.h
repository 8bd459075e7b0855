#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/WindowedGame.h"
#include "engine/core/Math.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/UiSystem.h"

namespace render_test {

/// What a windowed game builds its engine with in tests and benchmarks: the window's input and
/// renderer handed in, the interface layer joined as in the game (`ui`, when given, receives
/// it), the game's behaviours registered, the shared state fresh, and the log captured unless
/// told otherwise (benchmarks).
app::WindowedGame::EngineMaker WindowEngineMaker(std::filesystem::path assets,
                                                 bool captureLog = true,
                                                 std::shared_ptr<engine::UiSystem>* ui = nullptr);

/// A frame read back from the window: RGBA rows from top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    /// Brightness at a point counted from the top-left corner.
    float Luma(float x, float yFromTop) const;
    /// The colour at a point of the interface's space (pixels, origin bottom-left).
    engine::Vec3 At(float x, float y) const;
};

/// Draws one frame of a game whose drawing is otherwise off (software GL is slow: only the
/// frames a test looks at are drawn) and reads it back; false when the pixels could not be read.
bool DrawFrame(app::WindowedGame& game, engine::HeadlessRunner& runner, Picture& out);

}  // namespace render_test
