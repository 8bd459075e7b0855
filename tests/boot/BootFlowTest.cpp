/*
 * Plays the start of the game frame by frame under different consent answers and checks when
 * scenes load, when ad work may begin and whether the privacy button stays. Two waits run from the
 * moment the Start scene loads: 7 s to the menu and 90 s to the ad gate. A result that allows ads
 * replaces the first and ends the second, while an error ends only the second. Fixtures pass
 * simulated outcomes to BootFixture; tests then load a scene, step until a new load or panel
 * appears, and compare recorded load times, the scripts' shared state and captured log lines. The
 * last tests run the menu, relay and consent scenes on their own.
 */
#include "tests/boot/BootFixture.h"

#include "engine/ui/Widgets.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/UmpScript.h"

namespace game::boottest {
namespace {

using engine::ads::AdsMode;

// Three frames, 0.05 s: a load is only noticed at the end of a step, so measured times fall on
// frame boundaries rather than on the exact countdown value.
constexpr double kSlack = 3 * BootFixture::kFrame;

// Equal minimum and maximum delays leave no range to draw from, so the result arrives at a known
// time and the expected menu time can be computed from it.
SimOutcomes NoFormAfter(double consentSeconds) {
    SimOutcomes o;
    o.consentRequired = false;
    o.privacyOptions = engine::ads::PrivacyOptionsRequirementStatus::NotRequired;
    o.consentDelayMin = o.consentDelayMax = consentSeconds;
    return o;
}

class SilentNetwork : public BootFixture {
  protected:
    SilentNetwork() : BootFixture(Outcomes(AdsMode::NoAnswer)) {}
};

// The two waits must stay independent: the menu may appear at 7 s while the ad flags it raises sit
// untouched until the gate opens at 90 s.
TEST_F(SilentNetwork, TheMenuComesSevenSecondsAfterBootAndNoAdWorkBeforeNinety) {
    LoadNow("Launch");
    ASSERT_TRUE(RunUntilLoaded("Start", 1.0));
    // The load list keeps game times, so later checks can measure from the Start load instead of
    // from Launch, which takes about 0.1 s itself.
    EXPECT_NEAR(LoadTime("Start"), 0.1, kSlack);
    ASSERT_TRUE(RunUntilLoaded("Menu", 10.0));
    const double boot = LoadTime("Start");
    EXPECT_NEAR(LoadTime("Menu") - boot, 7.0, kSlack);
    Step();  // the menu starts
    ASSERT_NE(Boot(), nullptr) << "the boot object outlives its scene";
    EXPECT_TRUE(StartScript::shared.PrivacyButtonFlag) << "set as soon as consent is asked for";

    // The menu raised its ad flags, but the gate holds them until 90 s after boot.
    EXPECT_TRUE(StartScript::shared.InterstitialReloadFlag);
    EXPECT_TRUE(StartScript::shared.BannerViewReloadFlag);
    // Turns an absolute game time into a number of seconds still to run. It works because no panel
    // stops the clock here; the checks that follow are half a second before the gate.
    RunFor(boot + 89.5 - Now());
    EXPECT_EQ(Sdk().LoadRequests(), 0);
    EXPECT_EQ(Log().CountContaining("Reload  Interstitial"), 0);
    EXPECT_TRUE(StartScript::shared.InterstitialReloadFlag);
    // Ends at about 90.5 s, after the gate opened. The count of exactly one shows that the flag is
    // consumed once and not served again in the following frames.
    RunFor(1.0);
    EXPECT_EQ(Log().CountContaining("Reload  Interstitial"), 1);
    RunFor(0.2);
    EXPECT_FALSE(StartScript::shared.InterstitialReloadFlag);
    EXPECT_FALSE(StartScript::shared.BannerViewReloadFlag);
    EXPECT_EQ(Sdk().LoadRequests(), 2) << "interstitial and banner asked for, one frame apart";
    EXPECT_EQ(LoadCount("Menu"), 1);

    // The first app-open request: 3.1 s after the gate opened, not counted before it.
    EXPECT_EQ(Log().CountContaining("Requesting App Open ad."), 0);
    // The run now stands at about 90.7 s with no app-open request. Adding 3.1 s brings it to about
    // 93.8 s, past the expected 93.1 s; a timer that had counted during the closed gate would have
    // fired earlier.
    RunFor(3.1);
    EXPECT_EQ(Log().CountContaining("Requesting App Open ad."), 1);
}

// The press leaves a flag that has to survive until the gate opens. It is checked 2 s before the
// 90 s mark, then again about 1 s after it.
TEST_F(SilentNetwork, APrivacyPressWhileConsentIsPendingWaitsForTheGate) {
    LoadNow("Launch");
    ASSERT_TRUE(RunUntilLoaded("Menu", 10.0));
    ASSERT_TRUE(Runner().Click("MenuGroup/Canvas/PbPrivacy"));
    Step();
    EXPECT_TRUE(Log().HasLine("ShowPrivacyOptionsForm"));
    EXPECT_TRUE(StartScript::shared.CallShowPrivacyFlag);
    RunFor(LoadTime("Start") + 88.0 - Now());
    EXPECT_TRUE(StartScript::shared.CallShowPrivacyFlag);
    EXPECT_FALSE(Log().HasLine("CallShowPrivacyFlag 9000"));
    RunFor(3.0);
    EXPECT_FALSE(StartScript::shared.CallShowPrivacyFlag);
    // The menu's two reloads go first; then the re-run, logged in order in one frame.
    const int taken = LineIndex("CallShowPrivacyFlag 9000");
    ASSERT_GE(taken, 0);
    // Neighbouring indexes in the captured log prove that nothing else was logged between the two
    // lines.
    EXPECT_EQ(LineIndex("CallShowPrivacyFlag 9000aaaa"), taken + 1);
    EXPECT_LT(LineIndex("Reload  Interstitial "), taken);
}

struct ConsentTiming {
    double resultAt;   // seconds after the boot scene started
    double menuAfter;  // expected first menu load, seconds after the boot scene started
};

class ConsentResult : public BootFixture, public ::testing::WithParamInterface<ConsentTiming> {
  protected:
    // GetParam() may be used here, before the parameter base is constructed, because it is static
    // and gtest sets the value before it creates the fixture.
    ConsentResult() : BootFixture(NoFormAfter(GetParam().resultAt)) {}
};

TEST_P(ConsentResult, AnAllowingResultMovesTheMenuToOneSecondAfterIt) {
    LoadNow("Launch");
    ASSERT_TRUE(RunUntilLoaded("Start", 1.0));
    ASSERT_TRUE(RunUntilLoaded("Menu", 12.0));
    const double boot = LoadTime("Start");
    EXPECT_NEAR(LoadTime("Menu") - boot, GetParam().menuAfter, kSlack);
    const int a2 = LineIndex("A2 False");
    ASSERT_GE(a2, 0) << "not required, so the privacy button goes";
    EXPECT_FALSE(StartScript::shared.PrivacyButtonFlag);
    ASSERT_NE(Boot(), nullptr);
    // The gate is a countdown, so zero or less means open. This is checked right after the menu
    // load, long before 90 s could have passed.
    EXPECT_LE(Boot()->AdRequectDelayTime, 0.0f) << "the gate opened with the result";
    EXPECT_TRUE(Sdk().Initialized());
}

INSTANTIATE_TEST_SUITE_P(Boot, ConsentResult,
                         ::testing::Values(ConsentTiming{0.5, 0.5 + 1.01},
                                           // Overwritten, not shortened: about 7.9 s.
                                           ConsentTiming{6.9, 6.9 + 1.01}));

// The result comes at 8 s, one second after the 7 s countdown has already brought up the menu.
class LateConsent : public BootFixture {
  protected:
    LateConsent() : BootFixture(NoFormAfter(8.0)) {}
};

TEST_F(LateConsent, AResultAfterTheMenuLoadsTheMenuAgainOneSecondLater) {
    LoadNow("Launch");
    ASSERT_TRUE(RunUntilLoaded("Menu", 10.0));
    const double boot = LoadTime("Start");
    EXPECT_NEAR(LoadTime("Menu") - boot, 7.0, kSlack);
    // RunUntilLoaded ignores loads recorded before the call, so this waits for a second Menu load.
    // Counting from 7 s, the limit of 3 s reaches past the expected 9.01 s.
    ASSERT_TRUE(RunUntilLoaded("Menu", 3.0));
    EXPECT_NEAR(LoadTime("Menu", 1) - boot, 8.0 + 1.01, kSlack);
    EXPECT_EQ(LoadCount("Start"), 1) << "the boot scene is never loaded again";
}

class FailingConsent : public BootFixture {
  protected:
    FailingConsent() : BootFixture(Outcomes(AdsMode::ConsentError)) {}
};

// An error ends the wait for ads but must not touch the menu countdown, unlike an allowing result,
// which changes both.
TEST_F(FailingConsent, AnErrorOpensTheGateHidesTheButtonAndLeavesTheMenuAtSeven) {
    LoadNow("Launch");
    ASSERT_TRUE(RunUntilLoaded("Start", 1.0));
    RunFor(2.0);
    const int err = LineStartingWith("6666 ");
    ASSERT_GE(err, 0);
    // The message that starts with 6666 follows the logged error directly, so the line before it
    // carries the error level.
    EXPECT_EQ(Log().Captured()[static_cast<size_t>(err - 1)].level, engine::LogLevel::Error)
        << "the error itself first, at error level";
    EXPECT_FALSE(StartScript::shared.PrivacyButtonFlag);
    ASSERT_NE(Boot(), nullptr);
    EXPECT_LE(Boot()->AdRequectDelayTime, 0.0f);
    ASSERT_TRUE(RunUntilLoaded("Menu", 8.0));
    EXPECT_NEAR(LoadTime("Menu") - LoadTime("Start"), 7.0, kSlack);
    // Ads go ahead at once in the menu.
    RunFor(3.0);
    EXPECT_GE(Log().CountContaining("Interstitial ad loaded with response : "), 1);
    EXPECT_GE(Log().CountContaining("Banner view loaded an ad with response : "), 1);
    EXPECT_FALSE(Eng().FindPath("MenuGroup/Canvas/PbPrivacy")->ActiveSelf());
}

class FormFails : public BootFixture {
  protected:
    // Static because it builds the argument for the base constructor, when no member of this
    // fixture exists yet.
    static SimOutcomes Make() {
        SimOutcomes o;
        o.consentForm = SimOutcomes::Answer::Error;
        return o;
    }
    FormFails() : BootFixture(Make()) {}
};

TEST_F(FormFails, AFormErrorActsLikeAConsentError) {
    LoadNow("Launch");
    RunFor(3.0);
    EXPECT_TRUE(Log().HasLine("A1 "));
    EXPECT_FALSE(StartScript::shared.PrivacyButtonFlag);
    ASSERT_NE(Boot(), nullptr);
    EXPECT_LE(Boot()->AdRequectDelayTime, 0.0f);
    // About 2.9 s of the countdown have gone after 3 s of running, since Start loads at about 0.1
    // s. Roughly 4.1 s should be left; had the error shortened the countdown to about 1 s, this
    // would fail.
    EXPECT_GT(StartScript::shared.StartTime, 3.0f) << "the boot countdown runs on from 7 s";
}

class ConsentWithholdsAds : public BootFixture {
  protected:
    ConsentWithholdsAds() : BootFixture(Outcomes(AdsMode::ConsentRequired)) {}
};

// The form is answered, yet ads remain disallowed. The absent A2 line, the menu at 7 s and the
// still closed gate together show that the answer alone triggers none of the changes an allowing
// result makes.
TEST_F(ConsentWithholdsAds, AnAnswerThatDoesNotAllowAdsChangesNothing) {
    LoadNow("Launch");
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 3.0));
    ASSERT_TRUE(Tap(PanelKind::ConsentForm, "consent"));
    RunFor(1.0);
    EXPECT_EQ(LineStartingWith("A2 "), -1);
    EXPECT_TRUE(StartScript::shared.PrivacyButtonFlag);
    ASSERT_TRUE(RunUntilLoaded("Menu", 8.0));
    EXPECT_NEAR(LoadTime("Menu") - LoadTime("Start"), 7.0, kSlack);
    EXPECT_TRUE(Eng().FindPath("MenuGroup/Canvas/PbPrivacy")->ActiveSelf());
    ASSERT_NE(Boot(), nullptr);
    EXPECT_GT(Boot()->AdRequectDelayTime, 0.0f) << "the gate waits for its 90 s";
}

