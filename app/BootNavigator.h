#pragma once

#include <optional>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/ads/SimulatedAds.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"

namespace app {

/// Takes the bot from the first scene to a level the way a player goes: it answers the
/// consent form, closes full-screen ads, presses the menu's play control, pages the level
/// selection screen to the level's cell and presses it, and leaves a level by Next or Exit.
/// It reads only what is on the screen: scene objects' texts and the SDK's panels.
class BootNavigator {
  public:
    BootNavigator(engine::Engine& engine, engine::HeadlessRunner& runner);

    /// From the first scene to the menu, consent answered. False with Failure() set when the
    /// menu did not come.
    bool ReachMenu();
    /// From the menu or the selection screen into the level with this index; false (Failure()
    /// says why) when it is locked or a screen did not come.
    bool EnterLevel(int index);
    /// On a finished level: presses Next (true) or Exit (false).
    bool LeaveLevel(bool next);
    /// When an SDK panel covers the game, the next step of pressing it away; true when this
    /// frame's pointer was used for it (the bot must not move then).
    bool HandleSdk();
    const std::string& Failure() const { return failure_; }
    /// Taps a button of the game once no SDK panel covers it (closing full-screen ads first,
    /// as a player must); true when the tap clicked it.
    bool Tap(engine::Object& button);

    /// One frame, SDK panels handled first.
    void Step();
    /// Steps until `scene` is (re)loaded.
    bool WaitFor(std::string_view scene, double seconds);
    /// Steps until the screen shows what `ready` looks for.
    template <class Ready>
    bool WaitUntil(Ready ready, double seconds) {
        for (long f = std::lround(seconds * 60.0); f > 0; --f) {
            Step();
            if (ready()) {
                return true;
            }
        }
        return false;
    }

  private:
    bool Press(std::string_view path);
    /// The selection page shown, read from the first cell's number; -1 while not drawn.
    int ShownPage() const;
    bool Fail(std::string why);

    engine::Engine& engine_;
    engine::HeadlessRunner& runner_;
    engine::ads::SimulatedAds* sdk_;
    std::string failure_;
    // A tap on an SDK panel in progress: pressed this frame, released the next.
    bool tapHeld_ = false;
    engine::Vec2 tapAt_{0.0f};
    /// Scene loads before the last press: a tap takes frames, and the load it makes may come
    /// before the wait for it begins.
    std::optional<uint64_t> loadsBeforePress_;
    uint64_t loadsAtMenu_ = 0;
};

}  // namespace app
