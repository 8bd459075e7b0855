#include "app/AutoplayBot.h"
#include "app/BootNavigator.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PlayScript.h"
#include "tests/boot/BootFixture.h"

namespace game::boottest {
namespace {

using engine::ads::AdsMode;

/// The bot from boot with a network that fills every ad: the interstitial the game shows when
/// a level starts covers the second level, pausing the game under it.
class FilledNetwork : public BootFixture {
  protected:
    FilledNetwork() : BootFixture(Outcomes(AdsMode::Fill)), nav(Eng(), Runner()) {}

    /// Plays the level in the scene until its clear dialog opens; false when it did not.
    bool ClearLevel(double seconds) {
        app::AutoplayBot bot(Eng(), Runner(), 1);
        for (long f = std::lround(seconds / kFrame); f > 0; --f) {
            if (!nav.HandleSdk()) {
                bot.Think();
            }
            Step();
            if (PlayScript::shared.GameOverType == outcome::kClearDialog) {
                return true;
            }
        }
        return false;
    }

    app::BootNavigator nav;
};

TEST_F(FilledNetwork, TheInterstitialAfterNextIsClosedAndTheNextLevelIsStartedThroughThePointer) {
    ASSERT_TRUE(nav.ReachMenu()) << nav.Failure();
    ASSERT_TRUE(nav.EnterLevel(0)) << nav.Failure();
    ASSERT_TRUE(ClearLevel(240.0)) << "level 1 not cleared";
    // The clear reloads the interstitial; Next once it has come.
    const int stored = LineStartingWith("Write b 0 ");
    ASSERT_GE(stored, 0);
    ASSERT_TRUE(nav.WaitUntil(
        [&] { return LineStartingWith("Interstitial ad loaded with response", stored) > 0; }, 5.0));
    ASSERT_TRUE(nav.LeaveLevel(true)) << nav.Failure();

    ASSERT_TRUE(WaitForPanel(PanelKind::Interstitial, 3.0)) << "no interstitial on level 2";
    EXPECT_TRUE(Eng().Paused()) << "the game pauses under a full-screen ad";
    // Game time stands still under the ad: a wait bounded in game time must still end.
    EXPECT_FALSE(Runner().RunUntil([] { return false; }, 1.0f));

    // What the bot does on every level: waits for the board, then taps Start.
    ASSERT_TRUE(nav.WaitUntil([] { return MakeCube::shared.CardAmount > 0; }, 3.0));
    engine::Object* start = Eng().FindPath("UiPanel/MenuPanel/Canvas/PbStart");
    ASSERT_NE(start, nullptr);
    const int opened = LineIndex("Interstitial ad full screen content opened.");
    ASSERT_GE(opened, 0);
    EXPECT_TRUE(nav.Tap(*start)) << "Start not pressed once the ad was closed";
    EXPECT_GT(LineIndex("Interstitial ad full screen content closed.", opened), opened);
    EXPECT_FALSE(Eng().Paused());
    EXPECT_EQ(Sdk().FindPanel(PanelKind::Interstitial), nullptr);
    EXPECT_EQ(MenuScript::shared.SelLevelB, 1);

    // The second level plays to its end and is stored like the first.
    EXPECT_TRUE(ClearLevel(240.0)) << "level 2 not cleared";
    EXPECT_GE(LineStartingWith("Write b 1 "), 0);
}

}  // namespace
}  // namespace game::boottest
