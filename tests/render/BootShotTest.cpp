#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/BootMoments.h"
#include "engine/ads/system/AdsSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InterfaceLayer.h"
#include "engine/ui/Widgets.h"
#include "game/GameRegistry.h"
#include "stb_image.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using engine::ads::PanelKind;

constexpr int kWidth = 540;
constexpr int kHeight = 1170;

/// A rectangle of the picture, in pixels from its top-left corner.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    /// The same box shrunk by a share of its size on every side.
    Box Inset(float share) const {
        const float dx = Width() * share, dy = Height() * share;
        return {x0 + dx, y0 + dy, x1 - dx, y1 - dy};
    }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

bool Gold(Rgb c) {
    return c.r > 170 && c.g > 120 && c.b < 120 && c.r > c.b + 90;
}
bool Light(Rgb c) {
    return c.r > 215 && c.g > 215 && c.b > 215;
}
bool Dark(Rgb c) {
    return c.Sum() < 3 * 70;
}

/// A screenshot the game took of itself in a window of its own, read back.
struct Shot {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    Shot() = default;
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    ~Shot() { stbi_image_free(px); }

    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
    /// How far the pixels of two boxes of one size differ, on average per channel (0 to 255).
    double Difference(const Box& a, const Box& b) const {
        long sum = 0, all = 0;
        const int bw = static_cast<int>(a.Width()), bh = static_cast<int>(a.Height());
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                const Rgb p = At(static_cast<int>(a.x0) + x, static_cast<int>(a.y0) + y);
                const Rgb q = At(static_cast<int>(b.x0) + x, static_cast<int>(b.y0) + y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                ++all;
            }
        }
        return all > 0 ? static_cast<double>(sum) / (3.0 * static_cast<double>(all)) : 0.0;
    }
    /// The share of the box's pixels that `test` accepts.
    double Share(const Box& b, const std::function<bool(Rgb)>& test) const {
        long yes = 0, all = 0;
        for (int y = static_cast<int>(b.y0); y < static_cast<int>(b.y1); ++y) {
            for (int x = static_cast<int>(b.x0); x < static_cast<int>(b.x1); ++x) {
                yes += test(At(x, y)) ? 1 : 0;
                ++all;
            }
        }
        return all > 0 ? static_cast<double>(yes) / static_cast<double>(all) : 0.0;
    }
};

/// The same moment played headless: the game reaches it frame by frame on the game clock, as
/// the screenshot run does, so where the interface and the ad network lay things out here is
/// where they are in the picture.
class Moment {
  public:
    explicit Moment(std::string_view at) : dir_("shot-moment") {
        game::ResetSharedState();
        engine::EngineConfig config;
        config.assetRoot = TB_ASSET_DIR;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        config.logToConsole = false;
        eng_ = std::make_unique<engine::Engine>(config, [&](engine::Log& log) {
            engine::EngineServices s;
            s.store = std::make_unique<engine::KeyValueStore>(log);
            s.store->Open(dir_.Path() / "progress.db");
            s.ads = std::make_unique<engine::ads::SimulatedAds>(
                engine::ads::OutcomesFor(engine::ads::AdsMode::Fill),
                engine::ads::CallbackQueue::Clock::Game, 1);
            return s;
        });
        engine::AttachInterface(*eng_);
        sdk_ = engine::ads::AttachSimulatedAds(*eng_);
        game::RegisterGameBehaviours(eng_->Registry());
        runner_ = std::make_unique<engine::HeadlessRunner>(*eng_);
        nav_ = std::make_unique<app::BootNavigator>(*eng_, *runner_);
        reached_ = app::ReachMoment(at, *eng_, *runner_, *nav_, why_);
        runner_->Step();  // the frame the picture is taken of
    }

    bool Reached() const { return reached_; }
    const std::string& Why() const { return why_; }
    engine::Engine& Eng() { return *eng_; }