class Consenting : public BootFixture {};

TEST_F(Consenting, TheFormBlocksTheMenuPressesAndThePrivacyButtonRunsItAgain) {
    LoadNow("Launch");
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 3.0));
    ASSERT_TRUE(Tap(PanelKind::ConsentForm, "consent"));
    RunFor(0.2);
    EXPECT_TRUE(Log().HasLine("A2 True"));
    EXPECT_TRUE(StartScript::shared.PrivacyButtonFlag);
    // The 0.2 s already run plus 1.2 s cover the 1.01 s that follow an allowing result, so this
    // wait is far too short for a menu that came from the 7 s countdown.
    ASSERT_TRUE(RunUntilLoaded("Menu", 1.2));
    RunFor(0.5);
    engine::Object* privacy = Eng().FindPath("MenuGroup/Canvas/PbPrivacy");
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->ActiveSelf());

    // Load indexes start at 0, so the number of loads so far is also the index of the next one.
    // LoadTime below uses it to pick the menu load caused by the second answer.
    const int menus = LoadCount("Menu");
    ASSERT_TRUE(Runner().Click(*privacy));
    Step();
    const int taken = LineIndex("CallShowPrivacyFlag 9000");
    ASSERT_GE(taken, 0);
    EXPECT_EQ(LineIndex("CallShowPrivacyFlag 9000aaaa"), taken + 1);
    // Reset, so the network asks afresh and shows its form again.
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 3.0));
    ASSERT_TRUE(Tap(PanelKind::ConsentForm, "decline"));
    // Read after Tap has stepped its two frames, so the answer may be slightly older than this
    // time; the check below therefore allows 0.1 s instead of kSlack.
    const double answered = Now();
    ASSERT_TRUE(RunUntilLoaded("Menu", 2.0));
    EXPECT_EQ(LoadCount("Menu"), menus + 1);
    EXPECT_NEAR(LoadTime("Menu", menus) - answered, 1.01, 0.1);
    // Declining logs the same line as consenting did: the simulated outcome still allows ads, and
    // that, not the button pressed, decides the path taken.
    EXPECT_EQ(Log().CountContaining("A2 True"), 2);
}

