#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ads {

/// What went wrong with a load, a show, a consent call or the ad inspector. Its text form is
/// what the game writes to its log.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::string ToString() const;
};

/// Where a served ad came from, as the network reports it; logged when an ad loads.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClass;
    std::string adUnitId;
    int64_t latencyMillis = 0;
    std::string ToString() const;
};

/// What an impression earned, in micros of the currency.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

/// An ad request. The game sends only empty ones; keywords are there because requests carry
/// them on every network.
struct AdRequest {
    std::vector<std::string> keywords;
};

/// A banner's size in screen pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    /// The banner that fits a full-width strip on this screen: about a tenth of the screen's
    /// shorter side tall, within the heights networks serve (50 to 90 at phone widths).
    static AdSize AnchoredAdaptive(int width, int screenWidth, int screenHeight);
};

enum class AdPosition { Top, Bottom };

/// The events every format reports after it loaded. Each may be left empty.
struct AdEvents {
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToOpen;
};

/// A banner strip. It shows itself when it loads; destroying it takes it off the screen and
/// silences its events.
class BannerView {
  public:
    virtual ~BannerView() = default;
    AdEvents events;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;

    virtual void Load(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
    virtual bool Loaded() const = 0;
    virtual AdSize Size() const = 0;
    virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
};

/// A full-screen ad: it covers the game until the player closes it. Each can be shown once.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    AdEvents events;

    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
  public:
    virtual void Show() = 0;
};

/// Rewarded formats call `onReward` once the player has watched long enough.
class RewardedAd : public FullScreenAd {
  public:
    virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
  public:
    virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};

/// A load's answer: an ad, an error, or (on a faulty network) neither.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

// Consent ----------------------------------------------------------------------------------

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class DebugGeography { Disabled, Eea, NotEea };

/// The name of a status as the log shows it ("Required", "NotRequired", "Unknown").
const char* Name(PrivacyOptionsRequirementStatus status);

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

using ConsentCallback = std::function<void(std::optional<AdError>)>;

/// The consent facility of the ad network: it finds out whether consent must be gathered on
/// this device, shows its own form to gather it, and says whether ads may be requested.
class ConsentInformation {
  public:
    virtual ~ConsentInformation() = default;
    virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback done) = 0;
    /// Shows the consent form when consent is required and not yet given; `dismissed` comes
    /// once, after the form closed or at once when there is no form to show.
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback dismissed) = 0;
    virtual void ShowPrivacyOptionsForm(ConsentCallback dismissed) = 0;
    virtual bool CanRequestAds() const = 0;
    virtual ConsentStatus Status() const = 0;
    virtual PrivacyOptionsRequirementStatus PrivacyOptionsRequirement() const = 0;
    /// Forgets what the player chose, as if the game had just been installed.
    virtual void Reset() = 0;
};

enum class AppState { Foreground, Background };
const char* Name(AppState state);

/// The advertising SDK as the game sees it. Every callback reaches the game on the main
/// thread between two frames, never inside one.
class AdsSdk {
  public:
    virtual ~AdsSdk() = default;

    virtual void Initialize(std::function<void()> done) = 0;
    /// Pauses the app while a full-screen ad shows on platforms that need to be told.
    virtual void SetPauseAppOnBackground(bool pause) = 0;

    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> done) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> done) = 0;
    virtual void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          LoadCallback<RewardedInterstitialAd> done) = 0;
    virtual void LoadAppOpen(const std::string& adUnitId, const AdRequest& request,
                             LoadCallback<AppOpenAd> done) = 0;

    /// The network's tool that lists the ad units and what they served.
    virtual void OpenAdInspector(std::function<void(std::optional<AdError>)> done) = 0;

    virtual ConsentInformation& Consent() = 0;

    /// Seconds of wall time as the device tells it; ad lifetimes are measured against it.
    virtual double WallSeconds() const = 0;
};

}  // namespace engine::ads