    /// An ad network panel, or one of its buttons, where it lies on the screen.
    std::optional<Box> Panel(PanelKind kind, const std::string& button = "") const {
        const engine::ads::OverlayPanel* p = sdk_->FindPanel(kind);
        if (p == nullptr) {
            return std::nullopt;
        }
        engine::ads::Rect r = p->rect;
        if (!button.empty()) {
            auto b = std::find_if(p->buttons.begin(), p->buttons.end(),
                                  [&](const auto& x) { return x.id == button; });
            if (b == p->buttons.end()) {
                return std::nullopt;
            }
            r = b->rect;
        }
        return Box{r.x, kHeight - (r.y + r.h), r.x + r.w, kHeight - r.y};
    }
    /// Where the interface laid out a shown object; none when it is hidden.
    std::optional<Box> Laid(const std::string& path) {
        engine::Object* o = eng_->FindPath(path);
        const auto* rect = o != nullptr ? o->GetComponent<engine::UiRect>() : nullptr;
        if (rect == nullptr || !rect->hasApplied || !o->ActiveInHierarchy()) {
            return std::nullopt;
        }
        const engine::Vec2 low = -rect->pivot * rect->layoutSize;
        const engine::Vec2 high = (engine::Vec2(1.0f) - rect->pivot) * rect->layoutSize;
        const engine::Vec4 a = o->WorldMatrix() * engine::Vec4(low, 0.0f, 1.0f);
        const engine::Vec4 b = o->WorldMatrix() * engine::Vec4(high, 0.0f, 1.0f);
        return Box{std::min(a.x, b.x), kHeight - std::max(a.y, b.y), std::max(a.x, b.x),
                   kHeight - std::min(a.y, b.y)};
    }

  private:
    game::testing::ScopedWorkDir dir_;
    std::unique_ptr<engine::Engine> eng_;
    engine::ads::SimulatedAds* sdk_ = nullptr;
    std::unique_ptr<engine::HeadlessRunner> runner_;
    std::unique_ptr<app::BootNavigator> nav_;
    bool reached_ = false;
    std::string why_;
};

class BootShots : public testing::Test {
  protected:
    render_test::XvfbDisplay display;

    void SetUp() override {
        if (!display.Running())
            GTEST_SKIP() << "Xvfb is not installed";
    }
    bool Take(const std::string& at, Shot& shot) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("tilebreak-shot-" + at + "-" + std::to_string(::getpid()) + ".png");
        const std::string command = std::string(TB_EXE) + " --screenshot " + file.string() +
                                    " --at " + at + " --size " + std::to_string(kWidth) + "x" +
                                    std::to_string(kHeight) + " > /dev/null";
        if (std::system(command.c_str()) != 0) {
            return false;
        }
        int n = 0;
        shot.px = stbi_load(file.string().c_str(), &shot.w, &shot.h, &n, 4);
        std::filesystem::remove(file);
        return shot.px != nullptr && shot.w == kWidth && shot.h == kHeight;
    }
};

TEST_F(BootShots, TheConsentFormIsADialogWithItsButtonsOverTheDimmedBootScreen) {
    Shot s;
    ASSERT_TRUE(Take("consent", s));
    Moment m("consent");
    ASSERT_TRUE(m.Reached()) << m.Why();
    const auto card = m.Panel(PanelKind::ConsentForm);
    const auto consent = m.Panel(PanelKind::ConsentForm, "consent");
    const auto decline = m.Panel(PanelKind::ConsentForm, "decline");
    ASSERT_TRUE(card && consent && decline);
    // The card is light wherever no text or button lies: its margin beside the buttons.
    const Box margin{card->x0 + 4, consent->y0, consent->x0 - 4, decline->y1};
    EXPECT_GT(s.Share(margin, Light), 0.9) << "the light card";
    EXPECT_GT(s.Share(consent->Inset(0.1f), [](Rgb c) { return c.b > c.r + 80; }), 0.6)
        << "the blue consent button";
    EXPECT_GT(s.Share(decline->Inset(0.1f), Light), 0.6) << "the light decline button";
    // Outside the card the boot screen is dimmed behind it.
    EXPECT_GT(s.Share(Box{0, card->y1 + 10, kWidth, kHeight}, Dark), 0.97);
}