TEST_F(Consenting, PlayingTwiceWithinTheBusyTimeLoadsTheSelectionOnce) {
    LoadNow("Menu");
    Step();
    // Shared state outlives a scene load, so a leftover theme has to be cleared by the menu
    // itself. The value 5 is planted to make that reset visible.
    MenuScript::shared.SelThemes = 5;
    LoadNow("Menu");
    Step();
    EXPECT_EQ(MenuScript::shared.SelThemes, 0) << "the menu resets the theme until a play press";
    ASSERT_TRUE(Runner().Click("MenuGroup/Canvas/BtnPlay"));
    // A tap takes two frames: the second finds the selection screen already on its way.
    Runner().Click("MenuGroup/Canvas/BtnPlay");
    Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge");
    EXPECT_EQ(LoadCount("LevelChallenge"), 1);
}

// The countdown of 0.01 s is shorter than a frame of about 0.0167 s, so it runs out in the first
// step. The load follows only in the second, which fixes the order of countdown and load.
TEST_F(Consenting, TheRelayLoadsPlayOnceInTheFrameAfterItsCountdown) {
    LoadNow("Relay");
    Step();  // starts: 0.01 s, then one frame of 1/60 s runs it out
    EXPECT_EQ(Eng().ActiveSceneName(), "Relay") << "never in the frame the countdown ends";
    Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "MainGame");
    EXPECT_EQ(LoadCount("MainGame"), 1);
}

