#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/CallbackQueue.h"
#include "engine/core/Math.h"

namespace engine::ads {

/// How the simulated network answers, one knob per decision a real network makes.
struct SimOutcomes {
    enum class Answer { Ok, Error, Never };
    Answer consentUpdate = Answer::Ok;
    /// The device is somewhere consent must be gathered, so the form shows until answered.
    bool consentRequired = true;
    Answer consentForm = Answer::Ok;
    /// Whether a gathered consent lets ads be requested.
    bool adsAllowedAfterConsent = true;
    PrivacyOptionsRequirementStatus privacyOptions = PrivacyOptionsRequirementStatus::Required;
    /// Ad loads: filled, no fill, an error, never answered.
    enum class Fill { Ad, NoFill, Error, Never, Nothing } fill = Fill::Ad;

    // Delays in seconds, each drawn uniformly from its range.
    double consentDelayMin = 0.4, consentDelayMax = 1.2;
    double formDelay = 0.3;
    double loadDelayMin = 0.5, loadDelayMax = 1.6;
};

/// The `--ads MODE` presets.
enum class AdsMode { Fill, NoFill, Error, NoAnswer, ConsentRequired, ConsentError };
std::optional<AdsMode> ParseAdsMode(std::string_view text);
const char* Name(AdsMode mode);
SimOutcomes OutcomesFor(AdsMode mode);

struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Centre() const { return Vec2(x + w * 0.5f, y + h * 0.5f); }
};

/// What the SDK puts on the screen, over the game: a banner strip, a full-screen ad, the
/// consent and privacy forms, the ad inspector. Screen pixels, origin bottom-left, Y up.
enum class PanelKind {
    Banner,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    ConsentForm,
    PrivacyOptions,
    AdInspector
};
const char* Name(PanelKind kind);
/// Pixels per unit of the SDK's forms (consent, privacy options, inspector), drawn for a
/// 540-pixel phone: they grow with the screen's shorter side, but never beyond what lets the
/// whole card fit the screen's height (a tablet's 3:4 screen is short for its width).
float DialogUnit(int width, int height);

struct OverlayButton {
    std::string id;  ///< "close", "ad", "consent", "decline"
    std::string label;
    Rect rect;
    bool primary = false;
};

struct OverlayPanel {
    PanelKind kind = PanelKind::Banner;
    uint64_t owner = 0;  ///< the ad or form that shows it
    Rect rect;
    std::string badge;  ///< "Ad", "Test ad"
    std::string title;
    std::vector<std::string> lines;
    std::vector<OverlayButton> buttons;
    /// Covers the game: the pointer does not reach it.
    bool modal = false;
};

/// The advertising SDK played by a simulation: answers come after delays drawn from a seeded
/// generator, outcomes follow SimOutcomes, and what a real SDK would draw over the game is
/// kept as panels that the platform draws and the pointer presses.
class SimulatedAds final : public AdsSdk {
  public:
    SimulatedAds(SimOutcomes outcomes, CallbackQueue::Clock clock, uint64_t seed);
    ~SimulatedAds() override;

    // AdsSdk ----------------------------------------------------------------------------------
    void Initialize(std::function<void()> done) override;
    void SetPauseAppOnBackground(bool pause) override { pauseOnBackground_ = pause; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> done) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback<RewardedAd> done) override;
    void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> done) override;
    void LoadAppOpen(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<AppOpenAd> done) override;
    void OpenAdInspector(std::function<void(std::optional<AdError>)> done) override;
    ConsentInformation& Consent() override;
    double WallSeconds() const override;

    // The platform's side ------------------------------------------------------------------
    /// Runs the answers that are due; between frames, with the game time of the frame.
    int Pump(double gameTime) { return queue_.Pump(gameTime); }
    size_t PendingAnswers() const { return queue_.Pending(); }
    void SetScreenSize(int width, int height);
    /// The pointer of this frame. True when the SDK's panels take it, so the game must not
    /// see it: always while a modal panel shows, and for a press that began on the banner.
    bool HandlePointer(Vec2 position, bool held);
    /// Panels in drawing order, bottom first.
    const std::vector<OverlayPanel>& Panels() const { return panels_; }
    const OverlayPanel* FindPanel(PanelKind kind) const;
    /// True while a full-screen ad or a form covers the game.
    bool Covering() const;
    /// True while a full-screen ad shows (the game is paused under it).
    bool FullScreenAdShowing() const { return fullScreen_; }
    /// Presses a panel's button as a tap would (tests, the inspector's close).
    bool Press(PanelKind kind, std::string_view buttonId);
    /// Told when a full-screen ad starts or stops covering the game, so the game pauses.
    std::function<void(bool covering)> onFullScreen;
    bool PauseAppOnBackground() const { return pauseOnBackground_; }
    bool Initialized() const { return initialized_; }

    SimOutcomes& Outcomes() { return outcomes_; }
    /// Moves the device clock on, as if it had slept (game clock only).
    void AdvanceWallClock(double seconds) { wallOffset_ += seconds; }
    /// Counts of what was asked of the network, for tests.
    int LoadRequests() const { return loadRequests_; }

    // Used by the simulated ads and forms --------------------------------------------------
    struct Shared;

  private:
    template <class Base>
    friend class SimFullScreen;
    friend class SimBanner;
    friend class SimConsent;

    struct Handler {
        uint64_t owner;
        std::function<void(std::string_view)> pressed;
    };
    uint64_t AddPanel(OverlayPanel panel, std::function<void(std::string_view)> pressed);
    void RemovePanels(uint64_t owner);
    void Relayout();
    void Activate(const OverlayPanel& panel, const OverlayButton& button);
    double Draw(double lo, double hi);
    /// The outcome of one load: an error, or none for an ad.
    std::optional<AdError> LoadOutcome(const std::string& adUnitId) const;
    ResponseInfo MakeResponse(const std::string& adUnitId, double delay);
    AdValue MakeValue();
    template <class Ad, class Sim>
    void Load(const std::string& adUnitId, PanelKind kind, LoadCallback<Ad> done);
    void UpdateFullScreen();

    SimOutcomes outcomes_;
    CallbackQueue queue_;
    std::mt19937_64 random_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<ConsentInformation> consent_;
    std::vector<OverlayPanel> panels_;
    uint64_t nextOwner_ = 1;
    int screenWidth_ = 540, screenHeight_ = 1170;
    bool pauseOnBackground_ = false;
    bool initialized_ = false;
    bool fullScreen_ = false;
    std::vector<Handler> handlers_;
    double wallOffset_ = 0.0;
    int loadRequests_ = 0;
    // The press in progress: which panel's button it began on.
    bool pointerWasHeld_ = false;
    bool pressCaptured_ = false;
    uint64_t pressOwner_ = 0;
    std::string pressButton_;
};

/// True when `id` has the network's unit identifier form: an account number of 16 digits,
/// `separator` ('/' for an ad unit, '~' for the application) and ten digits.
bool IsAdIdentifier(std::string_view id, char separator);

}  // namespace engine::ads
