#pragma once

#include <string>
#include <string_view>

#include "app/BootNavigator.h"

namespace app {

/// Brings a game started at nothing to one of the moments from boot to play that screenshots
/// show: "boot" (the loading bar), "consent" (the form, unanswered), "menu" (with its banner),
/// "selection" (a page after the bot cleared levels 1 to 3, locks beside best scores) and
/// "interstitial" (the ad that covers the first level's start). The game is driven as the
/// bot drives it, frame by frame; false with `why` set when the moment did not come.
bool ReachMoment(std::string_view at, engine::Engine& eng, engine::HeadlessRunner& runner,
                 BootNavigator& nav, std::string& why);

}  // namespace app