TEST_F(BootShots, TheMenuShowsPlayAndAnAdLabelledBannerAtTheBottom) {
    Shot s;
    ASSERT_TRUE(Take("menu", s));
    Moment m("menu");
    ASSERT_TRUE(m.Reached()) << m.Why();
    const auto banner = m.Panel(PanelKind::Banner);
    ASSERT_TRUE(banner);
    EXPECT_NEAR(banner->y1, kHeight, 1.0f) << "along the bottom edge";
    EXPECT_NEAR(banner->Width(), kWidth, 1.0f);
    EXPECT_GT(s.Share(*banner, Light), 0.6) << "a light strip";
    const Box left{banner->x0, banner->y0, banner->x0 + banner->Height(), banner->y1};
    EXPECT_GT(s.Share(left, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 80; }), 0.1)
        << "the yellow ad badge at its left";
    const auto play = m.Laid("MenuGroup/Canvas/BtnPlay");
    ASSERT_TRUE(play);
    EXPECT_GT(s.Share(play->Inset(0.1f), [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }),
              0.5)
        << "the green Play button";
    EXPECT_LT(play->y1, banner->y0) << "the banner covers no control";
}

TEST_F(BootShots, ASelectionPageShowsLocksOnLockedCellsAndBestScoresOnClearedOnes) {
    Shot s;
    ASSERT_TRUE(Take("selection", s));
    Moment m("selection");
    ASSERT_TRUE(m.Reached()) << m.Why();
    auto cell = [](int i, const char* part) {
        return "UiPanel/Canvas/LvCell" + std::to_string(i) + "/" + part;
    };
    // Levels 1 to 3 were cleared: 4 is open, 5 to 20 are locked. Level 5's lock is the model:
    // gold, drawn where its lock image lies.
    const auto lock = m.Laid(cell(4, "LockImage"));
    const auto lockCell = m.Laid("UiPanel/Canvas/LvCell4");
    ASSERT_TRUE(lock && lockCell) << "no lock laid out on level 5";
    EXPECT_GT(s.Share(*lock, Gold), 0.15) << "a gold lock on level 5";
    for (int i = 0; i < 20; ++i) {
        const auto c = m.Laid("UiPanel/Canvas/LvCell" + std::to_string(i));
        ASSERT_TRUE(c) << i;
        // Where the lock lies in its cell, in this cell: the same picture on every locked one.
        const float dx = c->x0 - lockCell->x0, dy = c->y0 - lockCell->y0;
        const Box place{lock->x0 + dx, lock->y0 + dy, lock->x1 + dx, lock->y1 + dy};
        const double unlike = s.Difference(place, *lock);
        const bool locked = i >= 4;
        EXPECT_EQ(m.Laid(cell(i, "LockImage")).has_value(), locked) << i;
        if (locked) {
            EXPECT_LT(unlike, 10.0) << "the lock on level " << i + 1;
        } else {
            EXPECT_GT(unlike, 20.0) << "a lock drawn on level " << i + 1;
        }
    }
    // A best score is a number drawn in its place on each cleared cell, none on the open one.
    for (int i = 0; i < 4; ++i) {
        const auto score = m.Laid(cell(i, "StrVal"));
        ASSERT_TRUE(score) << i;
        const auto* text = m.Eng().FindPath(cell(i, "StrVal"))->GetComponent<engine::Text>();
        const double drawn = s.Share(*score, Gold);
        if (i < 3) {
            EXPECT_FALSE(text->text.empty()) << i;
            EXPECT_GT(drawn, 0.02) << "the best score of level " << i + 1;
        } else {
            EXPECT_TRUE(text->text.empty());
            EXPECT_LT(drawn, 0.002) << "level 4 has no score yet";
        }
    }
}

TEST_F(BootShots, AnInterstitialCoversTheScreenWithACloseButton) {
    Shot s;
    ASSERT_TRUE(Take("interstitial", s));
    Moment m("interstitial");
    ASSERT_TRUE(m.Reached()) << m.Why();
    const auto ad = m.Panel(PanelKind::Interstitial);
    const auto close = m.Panel(PanelKind::Interstitial, "close");
    ASSERT_TRUE(ad && close);
    EXPECT_NEAR(ad->Width(), kWidth, 1.0f);
    EXPECT_NEAR(ad->Height(), kHeight, 1.0f);
    EXPECT_GT(s.Share(close->Inset(0.05f), Dark), 0.5) << "the dark close button";
    // Under the close button: the ad's own colours, none of the level behind it.
    const Box top{0, close->y1 + 4, kWidth, close->y1 + 60};
    EXPECT_GT(s.Share(top, [](Rgb c) { return c.b > c.r + 60; }), 0.6);
}

}  // namespace
