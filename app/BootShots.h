#pragma once

#include "app/CommandLine.h"

namespace app {

class WindowedGame;

/// `--screenshot FILE --at EVENT` for the moments from boot to play: the boot scene's
/// loading bar, the consent form, the menu with its banner, a selection page with locks and
/// best scores (the bot clears levels 1 to 3 first), the interstitial when a level starts;
/// and the moments of --level as the bot plays it: its start, play under way, the clear
/// dialog, the game-over dialog (the bot then lets every ball go).
/// The game is driven as the bot drives it; only the last frame is drawn.
int RunBootScreenshot(WindowedGame& game, const Options& options);

}  // namespace app
