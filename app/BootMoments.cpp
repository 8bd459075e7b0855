#include "app/BootMoments.h"

#include "app/AutoplayBot.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"

namespace app {

namespace {

using engine::ads::PanelKind;

const engine::ads::SimulatedAds* Sdk(engine::Engine& eng) {
    return dynamic_cast<const engine::ads::SimulatedAds*>(&eng.Ads());
}

bool Showing(engine::Engine& eng, PanelKind kind) {
    const auto* sdk = Sdk(eng);
    return sdk != nullptr && sdk->FindPanel(kind) != nullptr;
}

// Plays a level the selection screen has just started until its clear dialog shows.
bool Clear(engine::HeadlessRunner& runner, BootNavigator& nav, AutoplayBot& bot) {
    bot.NewAttempt();
    for (long frame = 0; frame < 60L * 60 * 30; ++frame) {
        if (!nav.HandleSdk())
            bot.Think();
        runner.Step();
        if (game::PlayScript::shared.GameOverType == game::outcome::kClearDialog)
            return true;
        if (game::PlayScript::shared.GameOverType == game::outcome::kGameOverDialog)
            return false;
    }
    return false;
}

}  // namespace

bool ReachMoment(std::string_view at, engine::Engine& eng, engine::HeadlessRunner& runner,
                 BootNavigator& nav, std::string& why) {
    if (at == "boot" || at == "consent") {
        if (!eng.LoadSceneNow(game::names::kFirstScene)) {
            why = "no first scene";
            return false;
        }
        // Not answering anything: this is what the player sees before touching the screen.
        auto step = [&] { runner.Step(); };
        for (int f = 0; f < 600 && eng.ActiveSceneName() != game::names::kBootScene; ++f)
            step();
        if (at == "boot") {
            for (int f = 0; f < 30; ++f)
                step();
            return true;
        }
        for (int f = 0; f < 600 && !Showing(eng, PanelKind::ConsentForm); ++f)
            step();
        for (int f = 0; f < 10; ++f)
            step();
        why = "no consent form";
        return Showing(eng, PanelKind::ConsentForm);
    }
    if (!nav.ReachMenu()) {
        why = nav.Failure();
        return false;
    }
    if (at == "menu") {
        nav.WaitUntil([&] { return Showing(eng, PanelKind::Banner); }, 5.0);
        nav.WaitUntil([] { return false; }, 0.3);
        why = "no banner";
        return Showing(eng, PanelKind::Banner);
    }
    if (at == "interstitial") {
        // Long enough in the menu for its interstitial to load.
        nav.WaitUntil([] { return false; }, 3.0);
        if (!nav.EnterLevel(0)) {
            why = nav.Failure();
            return false;
        }
        for (int f = 0; f < 120 && !Showing(eng, PanelKind::Interstitial); ++f)
            runner.Step();
        for (int f = 0; f < 10; ++f)
            runner.Step();
        why = "no interstitial";
        return Showing(eng, PanelKind::Interstitial);
    }
    // Selection: a few levels cleared, so the page shows best scores beside the locks.
    AutoplayBot bot(eng, runner);
    for (int level = 0; level < 3; ++level) {
        if (!nav.EnterLevel(level) || !Clear(runner, nav, bot) || !nav.LeaveLevel(false)) {
            why = "level " + std::to_string(level + 1) + ": " + nav.Failure();
            return false;
        }
    }
    // The banner of the finished level is still up for a moment: wait for the screen's own.
    nav.WaitUntil([] { return false; }, 2.0);
    nav.WaitUntil([&] { return Showing(eng, PanelKind::Banner); }, 5.0);
    nav.WaitUntil([] { return false; }, 0.4);
    why = "no banner";
    return Showing(eng, PanelKind::Banner);
}

}  // namespace app
