/*
 * Drives the boot countdown, the consent dialogue and the ads from one object that outlives its
 * scene. OnStart asks for consent, and the answers open the ad gate and may shorten the wait for
 * the menu. Each frame OnFrame runs the menu countdown first, then, once the gate is open, the
 * app-open timer and the step machine, which turns the shared request flags into load, show and
 * close calls. SDK answers come back through guarded callbacks that store the loaded ad and hook
 * up its events. Full-screen ads share one flag with the pause handler, so that closing an ad does
 * not count as returning to the app.
 */
#include "game/Scripts/StartScript.h"

#include <cstdio>
#include <utility>

#include "engine/runtime/Engine.h"
#include "game/Scripts/SceneNames.h"

namespace game {

using engine::ads::AdError;
using engine::ads::AdValue;
using engine::ads::AppState;

namespace {

// Replaces what is left of the menu countdown once consent allows ads: with 5 of the 7 seconds
// left, the menu comes 1.01 seconds later instead.
constexpr float kBootWaitAfterConsent = 1.01f;
constexpr float kFirstAppOpenDelay = 3.1f;
constexpr float kAppOpenDelayAfterForeground = 8.0f;

// No error gives an empty string, so callers can append the result without a check.
std::string ErrorText(const std::optional<AdError>& e) {
    return e ? e->ToString() : std::string();
}

// "{0} {1}" of the paid events: the value as the network reports it, then the currency.
std::string Paid(const char* what, const AdValue& v) {
    // The value is in millionths of the currency unit: 5000 with USD logs "paid 5000 USD", which
    // is 0.005 USD.
    return std::string(what) + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode +
           ".";
}

// A reward amount as the log shows a double: no trailing zeros.
std::string Amount(double amount) {
    char buf[32];
    // %g keeps six significant digits: 10.0 prints as "10" and 1234567.0 as "1.23457e+06". Both
    // forms fit well within the buffer.
    std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

}  // namespace

// The wrapper holds a weak reference to alive_, whose one strong reference is the member itself,
// so the reset in OnRemove disables every wrapper handed out before. The wrapped functions capture
// a raw this, which is why the test must come before the call. Keep this definition above its
// callers: its return type is deduced from the body.
template <class F>
auto StartScript::Guard(F fn) {
    std::weak_ptr<int> alive = alive_;
    return [alive, fn](auto&&... args) {
        if (!alive.expired()) {
            fn(std::forward<decltype(args)>(args)...);
        }
    };
}

engine::ads::AdsSdk& StartScript::Sdk() {
    return Eng().Ads();
}

void StartScript::Info(const std::string& text) {
    Eng().GetLog().Info(text);
}

void StartScript::Error(const std::string& text) {
    Eng().GetLog().Error(text);
}

// Life -----------------------------------------------------------------------------------------

void StartScript::OnCreate() {
    // Without this, loading the menu would take the object away together with the ads it holds and
    // the timers it runs.
    Eng().KeepAcrossScenes(GetObject());
    LoadSettings();
}

// A missing resource is logged and leaves the ids as they were; the boot carries on and the menu
// still loads.
void StartScript::LoadSettings() {
    const engine::Json* j = Eng().GetResources().GetJson(kSettingsResource);
    if (j == nullptr || !j->is_object()) {
        Error(std::string("ad settings missing: ") + kSettingsResource);
        return;
    }
    // A key that is absent or not a string keeps its previous value, so one bad entry does not
    // affect the others.
    auto read = [j](const char* key, std::string& out) {
        if (auto it = j->find(key); it != j->end() && it->is_string()) {
            out = it->get<std::string>();
        }
    };
    read("APPID", shared.APPID);
    read("AD_BANNER_ID", shared.AD_BANNER_ID);
    read("AD_INTER_ID", shared.AD_INTER_ID);
    read("AD_OPEN_ID", shared.AD_OPEN_ID);
    read("AD_REWARD_ID", shared.AD_REWARD_ID);
}

void StartScript::OnStart() {
    Sdk().SetPauseAppOnBackground(true);
    shared.PrivacyButtonFlag = false;
    InitUMP();
    shared.RewardStatus = 0;
    ReqOpenAdTime = kFirstAppOpenDelay;
}

void StartScript::OnRemove() {
    // Answers still on their way must find nobody home.
    alive_.reset();
    // Runs after the reset above, so events raised while the ads are being destroyed are dropped
    // as well.
    DestroyBannerAd();
    DestroyInterstitialAd();
}

void StartScript::Start1() {
    Eng().LoadScene(names::kMenuScene);
}

void StartScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    // Runs ahead of the ad gate, so the menu loads even if no consent answer arrives. StartTime is
    // tested before and after the subtraction, so Start1 runs once, on the frame that crosses
    // zero; setting StartTime above 0 again arms it anew.
    if (shared.StartTime > 0.0f) {
        shared.StartTime -= dt;
        if (shared.StartTime <= 0.0f) {
            Start1();
        }
    }
    // While the gate is closed, raised request flags stay raised and are served later. The gate
    // runs out by itself after its 90 seconds; the consent handlers open it early by setting it to
    // -1.
    if (AdRequectDelayTime > 0.0f) {
        AdRequectDelayTime -= dt;
        return;
    }
    if (ReqOpenAdTime > 0.0f) {
        ReqOpenAdTime -= dt;
        if (ReqOpenAdTime <= 0.0f) {
            RequestAndLoadAppOpenAd();
        }
    }
    AdStep(dt);
}

// The step machine -----------------------------------------------------------------------------

void StartScript::AdStep(float dt) {
    // A new request is taken only when idle, so a reload in its wait state finishes first. A flag
    // holds one request: raising it twice before it is served counts once.
    if (StepCount == kIdle) {
        struct Request {
            bool* flag;
            int state;
        };
        // Highest priority first: a level that starts wants its interstitial before anything
        // is reloaded.
        const Request requests[] = {
            {&shared.InterstitialShowFlag, kShowInterstitial},
            {&shared.InterstitialReloadFlag, kReloadInterstitial},
            {&shared.InterstitialCloseFlag, kCloseInterstitial},
            {&shared.BannerViewReloadFlag, kReloadBanner},
            {&shared.BannerViewCloseFlag, kCloseBanner},
            {&shared.RewarShowFlag, kShowRewarded},
            {&shared.RewarReloadFlag, kReloadRewarded},
            {&shared.RewarCloseFlag, kCloseRewarded},
            {&shared.CallShowPrivacyFlag, kPrivacyRerun},
        };
        // Takes the first raised flag and leaves the rest for later frames. With an interstitial
        // show and a banner reload both raised, frame 1 shows the interstitial, frame 2 moves the
        // banner to its wait state, and frame 3 loads it if StepTime is not above 0.
        for (const Request& r : requests) {
            if (*r.flag) {
                *r.flag = false;
                StepCount = r.state;
                if (r.state == kPrivacyRerun) {
                    Info("CallShowPrivacyFlag 9000");
                }
                break;
            }
        }
    }
    // Stops just below zero. From its starting value of 0 it drops under zero on the first pass,
    // so the wait states then hold for a single frame.
    if (StepTime >= 0.0f) {
        StepTime -= dt;
    }
    switch (StepCount) {
        case kShowInterstitial:
            StepCount = kIdle;
            ShowInterstitialAd();
            break;
        case kReloadInterstitial:
            // The old ad is destroyed in this frame and the new one requested in a later one, when
            // the wait state finds StepTime at 0 or below.
            StepCount = kReloadInterstitialWait;
            DestroyInterstitialAd();
            Info("Reload  Interstitial ");
            break;
        case kReloadInterstitialWait:
            if (StepTime > 0.0f) {
                break;
            }
            StepCount = kIdle;
            RequestAndLoadInterstitialAd();
            break;
        case kCloseInterstitial:
            DestroyInterstitialAd();
            StepCount = kIdle;
            break;
        case kReloadBanner:
            StepCount = kReloadBannerWait;
            break;
        case kReloadBannerWait:
            if (StepTime > 0.0f) {
                break;
            }
            StepCount = kIdle;
            RequestBannerAd();
            break;
        case kCloseBanner:
            DestroyBannerAd();
            StepCount = kIdle;
            break;
        case kShowRewarded:
            StepCount = kIdle;
            ShowRewardedAd();
            break;
        case kReloadRewarded:
            shared.RewardType.clear();
            shared.RewardAmount = 0.0;
            shared.RewardStatus = 0;
            shared.GetRewardAmountFlag = false;
            StepCount = kIdle;
            RequestAndLoadRewardedAd();
            break;
        case kCloseRewarded:
            shared.RewardType.clear();
            shared.RewardAmount = 0.0;
            shared.RewardStatus = 0;
            shared.GetRewardAmountFlag = false;
            StepCount = kIdle;
            break;
        case kPrivacyRerun:
            Info("CallShowPrivacyFlag 9000aaaa");
            StepCount = kIdle;
            // The stored consent is cleared first; otherwise InitUMP would find the earlier answer
            // and the form might not be shown again.
            Sdk().Consent().Reset();
            InitUMP();
            break;
        default:
            break;
    }
}

// Consent --------------------------------------------------------------------------------------

void StartScript::InitUMP() {
    engine::ads::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    Sdk().Consent().Update(
        request, Guard([this](std::optional<AdError> e) { OnConsentInfoUpdated(std::move(e)); }));
    shared.PrivacyButtonFlag = true;
}

// A failed update does not block the ads: the gate opens, the SDK is initialised and the privacy
// button is hidden. StartTime is left alone, so the menu waits for its normal countdown. On
// success the form step decides instead.
void StartScript::OnConsentInfoUpdated(std::optional<AdError> consentError) {
    if (consentError) {
        Error(consentError->ToString());
        AdRequectDelayTime = -1.0f;
        Info("6666 " + consentError->ToString());
        AdsInit();
        shared.PrivacyButtonFlag = false;
        return;
    }
    Sdk().Consent().LoadAndShowConsentFormIfRequired(
        Guard([this, consentError](std::optional<AdError> formError) {
            OnFormDismissed(consentError, std::move(formError));
        }));
}

void StartScript::OnFormDismissed(std::optional<AdError> updateError,
                                  std::optional<AdError> formError) {
    // A form error is treated like a failed update: ads go ahead and the menu countdown keeps its
    // remaining time.
    if (formError) {
        AdRequectDelayTime = -1.0f;
        Info("A1 " + ErrorText(updateError));
        AdsInit();
        shared.PrivacyButtonFlag = false;
        return;
    }
    engine::ads::ConsentInformation& consent = Sdk().Consent();
    // When ads may not be requested, nothing is changed: the menu countdown and the ad gate run on
    // with the time they have left, and PrivacyButtonFlag stays as InitUMP set it.
    if (!consent.CanRequestAds()) {
        return;
    }
    AdRequectDelayTime = -1.0f;
    shared.StartTime = kBootWaitAfterConsent;
    AdsInit();
    // The button stays available only where the consent rules require a way to change the choice
    // later.
    shared.PrivacyButtonFlag = consent.PrivacyOptionsRequirement() ==
                               engine::ads::PrivacyOptionsRequirementStatus::Required;
    Info(std::string("A2 ") + (shared.PrivacyButtonFlag ? "True" : "False"));
}

void StartScript::AdsInit() {
    // The completion callback is empty: nothing here waits for initialisation to finish, and ad
    // requests are paced by the timers in OnFrame.
    Sdk().Initialize([] {});
}

// Banner ---------------------------------------------------------------------------------------

void StartScript::RequestBannerAd() {
    // Drops the old banner first, so that two banners are not on screen at once.
    DestroyBannerAd();
    const auto size = engine::ads::AdSize::AnchoredAdaptive(
        Eng().ScreenWidth(), Eng().ScreenWidth(), Eng().ScreenHeight());
    bannerView = Sdk().CreateBanner(shared.AD_BANNER_ID, size, engine::ads::AdPosition::Bottom);
    // Events are attached before Load, so neither a success nor a failure can arrive without a
    // handler.
    AttachBannerEvents(*bannerView);
    bannerView->Load(engine::ads::AdRequest{});
}

void StartScript::DestroyBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

void StartScript::AttachBannerEvents(engine::ads::BannerView& banner) {
    // A raw pointer on purpose: a shared_ptr stored in the banner's own callback would keep the
    // banner alive in a cycle.
    engine::ads::BannerView* b = &banner;  // the banner calls only while it lives
    banner.onLoaded = Guard([this, b] {
        Info("Banner view loaded an ad with response : " +
             (b->GetResponseInfo() ? b->GetResponseInfo()->ToString() : std::string()));
    });
    banner.onLoadFailed = Guard([this](const AdError& e) {
        Error("Banner view failed to load an ad with error : " + e.ToString());
    });
    banner.events.onPaid = Guard([this](const AdValue& v) { Info(Paid("Banner view", v)); });
    banner.events.onImpression = Guard([this] { Info("Banner view recorded an impression."); });
    banner.events.onClicked = Guard([this] { Info("Banner view was clicked."); });
    banner.events.onOpened = Guard([this] { Info("Banner view full screen content opened."); });
    banner.events.onClosed = Guard([this] { Info("Banner view full screen content closed."); });
}

// Interstitial ---------------------------------------------------------------------------------

void StartScript::RequestAndLoadInterstitialAd() {
    // The old ad goes before the new one is requested, so ShowInterstitialAd does nothing until
    // the load succeeds.
    DestroyInterstitialAd();
    Sdk().LoadInterstitial(
        shared.AD_INTER_ID, engine::ads::AdRequest{},
        Guard([this](std::shared_ptr<engine::ads::InterstitialAd> ad, std::optional<AdError> e) {
            // The error is tested first, then the pointer; the ad is stored only when both are
            // fine. A failed load is not retried here: interstitialAd stays empty until another
            // reload is requested.
            if (e) {
                Error("Interstitial ad failed to load an ad with error : " + e->ToString());
                return;
            }
            if (!ad) {
                Error(
                    "Unexpected error: Interstitial load event fired with null ad and null error.");
                return;
            }
            Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            interstitialAd = std::move(ad);
            AttachInterstitialEvents(*interstitialAd);
        }));
}

void StartScript::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        // Set before Show, because showing the ad can pause the app, and OnApplicationPause must
        // already know that the pause is our own.
        fullScreenAdShowing_ = true;
        interstitialAd->Show();
    }
}

