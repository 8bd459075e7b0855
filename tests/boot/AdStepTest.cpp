/*
 * Drives StartScript's ad step machine against the simulated ad SDK and checks each result through
 * the log, the panels on screen, the script's handles and the engine's pause state. A test raises
 * flags in StartScript::shared, as a request for an ad to be loaded, shown or closed, and then
 * advances frames with Step or RunFor. The machine takes at most one flag per frame, so the number
 * of steps between two checks matters. Loads are answered some time after the request, which is
 * why tests run for seconds before they look at a handle. The derived fixtures change just the
 * outcome of loads.
 */
#include "tests/boot/BootFixture.h"

#include <cctype>

namespace game::boottest {
namespace {

/// The boot object alone in an empty world with its gate open and no menu to load, so that
/// each frame shows what the step machine did. The consent request goes unanswered.
class AdStep : public BootFixture {
  protected:
    // The order matters here. The first Step lets the script start before its shared state is
    // changed, and the SDK is initialized directly because the consent request gets no answer. The
    // two delay timers are set to -1 after the half second has run, so a test that wants the timed
    // app-open request sets ReqOpenAdTime itself. The log is cleared last, so that the counts in
    // the tests start from nothing.
    explicit AdStep(SimOutcomes o = Fill()) : BootFixture(o) {
        engine::Object* o2 = Eng().GetWorld().Create("StartObj");
        boot_ = &Eng().Registry().AddBehaviour<StartScript>(*o2);
        Step();  // starts: consent is asked for
        StartScript::shared.StartTime = -1.0f;
        Sdk().Initialize(nullptr);
        RunFor(0.5);
        boot_->AdRequectDelayTime = -1.0f;
        boot_->ReqOpenAdTime = -1.0f;
        Log().ClearCaptured();
    }
    // Static because it is a default argument of the constructor, evaluated before there is an
    // object. The derived fixtures start from it too, which keeps consent unanswered for them.
    static SimOutcomes Fill() {
        SimOutcomes o;
        o.consentUpdate = SimOutcomes::Answer::Never;
        return o;
    }
    StartScript& Script() { return *boot_; }
    // Leaves both ads loaded and the log empty, so a test that counts lines sees just its own.
    // Returns void because the ASSERT macros need that.
    void LoadInterstitialAndBanner() {
        StartScript::shared.InterstitialReloadFlag = true;
        StartScript::shared.BannerViewReloadFlag = true;
        RunFor(3.0);
        ASSERT_TRUE(boot_->interstitialAd);
        ASSERT_TRUE(boot_->bannerView && boot_->bannerView->Loaded());
        Log().ClearCaptured();
    }

