/*
 * Tests the simulated ad SDK and the callback queue below it, without the game on top. Calls such
 * as Load or Update return at once and their answers come later, inside Pump, on the thread that
 * pumps. Most tests here go through Sim, which runs the SDK on the game clock, so minutes of
 * waiting cost no real time and each test controls exactly when an answer can arrive. The consent
 * tests follow a fixed order: Update first, then the form, then the question whether ads may be
 * requested.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/ads/CallbackQueue.h"
#include "engine/ads/SimulatedAds.h"

namespace {

using namespace engine::ads;

TEST(CallbackQueue, GameClockRunsAnswersWhenDueInOrderAndNotInsideThePump) {
    CallbackQueue q(CallbackQueue::Clock::Game);
    std::vector<int> order;
    q.Post(0.5, [&] { order.push_back(2); });
    q.Post(0.2, [&] { order.push_back(1); });
    q.Post(0.5, [&] {
        order.push_back(3);
        // Posted while pumping: waits for the next pump even though it is due.
        q.Post(0.0, [&] { order.push_back(4); });
    });
    EXPECT_EQ(q.Pump(0.1), 0);
    EXPECT_EQ(q.Pump(0.5), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.Pump(0.5), 1);
    EXPECT_EQ(order.back(), 4);
    EXPECT_EQ(q.Pending(), 0u);
}

TEST(CallbackQueue, WallClockWaitsOnItsOwnThreadButRunsAnswersOnlyInThePump) {
    CallbackQueue q(CallbackQueue::Clock::Wall);
    const auto main = std::this_thread::get_id();
    // Atomic so that the count can still be read properly if an answer were to run on the queue's
    // own thread, which is the case this test rules out.
    std::atomic<int> ran{0};
    bool onMain = false;
    q.Post(0.02, [&] {
        onMain = std::this_thread::get_id() == main;
        ++ran;
    });
    // Four times the 20 ms delay, so the answer is due well before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // Due long ago, but nothing runs behind the game's back.
    EXPECT_EQ(ran.load(), 0);
    // Ends at the first pump that runs something and gives up after 200 tries of 5 ms, about a
    // second, so that a slow machine does not fail the test.
    for (int i = 0; i < 200 && q.Pump(0.0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(onMain);
}

// The form is 16 digits, the given separator and 10 digits. The separator is part of the check, so
// the same text passes with '~' and fails with '/'.
TEST(AdIdentifiers, AccountNumberSeparatorAndTenDigits) {
    EXPECT_TRUE(IsAdIdentifier("1000000000000001/2000000001", '/'));
    EXPECT_TRUE(IsAdIdentifier("1000000000000001~1000000001", '~'));
    EXPECT_FALSE(IsAdIdentifier("1000000000000001~1000000001", '/'));
    EXPECT_FALSE(IsAdIdentifier("", '/'));
    EXPECT_FALSE(IsAdIdentifier("100000000000001/2000000001", '/'));  // 15 digits
    EXPECT_FALSE(IsAdIdentifier("1000000000000001/200000001", '/'));  // 9 digits
    EXPECT_FALSE(IsAdIdentifier("100000000000000x/2000000001", '/'));
}

TEST(AdsMode, EveryModeParsesAndRoundTrips) {
    for (const char* name :
         {"fill", "nofill", "error", "noanswer", "consent-required", "consent-error"}) {
        const auto mode = ParseAdsMode(name);
        ASSERT_TRUE(mode) << name;
        // Compares the characters, since Name need not return the same pointer as the literal. The
        // two checks after the loop show that case matters and that an empty name is no mode.
        EXPECT_STREQ(Name(*mode), name);
    }
    EXPECT_FALSE(ParseAdsMode("Fill"));
    EXPECT_FALSE(ParseAdsMode(""));
}

// Well formed by the rule above, so loads with it are not refused for their identifier.
constexpr const char* kUnit = "1000000000000001/2000000002";

// Owns an SDK on the game clock together with the time it is pumped with. The time carries over
// from one Run to the next, so Run(0.4) followed by Run(2.0) ends at about 2.4 seconds. A Run may
// overshoot its end by up to one frame.
struct Sim {
    explicit Sim(SimOutcomes o = {}) : sdk(o, CallbackQueue::Clock::Game, 3) {}
    /// Pumps in frame-sized steps for `seconds` of game time.
    void Run(double seconds) {
        const double end = now + seconds;
        while (now < end) {
            now += 1.0 / 60.0;
            sdk.Pump(now);
        }
    }
    SimulatedAds sdk;
    double now = 0.0;
};

TEST(SimulatedAds, LoadOutcomesFollowTheMode) {
    struct Case {
        AdsMode mode;
        bool ad;
        int code;  // of the error when there is no ad
    };
    // The code is compared just for the cases that yield an error. ConsentError still gives an ad,
    // because that mode makes the consent request fail and not the loads.
    for (const Case c : {Case{AdsMode::Fill, true, 0}, Case{AdsMode::NoFill, false, 3},
                         Case{AdsMode::Error, false, 0}, Case{AdsMode::ConsentError, true, 0}}) {
        Sim s(OutcomesFor(c.mode));
        bool answered = false;
        std::shared_ptr<InterstitialAd> ad;
        std::optional<AdError> error;
        s.sdk.LoadInterstitial(kUnit, AdRequest{}, [&](auto a, auto e) {
            answered = true;
            ad = a;
            error = e;
        });
        s.Run(0.4);
        // Checked early as well, so that an answer given straight from the load call or within 0.4
        // seconds fails the test.
        EXPECT_FALSE(answered) << Name(c.mode) << ": answers take a while";
        s.Run(2.0);
        ASSERT_TRUE(answered) << Name(c.mode);
        EXPECT_EQ(ad != nullptr, c.ad) << Name(c.mode);
        EXPECT_EQ(error.has_value(), !c.ad) << Name(c.mode);
        if (error) {
            EXPECT_EQ(error->code, c.code) << Name(c.mode);
        }
    }
    Sim never(OutcomesFor(AdsMode::NoAnswer));
    bool answered = false;
    never.sdk.LoadAppOpen(kUnit, AdRequest{}, [&](auto, auto) { answered = true; });
    // A minute of game time, against the 2.4 seconds in which the other modes have answered.
    never.Run(60.0);
    EXPECT_FALSE(answered);
}

TEST(SimulatedAds, AMalformedUnitIdIsRefusedAndAFaultyNetworkCanAnswerWithNothing) {
    Sim s;
    std::optional<AdError> error;
    // The empty unit is refused with code 1, which sets it apart from the 3 of "no fill". The
    // answer still arrives through the callback, not from the call itself.
    s.sdk.LoadRewarded("", AdRequest{}, [&](auto, auto e) { error = e; });
    s.Run(2.0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 1);

    SimOutcomes faulty;
    faulty.fill = SimOutcomes::Fill::Nothing;
    Sim f(faulty);
    bool answered = false, neither = false;
    f.sdk.LoadInterstitial(kUnit, AdRequest{}, [&](auto ad, auto e) {
        answered = true;
        // Both arguments are empty here, so a caller must not take a missing error as proof that
        // there is an ad.
        neither = ad == nullptr && !e;
    });
    f.Run(2.0);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(neither);
}

TEST(SimulatedAds, AnInterstitialCoversTheGameTakesThePointerAndClosesOnItsButton) {
    Sim s;
    std::vector<std::string> events;
    std::vector<bool> covering;
    // Records each change of cover. The exact list is compared further down, so a repeated or
    // missing notice fails the test.
    s.sdk.onFullScreen = [&](bool on) { covering.push_back(on); };
    std::shared_ptr<InterstitialAd> ad;
    s.sdk.LoadInterstitial(kUnit, AdRequest{}, [&](auto a, auto) { ad = a; });
    s.Run(2.0);
    ASSERT_TRUE(ad);
    ad->events.onOpened = [&] { events.push_back("opened"); };
    ad->events.onImpression = [&] { events.push_back("impression"); };
    ad->events.onPaid = [&](const AdValue& v) {
        // A bad amount or currency is recorded as "paid?", which makes the comparison of the whole
        // event list fail.
        events.push_back(v.valueMicros > 0 && v.currencyCode == "USD" ? "paid" : "paid?");
    };
    ad->events.onClicked = [&] { events.push_back("clicked"); };
    ad->events.onClosed = [&] { events.push_back("closed"); };
    ad->events.onFailedToOpen = [&](const AdError&) { events.push_back("failed"); };
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    EXPECT_TRUE(s.sdk.FullScreenAdShowing());
    EXPECT_FALSE(ad->CanShowAd()) << "an interstitial is shown once";
    s.Run(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));

    const OverlayPanel* panel = s.sdk.FindPanel(PanelKind::Interstitial);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->modal);
    // The button is looked up by its id, so the test does not depend on where the panel places it.
    const auto close = std::find_if(panel->buttons.begin(), panel->buttons.end(),
                                    [](const OverlayButton& b) { return b.id == "close"; });
    ASSERT_NE(close, panel->buttons.end());
    // A copy of the position, which stays usable after the panel it came from is gone.
    const engine::Vec2 at = close->rect.Centre();
    // Anywhere on the screen the pointer belongs to the ad; a press released off the close
    // button does not close it.
    EXPECT_TRUE(s.sdk.HandlePointer(engine::Vec2(10.0f, 10.0f), true));
    // Pressed at (10, 10) and released on the button: the release alone does not close the ad.
    // Press and release must both land on it, as in the next pair.
    EXPECT_TRUE(s.sdk.HandlePointer(at, false));
    EXPECT_TRUE(s.sdk.FullScreenAdShowing());
    EXPECT_TRUE(s.sdk.HandlePointer(at, true));
    EXPECT_TRUE(s.sdk.HandlePointer(at, false));
    EXPECT_FALSE(s.sdk.FullScreenAdShowing());
    EXPECT_EQ(s.sdk.FindPanel(PanelKind::Interstitial), nullptr);
    s.Run(0.1);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(covering, (std::vector<bool>{true, false}));
    // Once the ad is gone the pointer is the game's again.
    EXPECT_FALSE(s.sdk.HandlePointer(at, true));
    EXPECT_FALSE(s.sdk.HandlePointer(at, false));

    // Showing a used interstitial again is allowed and is reported as a failure event instead of
    // opening a panel.
    ad->Show();
    s.Run(0.1);
    EXPECT_EQ(events.back(), "failed");
}

TEST(SimulatedAds, ADestroyedAdGoesSilentAndOffTheScreen) {
    Sim s;
    auto banner =
        s.sdk.CreateBanner(kUnit, AdSize::AnchoredAdaptive(540, 540, 1170), AdPosition::Bottom);
    int loaded = 0, impressions = 0;
    banner->onLoaded = [&] { ++loaded; };
    banner->events.onImpression = [&] { ++impressions; };
    banner->Load(AdRequest{});
    s.Run(2.0);
    EXPECT_EQ(loaded, 1);
    const OverlayPanel* strip = s.sdk.FindPanel(PanelKind::Banner);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->modal);
    // Screen y grows upwards here, so 0 is the bottom edge.
    EXPECT_EQ(strip->rect.y, 0.0f) << "at the bottom";
    EXPECT_EQ(strip->rect.w, 540.0f) << "full width";
    EXPECT_GE(strip->rect.h, 50.0f);
    // A press on the strip is the banner's, not the game's; above it the game's.
    EXPECT_TRUE(s.sdk.HandlePointer(engine::Vec2(200.0f, 20.0f), true));
    EXPECT_TRUE(s.sdk.HandlePointer(engine::Vec2(200.0f, 20.0f), false));
    EXPECT_FALSE(s.sdk.HandlePointer(engine::Vec2(200.0f, 600.0f), true));
    EXPECT_FALSE(s.sdk.HandlePointer(engine::Vec2(200.0f, 600.0f), false));

    // Destroys the banner while its second load is still unanswered. That answer falls due in the
    // Run below and must be dropped, so the count stays at 1.
    banner->Load(AdRequest{});
    banner->Destroy();
    EXPECT_EQ(s.sdk.FindPanel(PanelKind::Banner), nullptr);
    s.Run(2.0);
    EXPECT_EQ(loaded, 1) << "the second load's answer reached a destroyed banner";
    // Gives up the test's own reference and then pumps on, so that anything still queued for the
    // banner would have to cope without it.
    banner.reset();
    s.Run(1.0);  // nothing left refers to the freed banner
}

TEST(SimulatedAds, AdsOutliveTheirSdkSafely) {
    // Declared outside the block so that the ad survives the SDK that made it. Afterwards it must
    // report that it cannot be shown, and Show and Destroy must be harmless without an SDK to
    // reach.
    std::shared_ptr<InterstitialAd> ad;
    {
        Sim s;
        s.sdk.LoadInterstitial(kUnit, AdRequest{}, [&](auto a, auto) { ad = a; });
        s.Run(2.0);
        ASSERT_TRUE(ad);
    }
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show();
    ad->Destroy();
}

TEST(SimulatedConsent, TheFormShowsUntilAnsweredAndTheAnswerDecidesWhetherAdsMayBeAsked) {
    struct Case {
        AdsMode mode;
        const char* button;
        bool canRequest;
    };
    // Declining also settles the question, so ads may be requested after either button in Fill
    // mode. In ConsentRequired mode they may not, even after "consent" is pressed.
    for (const Case c : {Case{AdsMode::Fill, "consent", true}, Case{AdsMode::Fill, "decline", true},
                         Case{AdsMode::ConsentRequired, "consent", false}}) {
        Sim s(OutcomesFor(c.mode));
        ConsentInformation& consent = s.sdk.Consent();
        EXPECT_EQ(consent.PrivacyOptionsRequirement(), PrivacyOptionsRequirementStatus::Unknown);
        // Starts out holding an error, so finding it empty later proves that the callback ran and
        // reported success. An empty start would look the same if no answer had come.
        std::optional<AdError> updateError{AdError{}};
        consent.Update(ConsentRequestParameters{}, [&](auto e) { updateError = e; });
        s.Run(1.5);
        ASSERT_FALSE(updateError.has_value()) << Name(c.mode);
        EXPECT_EQ(consent.Status(), ConsentStatus::Required);
        EXPECT_FALSE(consent.CanRequestAds());
        int dismissed = 0;
        // Counts calls and errors in one number: a call without an error adds 1, one with an error
        // adds 100. The 1 and later the 2 therefore mean one and two clean calls, while 101 would
        // reveal an error in the second.
        consent.LoadAndShowConsentFormIfRequired([&](auto e) { dismissed += e ? 100 : 1; });
        s.Run(0.5);
        ASSERT_NE(s.sdk.FindPanel(PanelKind::ConsentForm), nullptr);
        EXPECT_TRUE(s.sdk.Covering());
        EXPECT_FALSE(s.sdk.FullScreenAdShowing()) << "a form is not an ad: the game runs on";
        EXPECT_EQ(dismissed, 0);
        ASSERT_TRUE(s.sdk.Press(PanelKind::ConsentForm, c.button));
        s.Run(0.1);
        EXPECT_EQ(dismissed, 1) << Name(c.mode);
        EXPECT_EQ(consent.CanRequestAds(), c.canRequest) << Name(c.mode);
        EXPECT_EQ(consent.PrivacyOptionsRequirement(), PrivacyOptionsRequirementStatus::Required);

        // Answered: no form the next time, and the callback still comes once.
        consent.LoadAndShowConsentFormIfRequired([&](auto e) { dismissed += e ? 100 : 1; });
        s.Run(0.5);
        EXPECT_EQ(s.sdk.FindPanel(PanelKind::ConsentForm), nullptr);
        EXPECT_EQ(dismissed, 2);

        // Reset: as on a fresh install.
        consent.Reset();
        EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
        EXPECT_FALSE(consent.CanRequestAds());
        consent.Update(ConsentRequestParameters{}, [](auto) {});
        s.Run(1.5);
        EXPECT_EQ(consent.Status(), ConsentStatus::Required);
    }
}

TEST(SimulatedConsent, ErrorsNoAnswerAndTheDebugRegion) {
    Sim failing(OutcomesFor(AdsMode::ConsentError));
    std::optional<AdError> error;
    failing.sdk.Consent().Update(ConsentRequestParameters{}, [&](auto e) { error = e; });
    failing.Run(1.5);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->ToString().empty());

    Sim silent(OutcomesFor(AdsMode::NoAnswer));
    bool answered = false;
    silent.sdk.Consent().Update(ConsentRequestParameters{}, [&](auto) { answered = true; });
    // Two minutes of game time; the answers in the other modes are expected within 1.5 seconds.
    silent.Run(120.0);
    EXPECT_FALSE(answered);

    // The outcome says that no consent is needed, so the Required status below can come just from
    // the debug region in the request parameters.
    SimOutcomes notRequired;
    notRequired.consentRequired = false;
    Sim debug(notRequired);
    ConsentRequestParameters eea;
    eea.debugSettings = ConsentDebugSettings{DebugGeography::Eea, {"A", "B"}};
    debug.sdk.Consent().Update(eea, [](auto) {});
    debug.Run(1.5);
    EXPECT_EQ(debug.sdk.Consent().Status(), ConsentStatus::Required)
        << "the test region asks for consent wherever the device is";

    // Here the update itself goes through and the form fails, so the error has to arrive in the
    // callback of the form call.
    SimOutcomes formFails;
    formFails.consentForm = SimOutcomes::Answer::Error;
    Sim form(formFails);
    form.sdk.Consent().Update(ConsentRequestParameters{}, [](auto) {});
    form.Run(1.5);
    std::optional<AdError> formError;
    form.sdk.Consent().LoadAndShowConsentFormIfRequired([&](auto e) { formError = e; });
    form.Run(1.0);
    EXPECT_TRUE(formError);
}

}  // namespace
