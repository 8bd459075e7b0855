#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/WindowedGame.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/WindowEngine.h"
#include "tests/support/XvfbDisplay.h"

namespace render_test {

/// A level played in a real window on an X server of the test's own. Built by each test
/// target that includes it, with that target's TB_ASSET_DIR.
class WindowedPlayTest : public testing::Test {
  protected:
    XvfbDisplay display;
    app::WindowedGame game;
    /// The interface layer, kept to ask where things are laid out.
    std::shared_ptr<engine::UiSystem> ui;

    void SetUp() override {
        if (!display.Running())
            GTEST_SKIP() << "Xvfb is not installed: no window tests";
    }
    void TearDown() override {
        ui.reset();
        game.Close();
    }

    /// Opens straight into play, as --level does. Software GL is slow: unless the window is
    /// the player's, only the frames a test looks at are drawn.
    bool Open(int level, int width, int height, bool player = false) {
        app::Options o;
        o.level = level;
        o.levelGiven = true;
        o.width = width;
        o.height = height;
        const bool ok = game.Open(o, player, WindowEngineMaker(TB_ASSET_DIR, true, &ui));
        if (ok && !player)
            game.Gl().SetDrawing(false);
        return ok;
    }
    Picture Draw(engine::HeadlessRunner& runner) {
        Picture p;
        EXPECT_TRUE(DrawFrame(game, runner, p));
        return p;
    }
};

}  // namespace render_test
