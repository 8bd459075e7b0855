#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/Ads.h"
#include "engine/core/Behaviour.h"

namespace game {

/// The boot object. It asks for consent, loads the menu when its countdown runs out and then
/// lives on through every scene: it owns every ad, and the other scenes reach the ads only by
/// raising its class-level request flags, which it serves one per frame.
class StartScript : public engine::BehaviourOf<StartScript> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        // Ad request flags, raised by the scenes.
        bool InterstitialShowFlag = false;
        bool InterstitialReloadFlag = false;
        bool InterstitialCloseFlag = false;
        bool BannerViewReloadFlag = false;
        bool BannerViewCloseFlag = false;
        bool RewarShowFlag = false;
        bool RewarReloadFlag = false;
        bool RewarCloseFlag = false;
        bool CallShowPrivacyFlag = false;
        /// The menu shows its privacy button while this is set.
        bool PrivacyButtonFlag = false;

        float StartTimeOrg = 7.0f;
        /// Seconds until the menu is loaded.
        float StartTime = 7.0f;

        // Reward state; nothing in the game pays out rewards, so it is only ever cleared.
        std::string RewardType;
        double RewardAmount = 0.0;
        int RewardStatus = 0;
        bool GetRewardAmountFlag = false;

        // Ad account settings, read from the ads settings resource when the boot object is made.
        std::string APPID;
        std::string AD_BANNER_ID;
        std::string AD_INTER_ID;
        std::string AD_OPEN_ID;
        std::string AD_REWARD_ID;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    static constexpr int ST_NONE = 0;
    static constexpr int ST_LOADED = 1;
    static constexpr int ST_OPENED = 2;
    static constexpr int ST_CLOSED = 3;
    static constexpr int ST_FAIL = 4;

    /// Where those settings live.
    static constexpr const char* kSettingsResource = "Settings/Ads";

    // Step machine states.
    static constexpr int kIdle = 0;
    static constexpr int kShowInterstitial = 2000;
    static constexpr int kReloadInterstitial = 2100;
    static constexpr int kReloadInterstitialWait = 2101;
    static constexpr int kCloseInterstitial = 2200;
    static constexpr int kReloadBanner = 3100;
    static constexpr int kReloadBannerWait = 3101;
    static constexpr int kCloseBanner = 3200;
    static constexpr int kShowRewarded = 5000;
    static constexpr int kReloadRewarded = 5100;
    static constexpr int kCloseRewarded = 5200;
    static constexpr int kPrivacyRerun = 9000;

    /// The ad gate: no ad work while it is above 0.
    float AdRequectDelayTime = 90.0f;
    float ReqOpenAdTime = -1.0f;
    int StepCount = 0;
    float StepTime = 0.0f;
    /// How long a loaded app-open ad may be shown, in seconds (four hours).
    double APPOPEN_TIMEOUT = 4.0 * 3600.0;
    bool isShowingAppOpenAd = false;
    /// Device time (AdsSdk::WallSeconds) after which the app-open ad is stale.
    double appOpenExpireTime = 0.0;

    std::shared_ptr<engine::ads::BannerView> bannerView;
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    std::shared_ptr<engine::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<engine::ads::AppOpenAd> appOpenAd;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnApplicationPause(bool paused) override;
    void OnRemove() override;

    /// Loads the menu.
    void Start1();

    // Consent.
    void InitUMP();
    void OnConsentInfoUpdated(std::optional<engine::ads::AdError> consentError);

    // Ads.
    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void ShowRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void OnAppStateChanged(engine::ads::AppState state);
    bool IsAppOpenAdAvailable() const;
    void OpenAdInspector();

    /// Takes the first raised request flag (when idle) and runs the step machine.
    void AdStep(float dt);

  private:
    engine::ads::AdsSdk& Sdk();
    void AdsInit();
    void LoadSettings();
    void OnFormDismissed(std::optional<engine::ads::AdError> updateError,
                         std::optional<engine::ads::AdError> formError);
    void Info(const std::string& text);
    void Error(const std::string& text);
    void AttachBannerEvents(engine::ads::BannerView& banner);
    void AttachInterstitialEvents(engine::ads::InterstitialAd& ad);
    void AttachRewardedEvents(engine::ads::RewardedAd& ad);
    void AttachAppOpenEvents(engine::ads::AppOpenAd& ad);
    /// A callback that does nothing once this boot object is gone: the SDK may answer later.
    template <class F>
    auto Guard(F fn);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    /// A full-screen ad of ours is up: coming back from it is not a return to the app.
    bool fullScreenAdShowing_ = false;
};

// Defined after the class: the struct's start values are complete only there.
inline StartScript::Shared StartScript::shared;

}  // namespace game
