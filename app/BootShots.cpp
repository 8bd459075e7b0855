#include "app/BootShots.h"

#include <cstdio>

#include "app/AutoplayBot.h"
#include "app/BootNavigator.h"
#include "app/WindowedGame.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PaddleScript.h"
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
bool Clear(engine::Engine& eng, engine::HeadlessRunner& runner, BootNavigator& nav,
           AutoplayBot& bot) {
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
    (void)eng;
    return false;
}

// The moments of a level the bot plays, from the frame the level's scene is running. The
// picture is taken a little after each moment, once what it brings is on screen: the level's
// banner has dropped in, the ball has left the paddle, a result dialog has opened.
bool ReachInPlay(const std::string& at, engine::Engine& eng, engine::HeadlessRunner& runner,
                 std::string& why) {
    AutoplayBot bot(eng, runner);
    MissingPlayer missing(eng, runner, bot);
    const bool losing = at == "gameover";
    auto step = [&] {
        if (losing)
            missing.Think();
        else
            bot.Think();
        runner.Step();
    };
    auto until = [&](auto&& reached, long most) {
        for (long f = 0; f < most; ++f) {
            if (reached())
                return true;
            step();
        }
        return reached();
    };
    auto afterwards = [&](int frames) {
        for (int f = 0; f < frames; ++f)
            step();
    };
    if (!until([&] { return eng.ActiveSceneName() == game::names::kMainGameScene; }, 600)) {
        why = "the level did not start";
        return false;
    }
    using game::PlayScript;
    const long aWhile = 60L * 60 * 30;  // half an hour of game time
    if (at == "start") {
        afterwards(40);
        return true;
    }
    if (at == "play") {
        if (!until([] { return game::PaddleScript::shared.StartFiredFlag; }, 60L * 30)) {
            why = "the bot did not launch";
            return false;
        }
        afterwards(30);
        return true;
    }
    const int dialog = losing ? game::outcome::kGameOverDialog : game::outcome::kClearDialog;
    if (!until([&] { return PlayScript::shared.GameOverType == dialog; }, aWhile)) {
        why = losing ? "the game did not end" : "the bot did not clear the level";
        return false;
    }
    afterwards(45);
    return PlayScript::shared.GameOverType == dialog;
}

// Brings the game to the moment; false with a message when it did not come.
bool Reach(const std::string& at, engine::Engine& eng, engine::HeadlessRunner& runner,
           BootNavigator& nav, std::string& why) {
    if (IsPlayMoment(at))
        return ReachInPlay(at, eng, runner, why);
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
        if (!nav.EnterLevel(level) || !Clear(eng, runner, nav, bot) || !nav.LeaveLevel(false)) {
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

}  // namespace

int RunBootScreenshot(WindowedGame& game, const Options& o) {
    engine::Engine& eng = game.Eng();
    engine::HeadlessRunner runner(eng);
    BootNavigator nav(eng, runner);
    game.Gl().SetDrawing(false);
    std::string why;
    if (!Reach(o.at, eng, runner, nav, why)) {
        std::fprintf(stderr, "tilebreak: --at %s: %s\n", o.at.c_str(), why.c_str());
        return 1;
    }
    game.Gl().SetDrawing(true);
    runner.Step();

    std::vector<uint8_t> pixels;
    const int w = game.Window().PixelWidth(), h = game.Window().PixelHeight();
    if (!game.Gl().ReadPixels(w, h, pixels) || !engine::WritePng(o.screenshot, w, h, pixels)) {
        std::fprintf(stderr, "tilebreak: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
