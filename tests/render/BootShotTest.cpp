#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "stb_image.h"
#include "tests/support/XvfbDisplay.h"

namespace {

/// Screenshots of the moments from boot to play, taken by the game itself in a window of its
/// own, read back and looked at where the ad network's panels must be.
class BootShots : public testing::Test {
  protected:
    render_test::XvfbDisplay display;

    struct Shot {
        int w = 0, h = 0;
        unsigned char* px = nullptr;
        ~Shot() { stbi_image_free(px); }
        // Red, green, blue at x, y counted from the top-left corner.
        void At(int x, int y, int rgb[3]) const {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
            rgb[0] = p[0];
            rgb[1] = p[1];
            rgb[2] = p[2];
        }
    };

    bool Take(const std::string& at, Shot& shot) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("tilebreak-shot-" + at + ".png");
        const std::string command = std::string(TB_EXE) + " --screenshot " + file.string() +
                                    " --at " + at + " --size 540x1170 > /dev/null";
        if (std::system(command.c_str()) != 0) {
            return false;
        }
        int n = 0;
        shot.px = stbi_load(file.string().c_str(), &shot.w, &shot.h, &n, 4);
        std::filesystem::remove(file);
        return shot.px != nullptr;
    }
};

TEST_F(BootShots, TheConsentFormIsADialogOverTheDimmedBootScreen) {
    if (!display.Running()) GTEST_SKIP() << "Xvfb is not installed";
    Shot s;
    ASSERT_TRUE(Take("consent", s));
    int card[3], corner[3];
    s.At(45, s.h * 3 / 10, card);
    s.At(8, 8, corner);
    EXPECT_GT(card[0] + card[1] + card[2], 3 * 230) << "the dialog's card";
    EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 60) << "the game behind it, dimmed";
    // Its first button, blue, in the card's lower half.
    int button[3];
    s.At(s.w / 2 - 150, s.h * 61 / 100, button);
    EXPECT_GT(button[2], button[0] + 80) << "blue consent button";
}

TEST_F(BootShots, TheMenuHasAnAdLabelledBannerAtTheBottom) {
    if (!display.Running()) GTEST_SKIP() << "Xvfb is not installed";
    Shot s;
    ASSERT_TRUE(Take("menu", s));
    int strip[3], badge[3];
    s.At(s.w / 2, s.h - 6, strip);
    s.At(12, s.h - 33, badge);
    EXPECT_GT(strip[0] + strip[1] + strip[2], 3 * 220) << "a light strip";
    EXPECT_GT(badge[0], 200) << "the yellow ad badge";
    EXPECT_LT(badge[2], 80);
}

TEST_F(BootShots, AnInterstitialCoversTheScreenWithACloseButton) {
    if (!display.Running()) GTEST_SKIP() << "Xvfb is not installed";
    Shot s;
    ASSERT_TRUE(Take("interstitial", s));
    int top[3], close[3];
    s.At(s.w / 2, 20, top);
    s.At(s.w - 78, 46, close);
    EXPECT_GT(top[2], top[0] + 60) << "the ad's own colours over the whole screen";
    EXPECT_LT(close[0] + close[1] + close[2], 3 * 80) << "the dark close button";
}

}  // namespace