class ConsentScene : public BootFixture {};

TEST_F(ConsentScene, WithoutAButtonItStillAsksAndMovesOnAfterTenSeconds) {
    LoadNow("Consent");
    engine::Object* ump = Eng().Find("Ump");
    ASSERT_NE(ump, nullptr);
    // Both changes are made between the load and the first step, so the script already lacks its
    // button when it starts. The missing 8888 line confirms it, as the next test finds that line
    // with the button in place.
    ump->GetComponent<UmpScript>()->_privacyButton.Reset();
    Eng().FindPath("Canvas/PbPrivacy")->SetActive(false);
    Step();
    EXPECT_FALSE(Log().HasLine("8888 "));
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 3.0)) << "the test region asks for consent";
    ASSERT_TRUE(Tap(PanelKind::ConsentForm, "consent"));
    RunFor(0.5);
    EXPECT_TRUE(Log().HasLine("2222 "));
    EXPECT_GE(Log().CountContaining("4444 Required Required"), 1);
    ASSERT_TRUE(RunUntilLoaded("Start", 10.0));
    EXPECT_NEAR(LoadTime("Start") - LoadTime("Consent"), 10.0, kSlack);
}

TEST_F(ConsentScene, ItsPrivacyButtonShowsTheFormAgainAfterAReset) {
    LoadNow("Consent");
    Step();
    EXPECT_TRUE(Log().HasLine("8888 "));
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 3.0));
    ASSERT_TRUE(Tap(PanelKind::ConsentForm, "consent"));
    RunFor(0.3);
    engine::Object* ump = Eng().Find("Ump");
    // Called directly instead of through a press, and its log line is expected at once, without a
    // step in between. The 0.3 s afterwards give a form time to appear, so its absence means
    // something.
    ump->GetComponent<UmpScript>()->ResetConsentInformation();
    EXPECT_TRUE(Log().HasLine("Showing privacy options form."));
    RunFor(0.3);
    // Reset forgets the status too: no form until the network is asked again.
    EXPECT_EQ(Sdk().FindPanel(PanelKind::ConsentForm), nullptr);
    EXPECT_TRUE(Log().HasLine("3333 "));
    auto* button = Eng().FindPath("Canvas/PbPrivacy")->GetComponent<engine::Button>();
    EXPECT_FALSE(button->interactable) << "status unknown after the reset";
}

}  // namespace
}  // namespace game::boottest
