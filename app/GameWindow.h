#pragma once

#include "app/CommandLine.h"

namespace app {

/// Plays in a window from level `--level` (default 1) with the mouse as the finger: the frame
/// time is measured, the game pauses while the window is in the background, F3 shows the
/// frame figures and F11 switches full screen. Returns -1 when no window can be opened, so the
/// caller can fall back to a headless run.
int RunWindowed(const Options& options);

/// `--screenshot FILE`: runs `--frames` frames of 1/60 s (the bot playing with --autoplay) in
/// a window and writes the last one as a PNG.
int RunScreenshot(const Options& options);

}  // namespace app