    StartScript* boot_ = nullptr;
};

TEST_F(AdStep, FlagsRaisedTogetherAreTakenOnePerFrameInPriorityOrder) {
    // The position in this array is the expected priority, and the numbers in expected[] are
    // indexes into it. Changing the order here means changing both.
    bool* flags[] = {
        &StartScript::shared.InterstitialShowFlag,  &StartScript::shared.InterstitialReloadFlag,
        &StartScript::shared.InterstitialCloseFlag, &StartScript::shared.BannerViewReloadFlag,
        &StartScript::shared.BannerViewCloseFlag,   &StartScript::shared.RewarShowFlag,
        &StartScript::shared.RewarReloadFlag,       &StartScript::shared.RewarCloseFlag,
        &StartScript::shared.CallShowPrivacyFlag};
    for (bool* f : flags) {
        *f = true;
    }
    StartScript::shared.BannerViewReloadFlag = true;  // twice is once
    // Frame by frame: which flag was taken (-1 none). The two reloads hold the machine for one
    // more frame each, while they wait to ask for the new ad.
    const int expected[] = {0, 1, -1, 2, 3, -1, 4, 5, 6, 7, 8, -1};
    // Twelve frames are nine flags taken, two frames held by the reloads and one idle frame at the
    // end. For example, frame 1 takes index 1 (the interstitial reload), frame 2 takes nothing
    // while the new ad is asked for, and frame 3 goes on with index 2.
    for (int frame = 0; frame < 12; ++frame) {
        // The flags are copied before the step because a flag counts as taken when it falls from
        // true to false within this one frame.
        bool before[9];
        for (int i = 0; i < 9; ++i) {
            before[i] = *flags[i];
        }
        Step();
        int taken = -1, count = 0;
        for (int i = 0; i < 9; ++i) {
            if (before[i] && !*flags[i]) {
                taken = i;
                ++count;
            }
        }
        EXPECT_LE(count, 1) << "frame " << frame;
        EXPECT_EQ(taken, expected[frame]) << "frame " << frame;
        const int state = Script().StepCount;
        // Between frames the machine is either idle at 0 or waiting in the second half of a
        // reload: 2101 for the interstitial, 3101 for the banner.
        EXPECT_TRUE(state == 0 || state == 2101 || state == 3101) << state;
    }
    EXPECT_TRUE(Log().HasLine("CallShowPrivacyFlag 9000"));
    EXPECT_TRUE(Log().HasLine("CallShowPrivacyFlag 9000aaaa"));
}

TEST_F(AdStep, TheMenusReloadsRunFrameByFrame) {
    LoadInterstitialAndBanner();
    // The helper has already caused load requests, so the checks below compare against this count
    // and not against zero.
    const int requests = Sdk().LoadRequests();
    StartScript::shared.InterstitialReloadFlag = true;
    StartScript::shared.BannerViewReloadFlag = true;

    Step();  // 1: the old interstitial goes
    EXPECT_FALSE(Script().interstitialAd);
    EXPECT_TRUE(Log().HasLine("Reload  Interstitial "));
    EXPECT_EQ(Script().StepCount, 2101);
    // Dropping the old ad and asking for the new one are separate frames, so the count has not
    // moved yet.
    EXPECT_EQ(Sdk().LoadRequests(), requests);
    Step();  // 2: a new one is asked for
    EXPECT_EQ(Script().StepCount, 0);
    EXPECT_EQ(Sdk().LoadRequests(), requests + 1);
    // Still raised: the frame that finished the interstitial's reload does not also take the next
    // flag.
    EXPECT_TRUE(StartScript::shared.BannerViewReloadFlag);
    Step();  // 3: the banner flag is taken
    EXPECT_FALSE(StartScript::shared.BannerViewReloadFlag);
    EXPECT_EQ(Script().StepCount, 3101);
    EXPECT_EQ(Sdk().LoadRequests(), requests + 1);
    Step();  // 4: the new banner replaces the old one
    EXPECT_EQ(Sdk().LoadRequests(), requests + 2);
    // Told apart by its state, not its address: the allocator may hand the freed one back.
    ASSERT_TRUE(Script().bannerView);
    EXPECT_FALSE(Script().bannerView->Loaded()) << "a fresh banner, still loading";
    EXPECT_EQ(Sdk().FindPanel(PanelKind::Banner), nullptr) << "the old strip went at once";
    RunFor(2.0);
    EXPECT_NE(Sdk().FindPanel(PanelKind::Banner), nullptr);
    EXPECT_TRUE(Script().interstitialAd);
}

TEST_F(AdStep, ALevelStartShowsTheInterstitialFirstAndThenTakesTheBannerAway) {
    LoadInterstitialAndBanner();
    // The order of these three assignments has no effect. The machine's priority decides: show
    // first, then the reload, then the banner's close.
    StartScript::shared.InterstitialShowFlag = true;
    StartScript::shared.BannerViewCloseFlag = true;
    StartScript::shared.InterstitialReloadFlag = true;
    Step();  // 1: show wins over the reload and the close
    EXPECT_NE(Sdk().FindPanel(PanelKind::Interstitial), nullptr);
    EXPECT_TRUE(StartScript::shared.BannerViewCloseFlag);
    EXPECT_TRUE(Eng().Paused()) << "the game stands still under the ad";
    // Game time must stand still while the ad covers the game, yet the ad's own events still have
    // to arrive during RunFor, as the log lines below show.
    const double frozen = Now();
    RunFor(0.5);
    EXPECT_EQ(Now(), frozen);
    EXPECT_TRUE(Log().HasLine("Interstitial ad full screen content opened."));
    EXPECT_TRUE(Log().HasLine("Interstitial ad recorded an impression."));
    EXPECT_EQ(Log().CountContaining("Interstitial ad paid "), 1);
    ASSERT_TRUE(Tap(PanelKind::Interstitial, "close"));
    EXPECT_FALSE(Eng().Paused());
    // The tap lifts the pause at once, but the closed event is looked for after one more frame.
    Step();
    EXPECT_TRUE(Log().HasLine("Interstitial ad full screen content closed."));
    EXPECT_EQ(Log().CountContaining("App State is"), 0) << "closing our own ad is not a return";
    // The frames after the close: the reload (it waited), then the banner goes.
    RunFor(0.1);
    EXPECT_FALSE(StartScript::shared.BannerViewCloseFlag);
    EXPECT_FALSE(Script().bannerView);
    EXPECT_EQ(Sdk().FindPanel(PanelKind::Banner), nullptr);
}

TEST_F(AdStep, ALevelStartedBeforeAnyInterstitialLoadedStillClosesTheBanner) {
    StartScript::shared.BannerViewReloadFlag = true;
    RunFor(3.0);
    ASSERT_TRUE(Script().bannerView);
    // No interstitial was ever requested here. The first Step uses up the show flag without a
    // panel or a pause, and the second can then take the banner's close. A show flag that stayed
    // raised would block the close behind it.
    StartScript::shared.InterstitialShowFlag = true;
    StartScript::shared.BannerViewCloseFlag = true;
    Step();
    EXPECT_EQ(Sdk().FindPanel(PanelKind::Interstitial), nullptr);
    EXPECT_FALSE(Eng().Paused());
    Step();
    EXPECT_FALSE(Script().bannerView);
    EXPECT_EQ(Sdk().FindPanel(PanelKind::Banner), nullptr);
}

TEST_F(AdStep, LoadResultsAndEventsAreLoggedWithTheirTexts) {
    StartScript::shared.InterstitialReloadFlag = true;
    StartScript::shared.BannerViewReloadFlag = true;
    RunFor(3.0);
    EXPECT_EQ(Log().CountContaining("Interstitial ad loaded with response : { ResponseId: "), 1);
    EXPECT_EQ(Log().CountContaining("AdUnitId: 1000000000000001/2000000002"), 1);
    EXPECT_EQ(Log().CountContaining("Banner view loaded an ad with response : { ResponseId: "), 1);
    EXPECT_TRUE(Log().HasLine("Banner view recorded an impression."));
    // "Banner view paid <micros> USD."
    bool found = false;
    // The amount is not fixed, so the line is cut apart: in "Banner view paid 1234 USD." the head
    // takes 17 characters and the tail 5, which leaves "1234". The size check demands at least one
    // character between them, since all_of is true for an empty string.
    for (const auto& line : Log().Captured()) {
        const std::string& t = line.text;
        const std::string head = "Banner view paid ", tail = " USD.";
        if (t.rfind(head, 0) == 0 && t.size() > head.size() + tail.size() &&
            t.compare(t.size() - tail.size(), tail.size(), tail) == 0) {
            const std::string digits = t.substr(head.size(), t.size() - head.size() - tail.size());
            // isdigit is undefined for negative values, which a plain char can have, hence the
            // cast.
            found = std::all_of(digits.begin(), digits.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        }
    }
    EXPECT_TRUE(found);

    // A tap on the strip is the banner's.
    ASSERT_TRUE(Tap(PanelKind::Banner, "ad"));
    Step();
    EXPECT_TRUE(Log().HasLine("Banner view was clicked."));

    // The formats no scene uses: the rewarded unit is empty, nothing loads a rewarded
    // interstitial.
    StartScript::shared.RewarReloadFlag = true;
    RunFor(2.0);
    EXPECT_TRUE(Log().HasLine("Requesting Rewarded ad."));
    EXPECT_EQ(Log().CountContaining("Rewarded ad failed to load an ad with error : { Code: 1"), 1);
    StartScript::shared.RewarShowFlag = true;
    Step();
    EXPECT_TRUE(Log().HasLine("Rewarded ad is not ready yet."));
    // Expects the "not ready" line to be the newest one captured, so nothing may be logged between
    // it and this check.
    EXPECT_EQ(Log().Captured().back().level, engine::LogLevel::Error);
    Script().ShowRewardedInterstitialAd();
    EXPECT_TRUE(Log().HasLine("Rewarded Interstitial ad is not ready yet."));

    Script().OpenAdInspector();
    EXPECT_TRUE(Log().HasLine("Open ad Inspector."));
    // The inspector's success is reported some time after the call, so the game has to run before
    // the line can be expected.
    RunFor(0.5);
    EXPECT_TRUE(Log().HasLine("Ad Inspector opened successfully."));
    ASSERT_TRUE(Tap(PanelKind::AdInspector, "close"));
    EXPECT_EQ(Sdk().FindPanel(PanelKind::AdInspector), nullptr);
}

// The same boot object, but each load is answered with a "no fill" error in place of an ad.
class AdStepNoFill : public AdStep {
  protected:
    AdStepNoFill() : AdStep(Make()) {}
    static SimOutcomes Make() {
        SimOutcomes o = Fill();
        o.fill = SimOutcomes::Fill::NoFill;
        return o;
    }
};

TEST_F(AdStepNoFill, FailedLoadsAreErrorsAndLeaveTheHandlesAlone) {
    StartScript::shared.InterstitialReloadFlag = true;
    StartScript::shared.BannerViewReloadFlag = true;
    RunFor(3.0);
    EXPECT_EQ(Log().CountContaining(
                  "Interstitial ad failed to load an ad with error : { Code: 3, Domain: sim.ads, "
                  "Message: No fill. }"),
              1);
    EXPECT_EQ(Log().CountContaining("Banner view failed to load an ad with error : { Code: 3"), 1);
    // Checks the level of each failure line, so the interstitial's and the banner's are both
    // covered.
    for (const auto& line : Log().Captured()) {
        if (line.text.find("failed to load") != std::string::npos) {
            EXPECT_EQ(line.level, engine::LogLevel::Error) << line.text;
        }
    }
    EXPECT_FALSE(Script().interstitialAd);
    // With no handle to show, the flag must not pause the game, because no ad would ever be closed
    // to resume it.
    StartScript::shared.InterstitialShowFlag = true;
    Step();
    EXPECT_FALSE(Eng().Paused()) << "nothing to show, nothing shown";
}

// The same boot object, but loads are answered with neither an ad nor an error.
class AdStepEmpty : public AdStep {
  protected:
    AdStepEmpty() : AdStep(Make()) {}
    static SimOutcomes Make() {
        SimOutcomes o = Fill();
        o.fill = SimOutcomes::Fill::Nothing;
        return o;
    }
};

TEST_F(AdStepEmpty, AnAnswerWithNeitherAdNorErrorIsTheUnexpectedCase) {
    StartScript::shared.InterstitialReloadFlag = true;
    RunFor(3.0);
    // Called directly because the fixture has set the timer that would request this ad to -1.
    Script().RequestAndLoadAppOpenAd();
    RunFor(3.0);
    EXPECT_TRUE(Log().HasLine(
        "Unexpected error: Interstitial load event fired with null ad and null error."));
    // The two spaces after "with" belong to the expected text.
    EXPECT_TRUE(Log().HasLine(
        "Unexpected error: App open ad load event fired with  null ad and null error."));
}

TEST_F(AdStep, TheAppOpenAdShowsOnReturnToTheGameUntilItIsFourHoursOld) {
    // A small positive value lets the countdown run out almost at once; the rest of the 3 seconds
    // is for the load to be answered.
    Script().ReqOpenAdTime = 0.05f;
    RunFor(3.0);
    ASSERT_TRUE(Log().HasLine("Requesting App Open ad."));
    ASSERT_TRUE(Script().appOpenAd);
    EXPECT_TRUE(Script().IsAppOpenAdAvailable());

    Eng().Pause();
    EXPECT_TRUE(Log().HasLine("App State is Background"));
    Eng().Resume();
    EXPECT_TRUE(Log().HasLine("App State is Foreground"));
    EXPECT_TRUE(Log().HasLine("Showing app open ad."));
    // Coming back to the foreground restarts the request timer at 8 seconds; the end of this test
    // relies on that.
    EXPECT_FLOAT_EQ(Script().ReqOpenAdTime, 8.0f);
    Step();
    ASSERT_NE(Sdk().FindPanel(PanelKind::AppOpen), nullptr);
    EXPECT_FALSE(Script().IsAppOpenAdAvailable()) << "not while it shows";
    Log().ClearCaptured();
    ASSERT_TRUE(Tap(PanelKind::AppOpen, "close"));
    RunFor(0.1);
    EXPECT_TRUE(Log().HasLine("App open ad full screen content closed."));
    EXPECT_TRUE(Log().HasLine("Requesting App Open ad.")) << "a closed app-open ad is replaced";
    // The log was cleared before the tap, so this shows that closing the ad is not mistaken for a
    // return to the game.
    EXPECT_EQ(Log().CountContaining("App State is"), 0);
    RunFor(2.0);
    ASSERT_TRUE(Script().IsAppOpenAdAvailable());

    // Left in the background for more than four hours: stale, not shown.
    Sdk().AdvanceWallClock(4.0 * 3600.0 + 1.0);
    EXPECT_FALSE(Script().IsAppOpenAdAvailable());
    Log().ClearCaptured();
    Eng().Pause();
    Eng().Resume();
    EXPECT_TRUE(Log().HasLine("App open ad is not ready yet."));
    Step();
    EXPECT_EQ(Sdk().FindPanel(PanelKind::AppOpen), nullptr);
    // The foreground timer asks for a fresh one 8 s later.
    RunFor(8.2);
    EXPECT_TRUE(Log().HasLine("Requesting App Open ad."));
}

}  // namespace
}  // namespace game::boottest