void StartScript::DestroyInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
}

void StartScript::AttachInterstitialEvents(engine::ads::InterstitialAd& ad) {
    ad.events.onPaid = Guard([this](const AdValue& v) { Info(Paid("Interstitial ad", v)); });
    ad.events.onImpression = Guard([this] { Info("Interstitial ad recorded an impression."); });
    ad.events.onClicked = Guard([this] { Info("Interstitial ad was clicked."); });
    ad.events.onOpened = Guard([this] { Info("Interstitial ad full screen content opened."); });
    ad.events.onClosed = Guard([this] {
        // Must be cleared on closing and on a failed opening alike. If it stayed set,
        // OnApplicationPause would ignore later pauses and no app-open ad would be shown on
        // return.
        fullScreenAdShowing_ = false;
        Info("Interstitial ad full screen content closed.");
    });
    ad.events.onFailedToOpen = Guard([this](const AdError& e) {
        fullScreenAdShowing_ = false;
        Error("Interstitial ad failed to open full screen content with error : " + e.ToString());
    });
}

// Rewarded -------------------------------------------------------------------------------------

void StartScript::RequestAndLoadRewardedAd() {
    Info("Requesting Rewarded ad.");
    // Unlike the interstitial, the previous rewarded ad is not destroyed first; it stays in place
    // until a successful load replaces it, and also when the load fails.
    Sdk().LoadRewarded(
        shared.AD_REWARD_ID, engine::ads::AdRequest{},
        Guard([this](std::shared_ptr<engine::ads::RewardedAd> ad, std::optional<AdError> e) {
            if (e) {
                Error("Rewarded ad failed to load an ad with error : " + e->ToString());
                return;
            }
            if (!ad) {
                Error("Unexpected error: Rewarded load event fired with null ad and null error.");
                return;
            }
            Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
            rewardedAd = std::move(ad);
            AttachRewardedEvents(*rewardedAd);
        }));
}

void StartScript::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->CanShowAd()) {
        Info("Showing rewarded ad.");
        fullScreenAdShowing_ = true;
        // The reward is only logged; the shared reward fields are not written.
        rewardedAd->Show(Guard([this](const engine::ads::Reward& r) {
            Info("Rewarded ad granted a reward: " + Amount(r.amount) + " " + r.type);
        }));
        return;
    }
    Error("Rewarded ad is not ready yet.");
}

void StartScript::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) {
        Info("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    fullScreenAdShowing_ = true;
    rewardedInterstitialAd->Show(Guard([this](const engine::ads::Reward& r) {
        Info("Rewarded Interstitial ad Rewarded : " + Amount(r.amount));
    }));
}

void StartScript::AttachRewardedEvents(engine::ads::RewardedAd& ad) {
    ad.events.onPaid = Guard([this](const AdValue& v) { Info(Paid("Rewarded ad", v)); });
    ad.events.onImpression = Guard([this] { Info("Rewarded ad recorded an impression."); });
    ad.events.onClicked = Guard([this] { Info("Rewarded ad was clicked."); });
    ad.events.onOpened = Guard([this] { Info("Rewarded ad full screen content opened."); });
    ad.events.onClosed = Guard([this] {
        fullScreenAdShowing_ = false;
        Info("Rewarded ad full screen content closed.");
    });
    ad.events.onFailedToOpen = Guard([this](const AdError& e) {
        fullScreenAdShowing_ = false;
        Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
    });
}

// App open -------------------------------------------------------------------------------------

void StartScript::RequestAndLoadAppOpenAd() {
    Info("Requesting App Open ad.");
    Sdk().LoadAppOpen(
        shared.AD_OPEN_ID, engine::ads::AdRequest{},
        Guard([this](std::shared_ptr<engine::ads::AppOpenAd> ad, std::optional<AdError> e) {
            if (e) {
                Error("App open ad failed to load an ad with error : " + e->ToString());
                return;
            }
            if (!ad) {
                Error(
                    "Unexpected error: App open ad load event fired with  null ad and null error.");
                return;
            }
            Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
            appOpenAd = std::move(ad);
            // An app-open ad left waiting for hours is stale; a fresh one is asked for instead.
            appOpenExpireTime = Sdk().WallSeconds() + APPOPEN_TIMEOUT;
            AttachAppOpenEvents(*appOpenAd);
        }));
}

bool StartScript::IsAppOpenAdAvailable() const {
    if (isShowingAppOpenAd || !appOpenAd) {
        return false;
    }
    // The limit itself is excluded: an ad loaded at 10000 expires at 10000 + 14400 = 24400, so it
    // is available at 24399 but not at 24400. The cast is needed because Sdk is not a const
    // method.
    return const_cast<StartScript*>(this)->Sdk().WallSeconds() < appOpenExpireTime;
}

void StartScript::ShowAppOpenAd() {
    // Our own checks cover a missing, stale or already showing ad; CanShowAd adds the SDK's view.
    // If one fails, an error is logged and nothing is requested here.
    if (appOpenAd && IsAppOpenAdAvailable() && appOpenAd->CanShowAd()) {
        Info("Showing app open ad.");
        isShowingAppOpenAd = true;
        fullScreenAdShowing_ = true;
        appOpenAd->Show();
        return;
    }
    Error("App open ad is not ready yet.");
}

void StartScript::AttachAppOpenEvents(engine::ads::AppOpenAd& ad) {
    ad.events.onPaid = Guard([this](const AdValue& v) { Info(Paid("App open ad", v)); });
    ad.events.onImpression = Guard([this] { Info("App open ad recorded an impression."); });
    ad.events.onClicked = Guard([this] { Info("App open ad was clicked."); });
    ad.events.onOpened = Guard([this] { Info("App open ad full screen content opened."); });
    ad.events.onClosed = Guard([this] {
        // Cleared before the reload, since IsAppOpenAdAvailable refuses while it is set and would
        // block the next ad too.
        isShowingAppOpenAd = false;
        fullScreenAdShowing_ = false;
        Info("App open ad full screen content closed.");
        RequestAndLoadAppOpenAd();
    });
    ad.events.onFailedToOpen = Guard([this](const AdError& e) {
        isShowingAppOpenAd = false;
        fullScreenAdShowing_ = false;
        Error("App open ad failed to open full screen content with error : " + e.ToString());
    });
}

void StartScript::OnAppStateChanged(AppState state) {
    Info(std::string("App State is ") + engine::ads::Name(state));
    if (state == AppState::Foreground) {
        ShowAppOpenAd();
        // Set whether or not an ad was shown, so a missing or stale ad is replaced about 8 seconds
        // later, provided the ad gate is open. Returning again within that time restarts the
        // count.
        ReqOpenAdTime = kAppOpenDelayAfterForeground;
    }
}

void StartScript::OnApplicationPause(bool paused) {
    // Our own full-screen ad pauses the game too; closing it is not the player coming back.
    if (fullScreenAdShowing_) {
        return;
    }
    OnAppStateChanged(paused ? AppState::Background : AppState::Foreground);
}

// Ad inspector ---------------------------------------------------------------------------------

void StartScript::OpenAdInspector() {
    Info("Open ad Inspector.");
    Sdk().OpenAdInspector(Guard([this](std::optional<AdError> e) {
        if (e) {
            Error("ad Inspector failed to open with error: " + e->ToString());
            return;
        }
        Info("Ad Inspector opened successfully.");
    }));
}

}  // namespace game
