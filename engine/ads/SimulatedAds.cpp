/*
 * Simulates an ad network and a consent service inside the process, with loads, forms and ad
 * events answered through a CallbackQueue and everything on screen kept as panels in one list. A
 * load fixes its delay and outcome when requested, and the game gets an ad or an error when the
 * queue is pumped. Showing an ad adds a panel, and a press travels from HandlePointer through
 * Activate to whatever owns that panel. Owner numbers tie panels, handlers and presses together.
 * Ads hold a weak link that the SDK's destructor cuts, so they may outlive it.
 */
#include "engine/ads/SimulatedAds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace engine::ads {

// Texts and small helpers ------------------------------------------------------------------

std::string AdError::ToString() const {
    return "{ Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message +
           " }";
}

std::string ResponseInfo::ToString() const {
    return "{ ResponseId: " + responseId + ", AdapterClass: " + adapterClass +
           ", AdUnitId: " + adUnitId + ", LatencyMillis: " + std::to_string(latencyMillis) + " }";
}

// The height is a ninth of the shorter screen side in whole pixels, held between 50 and 90. A
// shorter side of 540 gives 60, 1080 gives 120 and is cut to 90, and 360 gives 40 and is raised to
// 50. The width passes through unchanged.
AdSize AdSize::AnchoredAdaptive(int width, int screenWidth, int screenHeight) {
    const int shorter = std::min(screenWidth, screenHeight);
    return AdSize{width, std::clamp(shorter / 9, 50, 90)};
}

// Scale for dialogs, the smaller of two limits: the shorter side over 540, and the scale at which
// a 560-unit dialog fills 62% of the height. At 1080x1920 the first wins with 2.0; at 1920x1080
// the second wins with about 1.2, which keeps a landscape dialog from growing too tall.
float DialogUnit(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return std::min(std::min(w, h) / 540.0f, h * 0.62f / 560.0f);
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new status. Until it gets a case it reads as Unknown.
const char* Name(PrivacyOptionsRequirementStatus status) {
    switch (status) {
        case PrivacyOptionsRequirementStatus::NotRequired:
            return "NotRequired";
        case PrivacyOptionsRequirementStatus::Required:
            return "Required";
        case PrivacyOptionsRequirementStatus::Unknown:
            break;
    }
    return "Unknown";
}

const char* Name(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

const char* Name(PanelKind kind) {
    switch (kind) {
        case PanelKind::Banner:
            return "banner";
        case PanelKind::Interstitial:
            return "interstitial";
        case PanelKind::Rewarded:
            return "rewarded";
        case PanelKind::RewardedInterstitial:
            return "rewarded interstitial";
        case PanelKind::AppOpen:
            return "app open";
        case PanelKind::ConsentForm:
            return "consent form";
        case PanelKind::PrivacyOptions:
            return "privacy options";
        case PanelKind::AdInspector:
            return "ad inspector";
    }
    return "?";
}

namespace {

struct ModeName {
    AdsMode mode;
    const char* name;
};
// One table serves both directions, ParseAdsMode and Name(AdsMode), so a mode's text cannot differ
// between them. A new mode needs a row here and a case in OutcomesFor.
constexpr ModeName kModes[] = {
    {AdsMode::Fill, "fill"},
    {AdsMode::NoFill, "nofill"},
    {AdsMode::Error, "error"},
    {AdsMode::NoAnswer, "noanswer"},
    {AdsMode::ConsentRequired, "consent-required"},
    {AdsMode::ConsentError, "consent-error"},
};

// Empty text is refused explicitly, because all_of is true for an empty range. The comparison is
// plain ASCII and does not depend on the locale.
bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr const char* kDomain = "sim.ads";
constexpr const char* kConsentDomain = "sim.consent";

}  // namespace

// The match is exact and case-sensitive: "nofill" parses, "NoFill" gives nullopt. The caller
// decides what to do with unknown text.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    for (const ModeName& m : kModes) {
        if (text == m.name) {
            return m.mode;
        }
    }
    return std::nullopt;
}

const char* Name(AdsMode mode) {
    for (const ModeName& m : kModes) {
        if (m.mode == mode) {
            return m.name;
        }
    }
    return "?";
}

// Starts from the default SimOutcomes and changes only what sets the mode apart, so each setting
// not named in a case keeps its default, the delays included.
SimOutcomes OutcomesFor(AdsMode mode) {
    SimOutcomes o;
    switch (mode) {
        case AdsMode::Fill:
            break;
        case AdsMode::NoFill:
            o.fill = SimOutcomes::Fill::NoFill;
            break;
        case AdsMode::Error:
            // Nothing works: the consent server and the ad server both answer with errors.
            o.consentUpdate = SimOutcomes::Answer::Error;
            o.fill = SimOutcomes::Fill::Error;
            break;
        case AdsMode::NoAnswer:
            // Never means the callback is not called at all, not even with an error. This lets the
            // game's own waiting and timeouts be exercised.
            o.consentUpdate = SimOutcomes::Answer::Never;
            o.fill = SimOutcomes::Fill::Never;
            break;
        case AdsMode::ConsentRequired:
            // The form shows, but what it gathers does not let ads be requested.
            o.adsAllowedAfterConsent = false;
            break;
        case AdsMode::ConsentError:
            // Only the consent update fails here; the ad server keeps its default behaviour,
            // unlike in Error mode.
            o.consentUpdate = SimOutcomes::Answer::Error;
            break;
    }
    return o;
}

// Accepts exactly 16 digits, the separator, then 10 digits, 27 characters in all. The cut is made
// at the first separator, so a second one lands in the number part and fails the digit check.
bool IsAdIdentifier(std::string_view id, char separator) {
    const size_t cut = id.find(separator);
    if (cut == std::string_view::npos) {
        return false;
    }
    const std::string_view account = id.substr(0, cut);
    const std::string_view number = id.substr(cut + 1);
    return account.size() == 16 && AllDigits(account) && number.size() == 10 && AllDigits(number);
}

// The link from the ads and forms back to their SDK, cut when the SDK goes first. ------------

struct SimulatedAds::Shared {
    // Set by the SDK's constructor and cleared by its destructor. Ads read it through a weak_ptr,
    // so both an expired link and a null pointer mean that the SDK is gone.
    SimulatedAds* sdk = nullptr;
};

// Full-screen formats ------------------------------------------------------------------------

template <class Base>
class SimFullScreen : public Base {
  public:
    // Built by SimulatedAds::Load when the answer is delivered, not when the load is requested.
    // The kind picks the title and the layout of the panel.
    SimFullScreen(std::weak_ptr<SimulatedAds::Shared> shared, PanelKind kind, ResponseInfo info)
        : shared_(std::move(shared)), kind_(kind), info_(std::move(info)) {}
    // Dropping the last reference to an ad on screen also removes its panel. No onClosed follows,
    // since TakeDown posts no events.
    ~SimFullScreen() override { TakeDown(); }

    // An ad is good for one showing: shown_ is never reset, so the game must load a new ad after
    // each show.
    bool CanShowAd() const override { return !shown_ && !destroyed_ && Sdk() != nullptr; }
    void Destroy() override {
        TakeDown();
        destroyed_ = true;
    }
    ResponseInfo GetResponseInfo() const override { return info_; }

    // Common body of each format's Show. Without an SDK it returns silently, as there is no queue
    // left to carry an event. Otherwise it puts the panel up at once, while the game's events wait
    // for a pump.
    void ShowNow(std::function<void(const Reward&)> onReward) {
        SimulatedAds* sdk = Sdk();
        if (sdk == nullptr) {
            return;
        }
        if (!CanShowAd()) {
            // A second Show while the first is still on screen also ends here and leaves that
            // panel and its reward callback untouched. For a destroyed ad the error is built, but
            // Emit drops it.
            const AdError e{
                4, kDomain,
                destroyed_ ? "The ad has been destroyed." : "The ad has already been shown."};
            Emit(0.0, [e](AdEvents& ev) {
                if (ev.onFailedToOpen)
                    ev.onFailedToOpen(e);
            });
            return;
        }
        shown_ = true;
        onReward_ = std::move(onReward);
        OverlayPanel panel;
        panel.kind = kind_;
        panel.modal = true;
        panel.badge = "Test ad";
        panel.title = TitleFor(kind_);
        panel.lines = {"This is where a full-screen ad appears.",
                       "Close it to go back to the game."};
        panel.buttons.push_back(OverlayButton{"close", "X", {}, false});
        panel.buttons.push_back(OverlayButton{"ad", "Learn more", {}, true});
        // The handler captures a raw pointer to this ad. That holds because TakeDown, which the
        // destructor also calls, removes the handler together with the panel.
        owner_ = sdk->AddPanel(std::move(panel), [this](std::string_view b) { Pressed(b); });
        // Must be set before UpdateFullScreen, which may call the game's onFullScreen directly: if
        // that callback destroys the ad, TakeDown needs to know there is a panel to remove.
        panelUp_ = true;
        sdk->UpdateFullScreen();
        // The value is drawn when the ad is shown, not when it loads, so the order of shows and
        // loads affects a seeded run.
        const AdValue value = sdk->MakeValue();
        // Three posts with the same zero delay fall due together and run in posting order, so the
        // game sees opened, then impression, then paid. Reordering them changes what the game
        // observes.
        Emit(0.0, [](AdEvents& ev) {
            if (ev.onOpened)
                ev.onOpened();
        });
        // The impression counts the moment the ad is on screen.
        Emit(0.0, [](AdEvents& ev) {
            if (ev.onImpression)
                ev.onImpression();
        });
        Emit(0.0, [value](AdEvents& ev) {
            if (ev.onPaid)
                ev.onPaid(value);
        });
    }

    uint64_t Owner() const { return owner_; }

    /// The player pressed one of the panel's buttons.
    void Pressed(std::string_view button) {
        if (button == "ad") {
            // A click leaves the panel up and may be repeated; each press posts another onClicked.
            Emit(0.0, [](AdEvents& ev) {
                if (ev.onClicked)
                    ev.onClicked();
            });
            return;
        }
        // Once the panel is down a further close does nothing, so neither the reward nor onClosed
        // can come twice from one showing.
        if (button != "close" || !panelUp_) {
            return;
        }
        if (onReward_) {
            // The player sat through it: a rewarded format pays before it closes.
            auto reward = std::move(onReward_);
            // A moved-from std::function is valid but unspecified, so it is emptied explicitly.
            onReward_ = nullptr;
            // Goes through Post rather than Emit, and the lambda holds its own copy of the
            // callback. The reward therefore still arrives if the game destroys or releases the ad
            // before the next pump, while onClosed would be dropped.
            Post(0.0, [reward] { reward(Reward{"coins", 10.0}); });
        }
        TakeDown();
        Emit(0.0, [](AdEvents& ev) {
            if (ev.onClosed)
                ev.onClosed();
        });
    }

  private:
    static const char* TitleFor(PanelKind kind) {
        switch (kind) {
            case PanelKind::AppOpen:
                return "Welcome back";
            case PanelKind::Rewarded:
            case PanelKind::RewardedInterstitial:
                return "Rewarded test ad";
            default:
                return "Interstitial test ad";
        }
    }
    // The raw pointer is for immediate use only and must not be stored: the SDK can be destroyed
    // between two calls.
    SimulatedAds* Sdk() const {
        auto s = shared_.lock();
        return s ? s->sdk : nullptr;
    }
    void TakeDown() {
        if (!panelUp_) {
            return;
        }
        // Cleared before calling out, so that a nested TakeDown, for instance from a Destroy
        // inside onFullScreen, returns at once instead of removing the panel again.
        panelUp_ = false;
        if (SimulatedAds* sdk = Sdk()) {
            sdk->RemovePanels(owner_);
            sdk->UpdateFullScreen();
        }
    }
    void Post(double delay, std::function<void()> fn) {
        if (SimulatedAds* sdk = Sdk()) {
            sdk->queue_.Post(delay, std::move(fn));
        }
    }
    /// An event for the game, dropped if the ad is destroyed or gone before it falls due.
    template <class F>
    void Emit(double delay, F fire) {
        // The weak_ptr tells whether the ad still exists without keeping it alive. The lambda must
        // test it before reading destroyed_, because `this` dangles once the ad is gone. Both
        // tests happen when the event falls due, not when it is posted.
        std::weak_ptr<int> alive = alive_;
        Post(delay, [this, alive, fire] {
            if (!alive.expired() && !destroyed_) {
                fire(this->events);
            }
        });
    }

    std::weak_ptr<SimulatedAds::Shared> shared_;
    PanelKind kind_;
    ResponseInfo info_;
    // A lifetime token: its value is never read, only whether it has expired. It must not be
    // shared outside the ad, or queued events would take a dead ad for a living one.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::function<void(const Reward&)> onReward_;
    uint64_t owner_ = 0;
    bool shown_ = false;
    bool destroyed_ = false;
    bool panelUp_ = false;
};

class SimInterstitial final : public SimFullScreen<InterstitialAd> {
  public:
    using SimFullScreen::SimFullScreen;
    // There is no reward callback, so Pressed skips the payout and goes straight to closing.
    void Show() override { ShowNow(nullptr); }
};
class SimAppOpen final : public SimFullScreen<AppOpenAd> {
  public:
    using SimFullScreen::SimFullScreen;
    void Show() override { ShowNow(nullptr); }
};
class SimRewarded final : public SimFullScreen<RewardedAd> {
  public:
    using SimFullScreen::SimFullScreen;
    void Show(std::function<void(const Reward&)> onReward) override {
        ShowNow(std::move(onReward));
    }
};
class SimRewardedInterstitial final : public SimFullScreen<RewardedInterstitialAd> {
  public:
    using SimFullScreen::SimFullScreen;
    void Show(std::function<void(const Reward&)> onReward) override {
        ShowNow(std::move(onReward));
    }
};

// Banner -------------------------------------------------------------------------------------

class SimBanner final : public BannerView {
  public:
    SimBanner(std::weak_ptr<SimulatedAds::Shared> shared, std::string unit, AdSize size,
              AdPosition position)
        : shared_(std::move(shared)), unit_(std::move(unit)), size_(size), position_(position) {}
    ~SimBanner() override { TakeDown(); }

    // May be called again on the same banner. A successful reload replaces the panel and the
    // response info; a failed one leaves the earlier panel up and Loaded() as it was.
    void Load(const AdRequest&) override {
        SimulatedAds* sdk = Sdk();
        if (sdk == nullptr || destroyed_) {
            return;
        }
        ++sdk->loadRequests_;
        const SimOutcomes::Fill fill = sdk->outcomes_.fill;
        if (fill == SimOutcomes::Fill::Never) {
            return;
        }
        // Delay, outcome, response and value are settled now, in this order, and travel with the
        // callback. Changing the outcomes while the answer is under way affects later loads only,
        // and the draws do not depend on when the queue is pumped.
        const double delay = sdk->Draw(sdk->outcomes_.loadDelayMin, sdk->outcomes_.loadDelayMax);
        const std::optional<AdError> error = sdk->LoadOutcome(unit_);
        const ResponseInfo info = sdk->MakeResponse(unit_, delay);
        const AdValue value = sdk->MakeValue();
        Guarded(delay, [this, error, info, value] {
            if (error || Sdk() == nullptr) {
                if (onLoadFailed)
                    onLoadFailed(error.value_or(AdError{0, kDomain, "Internal error."}));
                return;
            }
            info_ = info;
            ShowPanel();
            if (onLoaded)
                onLoaded();
            // Both delays count from the delivery of the load, so the impression comes first and
            // the payment 0.05 seconds later. If onLoaded destroys the banner, destroyed_ makes
            // both fall away.
            Guarded(0.2, [this] {
                if (events.onImpression)
                    events.onImpression();
            });
            Guarded(0.25, [this, value] {
                if (events.onPaid)
                    events.onPaid(value);
            });
        });
    }
    void Destroy() override {
        TakeDown();
        destroyed_ = true;
    }
    bool Loaded() const override { return info_.has_value() && !destroyed_; }
    AdSize Size() const override { return size_; }
    std::optional<ResponseInfo> GetResponseInfo() const override { return info_; }

    AdPosition Position() const { return position_; }
    void Clicked() {
        // Posted rather than called, so the game's click handler runs from Pump and not in the
        // middle of pointer handling.
        Guarded(0.0, [this] {
            if (events.onClicked)
                events.onClicked();
        });
    }

  private:
    SimulatedAds* Sdk() const {
        auto s = shared_.lock();
        return s ? s->sdk : nullptr;
    }
    void ShowPanel() {
        SimulatedAds* sdk = Sdk();
        if (sdk == nullptr) {
            return;
        }
        // A reload takes the old panel down first, since AddPanel hands out a new owner number and
        // the old one would be lost with its panel still on screen.
        TakeDown();
        OverlayPanel panel;
        panel.kind = PanelKind::Banner;
        panel.badge = "Ad";
        panel.title = "Test banner";
        panel.lines = {"Your ad could be here"};
        // The single button has no label and is stretched over the whole banner by Relayout, which
        // relies on a banner having at least one button.
        panel.buttons.push_back(OverlayButton{"ad", "", {}, false});
        owner_ = sdk->AddPanel(std::move(panel), [this](std::string_view) { Clicked(); });
        panelUp_ = true;
    }
    void TakeDown() {
        if (panelUp_) {
            panelUp_ = false;
            if (SimulatedAds* sdk = Sdk())
                sdk->RemovePanels(owner_);
        }
    }
    template <class F>
    void Guarded(double delay, F fn) {
        // Same lifetime check as Emit in the full-screen ads, but it takes any callable, because
        // load answers go through it as well as events.
        SimulatedAds* sdk = Sdk();
        if (sdk == nullptr) {
            return;
        }
        std::weak_ptr<int> alive = alive_;
        sdk->queue_.Post(delay, [this, alive, fn] {
            if (!alive.expired() && !destroyed_) {
                fn();
            }
        });
    }

    friend class SimulatedAds;
    std::weak_ptr<SimulatedAds::Shared> shared_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    std::optional<ResponseInfo> info_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    uint64_t owner_ = 0;
    bool panelUp_ = false;
    bool destroyed_ = false;
};

// Consent ------------------------------------------------------------------------------------

class SimConsent final : public ConsentInformation {
  public:
    // Holds a plain reference, as the SDK owns this object. The constructor must only store it: it
    // runs while the SDK itself is still being built.
    explicit SimConsent(SimulatedAds& sdk) : sdk_(sdk) {}

    void Update(const ConsentRequestParameters& parameters, ConsentCallback done) override {
        const SimOutcomes& o = sdk_.outcomes_;
        if (o.consentUpdate == SimOutcomes::Answer::Never) {
            return;
        }
        const double delay = sdk_.Draw(o.consentDelayMin, o.consentDelayMax);
        // The debug geography Eea makes consent required even when the outcomes do not ask for it.
        const bool forced =
            parameters.debugSettings && parameters.debugSettings->geography == DebugGeography::Eea;
        const bool error = o.consentUpdate == SimOutcomes::Answer::Error;
        Post(delay, [this, done, forced, error] {
            // A failed update leaves status_ and privacy_ as they were, so an earlier answer stays
            // in force.
            if (error) {
                done(AdError{2, kConsentDomain, "The consent server could not be reached."});
                return;
            }
            // Whether the update fails was fixed when it was requested, but the requirement is
            // read now. An answer given to a form in the meantime also counts, through answered_.
            const SimOutcomes& now = sdk_.outcomes_;
            if (answered_) {
                status_ = ConsentStatus::Obtained;
            } else {
                status_ = now.consentRequired || forced ? ConsentStatus::Required
                                                        : ConsentStatus::NotRequired;
            }
            privacy_ = now.privacyOptions;
            done(std::nullopt);
        });
    }

    void LoadAndShowConsentFormIfRequired(ConsentCallback dismissed) override {
        // With any status but Required, including Unknown before the first update, there is no
        // form to show and the callback reports success on the next pump.
        if (status_ != ConsentStatus::Required) {
            Post(0.0, [dismissed] { dismissed(std::nullopt); });
            return;
        }
        ShowForm(PanelKind::ConsentForm, std::move(dismissed));
    }

    void ShowPrivacyOptionsForm(ConsentCallback dismissed) override {
        if (privacy_ != PrivacyOptionsRequirementStatus::Required) {
            Post(0.0, [dismissed] {
                dismissed(AdError{5, kConsentDomain, "Privacy options are not required here."});
            });
            return;
        }
        ShowForm(PanelKind::PrivacyOptions, std::move(dismissed));
    }

    // NotRequired allows ads outright, Obtained allows them only if adsAllowedAfterConsent is set,
    // and Unknown and Required refuse. The button chosen on the form is not consulted here.
    bool CanRequestAds() const override {
        const bool gathered =
            status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
        return gathered &&
               (status_ == ConsentStatus::NotRequired || sdk_.outcomes_.adsAllowedAfterConsent);
    }
    ConsentStatus Status() const override { return status_; }
    PrivacyOptionsRequirementStatus PrivacyOptionsRequirement() const override { return privacy_; }
    void Reset() override {
        status_ = ConsentStatus::Unknown;
        privacy_ = PrivacyOptionsRequirementStatus::Unknown;
        answered_ = false;
        consented_ = false;
    }

    /// The player answered the form on screen.
    void Answered(uint64_t owner, std::string_view button) {
        // Ignores an answer meant for a form that is no longer up, so the dismissal callback runs
        // once per form.
        if (!formUp_ || owner != formOwner_) {
            return;
        }
        formUp_ = false;
        sdk_.RemovePanels(formOwner_);

        answered_ = true;
        consented_ = button == "consent";
        // Both buttons lead to Obtained, which says that the question was answered, not how. Only
        // consented_ tells consent from refusal.
        status_ = ConsentStatus::Obtained;
        auto done = std::move(pending_);
        pending_ = nullptr;
        Post(0.0, [done] { done(std::nullopt); });
    }
    bool Consented() const { return consented_; }

  private:
    void Post(double delay, std::function<void()> fn) { sdk_.queue_.Post(delay, std::move(fn)); }

    void ShowForm(PanelKind kind, ConsentCallback dismissed) {
        // One form at a time, counting from the request: loading_ covers the wait before the panel
        // exists, formUp_ the time on screen. The second caller gets an error and the first form
        // carries on.
        if (formUp_ || loading_) {
            Post(0.0, [dismissed] {
                dismissed(AdError{6, kConsentDomain, "A form is already being shown."});
            });
            return;
        }
        // Returns before loading_ is set, so a form that never answers does not block a later
        // request once the outcomes are changed.
        if (sdk_.outcomes_.consentForm == SimOutcomes::Answer::Never) {
            return;
        }
        loading_ = true;
        const bool error = sdk_.outcomes_.consentForm == SimOutcomes::Answer::Error;
        Post(sdk_.outcomes_.formDelay, [this, kind, dismissed, error] {
            // Cleared ahead of the error branch, otherwise one failed form would make each later
            // one report that a form is already being shown.
            loading_ = false;
            if (error) {
                dismissed(AdError{7, kConsentDomain, "The form could not be loaded."});
                return;
            }
            OverlayPanel panel;
            panel.kind = kind;
            panel.modal = true;
            if (kind == PanelKind::ConsentForm) {
                panel.title = "Your privacy matters";
                panel.lines = {"Tilebreak and its ad partners would",
                               "like to use data from this device",
                               "to show ads that fit you and to",
                               "measure how they perform.",
                               "",
                               "You can change your choice at any",
                               "time with the privacy button in the menu."};
            } else {
                panel.title = "Privacy options";
                panel.lines = {"Choose how Tilebreak's ad partners",
                               "may use data from this device.", "",
                               "Your choice applies at once."};
            }
            panel.buttons.push_back(OverlayButton{"consent", "Consent", {}, true});
            panel.buttons.push_back(OverlayButton{"decline", "Do not consent", {}, false});
            // No handler is registered, because Activate sends presses on both form kinds straight
            // to Answered.
            formOwner_ = sdk_.AddPanel(std::move(panel), nullptr);
            formUp_ = true;
            pending_ = dismissed;
        });
    }

    SimulatedAds& sdk_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    bool answered_ = false;
    bool consented_ = false;
    bool formUp_ = false;
    bool loading_ = false;
    uint64_t formOwner_ = 0;
    ConsentCallback pending_;
};

// The SDK ------------------------------------------------------------------------------------

SimulatedAds::SimulatedAds(SimOutcomes outcomes, CallbackQueue::Clock clock, uint64_t seed)
    : outcomes_(outcomes),
      queue_(clock),
      random_(seed),
      shared_(std::make_shared<Shared>()),
      consent_(std::make_unique<SimConsent>(*this)) {
    // Done in the constructor body, before any ad can be created, so an ad never sees a null link
    // while the SDK lives.
    shared_->sdk = this;
}

SimulatedAds::~SimulatedAds() {
    // Ads the game still holds outlive us; they must not reach back.
    shared_->sdk = nullptr;
}

ConsentInformation& SimulatedAds::Consent() {
    return *consent_;
}

// An empty or reversed range returns lo without touching the generator. Setting equal delay limits
// therefore gives a fixed delay and also shifts the later draws of a seeded run.
double SimulatedAds::Draw(double lo, double hi) {
    if (hi <= lo) {
        return lo;
    }
    return std::uniform_real_distribution<double>(lo, hi)(random_);
}

// With the game clock, wall time is the pumped game time plus an offset, so it stands still
// between pumps and repeats from run to run. With the wall clock it is the system's own time.
double SimulatedAds::WallSeconds() const {
    if (queue_.GetClock() == CallbackQueue::Clock::Game) {
        return queue_.Now() + wallOffset_;
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SimulatedAds::Initialize(std::function<void()> done) {
    queue_.Post(0.2, [this, done] {
        initialized_ = true;
        if (done)
            done();
    });
}

// The ID is checked before the outcome, so a malformed one fails even when fill is on. The default
// branch reports no error; Never and Nothing are left to the caller.
std::optional<AdError> SimulatedAds::LoadOutcome(const std::string& adUnitId) const {
    if (!IsAdIdentifier(adUnitId, '/')) {
        return AdError{1, kDomain, "Invalid request: the ad unit ID is not valid."};
    }
    switch (outcomes_.fill) {
        case SimOutcomes::Fill::NoFill:
            return AdError{3, kDomain, "No fill."};
        case SimOutcomes::Fill::Error:
            return AdError{0, kDomain, "Internal error."};
        default:
            return std::nullopt;
    }
}

ResponseInfo SimulatedAds::MakeResponse(const std::string& adUnitId, double delay) {
    char id[24];
    // Sixteen zero-padded hex digits and the terminator take 17 of the 24 bytes. The latency is
    // cut to whole milliseconds, so a delay of 0.75 seconds is reported as 750.
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(random_()));
    return ResponseInfo{id, "SimulatedNetworkAdapter", adUnitId,
                        static_cast<int64_t>(delay * 1000.0)};
}

AdValue SimulatedAds::MakeValue() {
    return AdValue{std::uniform_int_distribution<int64_t>(200, 9000)(random_), "USD"};
}

template <class Ad, class Sim>
void SimulatedAds::Load(const std::string& adUnitId, PanelKind kind, LoadCallback<Ad> done) {
    // Counted before the early return, so requests that never get an answer still show up in the
    // ad inspector's total.
    ++loadRequests_;
    if (outcomes_.fill == SimOutcomes::Fill::Never) {
        return;
    }
    const double delay = Draw(outcomes_.loadDelayMin, outcomes_.loadDelayMax);
    const std::optional<AdError> error = LoadOutcome(adUnitId);
    const bool nothing = outcomes_.fill == SimOutcomes::Fill::Nothing && !error;
    // Made even when the load will fail, so a refused load uses up as many random numbers as a
    // filled one and a seeded run stays in step.
    const ResponseInfo info = MakeResponse(adUnitId, delay);
    // The queued answer carries a weak link, which the new ad keeps. The SDK stays the long-term
    // owner of Shared.
    std::weak_ptr<Shared> shared = shared_;
    queue_.Post(delay, [shared, kind, info, error, nothing, done] {
        // The callback sees one of three shapes: no ad with an error, no ad and no error, or an ad
        // without an error. Game code must test the pointer, not just the error.
        if (error) {
            done(nullptr, error);
        } else if (nothing) {
            done(nullptr, std::nullopt);
        } else {
            done(std::make_shared<Sim>(shared, kind, info), std::nullopt);
        }
    });
}

void SimulatedAds::LoadInterstitial(const std::string& adUnitId, const AdRequest&,
                                    LoadCallback<InterstitialAd> done) {
    Load<InterstitialAd, SimInterstitial>(adUnitId, PanelKind::Interstitial, std::move(done));
}

void SimulatedAds::LoadRewarded(const std::string& adUnitId, const AdRequest&,
                                LoadCallback<RewardedAd> done) {
    Load<RewardedAd, SimRewarded>(adUnitId, PanelKind::Rewarded, std::move(done));
}

void SimulatedAds::LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                            LoadCallback<RewardedInterstitialAd> done) {
    Load<RewardedInterstitialAd, SimRewardedInterstitial>(adUnitId, PanelKind::RewardedInterstitial,
                                                          std::move(done));
}

void SimulatedAds::LoadAppOpen(const std::string& adUnitId, const AdRequest&,
                               LoadCallback<AppOpenAd> done) {
    Load<AppOpenAd, SimAppOpen>(adUnitId, PanelKind::AppOpen, std::move(done));
}

std::shared_ptr<BannerView> SimulatedAds::CreateBanner(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) {
    // Creates the object only: no request is counted and no panel appears until Load is called and
    // answered.
    return std::make_shared<SimBanner>(shared_, adUnitId, size, position);
}

void SimulatedAds::OpenAdInspector(std::function<void(std::optional<AdError>)> done) {
    if (!initialized_) {
        queue_.Post(0.1, [done] {
            done(AdError{8, kDomain, "The SDK must be initialised before the ad inspector opens."});
        });
        return;
    }
    OverlayPanel panel;
    panel.kind = PanelKind::AdInspector;
    panel.modal = true;
    panel.title = "Ad inspector";
    panel.lines = {"Mode: simulated network",
                   "Ad requests so far: " + std::to_string(loadRequests_)};
    panel.buttons.push_back(OverlayButton{"close", "Close", {}, true});
    AddPanel(std::move(panel), nullptr);

    queue_.Post(0.3, [done] { done(std::nullopt); });
}

// Panels and the pointer ---------------------------------------------------------------------

uint64_t SimulatedAds::AddPanel(OverlayPanel panel, std::function<void(std::string_view)> pressed) {
    // The number is copied out before the panel is moved into the list. It is the caller's only
    // handle for removing the panel later.
    panel.owner = nextOwner_++;
    const uint64_t owner = panel.owner;
    if (pressed) {
        handlers_.push_back(Handler{owner, std::move(pressed)});
    }
    // Banners stay under everything else.
    if (panel.kind == PanelKind::Banner) {
        panels_.insert(panels_.begin(), std::move(panel));
    } else {
        panels_.push_back(std::move(panel));
    }
    // Buttons arrive with empty rectangles and cannot be hit until the layout has run.
    Relayout();
    return owner;
}

// An owner with no panel is harmless. A press that began on the removed panel is forgotten, so
// letting go later cannot activate it. Callers that remove a full-screen ad must call
// UpdateFullScreen themselves.
void SimulatedAds::RemovePanels(uint64_t owner) {
    std::erase_if(panels_, [owner](const OverlayPanel& p) { return p.owner == owner; });
    std::erase_if(handlers_, [owner](const Handler& h) { return h.owner == owner; });
    if (pressOwner_ == owner) {
        pressOwner_ = 0;
        pressButton_.clear();
    }
}

const OverlayPanel* SimulatedAds::FindPanel(PanelKind kind) const {
    // Searches from the top, so the newest of several such panels wins. The pointer is good only
    // until the panel list changes.
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        if (it->kind == kind) {
            return &*it;
        }
    }
    return nullptr;
}

bool SimulatedAds::Covering() const {
    return std::any_of(panels_.begin(), panels_.end(),
                       [](const OverlayPanel& p) { return p.modal; });
}

void SimulatedAds::UpdateFullScreen() {
    const bool ad = std::any_of(panels_.begin(), panels_.end(), [](const OverlayPanel& p) {
        return p.kind == PanelKind::Interstitial || p.kind == PanelKind::Rewarded ||
               p.kind == PanelKind::RewardedInterstitial || p.kind == PanelKind::AppOpen;
    });
    // Reports changes only: if a second full-screen ad opens over the first and one of them
    // closes, onFullScreen stays quiet until the last is gone. The state is stored before the
    // call, so a nested update from the callback compares against the new value.
    if (ad != fullScreen_) {
        fullScreen_ = ad;
        if (onFullScreen)
            onFullScreen(fullScreen_);
    }
}

void SimulatedAds::SetScreenSize(int width, int height) {
    if (width == screenWidth_ && height == screenHeight_) {
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
    Relayout();
}

// Recomputes each rectangle from the screen size alone, so it can be run any number of times. The
// y axis points up: a banner at y 0 sits on the bottom edge.
void SimulatedAds::Relayout() {
    const float w = static_cast<float>(screenWidth_);
    const float h = static_cast<float>(screenHeight_);
    const float unit = std::min(w, h) / 540.0f;  // the layout is drawn for a 540-pixel width
    for (OverlayPanel& p : panels_) {
        switch (p.kind) {
            case PanelKind::Banner: {
                const float bh = static_cast<float>(
                    AdSize::AnchoredAdaptive(screenWidth_, screenWidth_, screenHeight_).height);
                p.rect = Rect{0.0f, 0.0f, w, bh};
                p.buttons[0].rect = p.rect;
                break;
            }
            case PanelKind::ConsentForm:
            case PanelKind::PrivacyOptions:
            case PanelKind::AdInspector: {
                // At 1080x1920 fu is 2, so the dialog is 950.4 wide and 1120 high, starting at y
                // 400. The lowest button begins at 456 and the next at 632, which is 144 for the
                // button plus a gap of 32.
                const float fu = DialogUnit(screenWidth_, screenHeight_);
                const float pw = std::min(w * 0.88f, 600.0f * fu);
                const float ph = std::min(h * 0.62f, 560.0f * fu);
                p.rect = Rect{(w - pw) * 0.5f, (h - ph) * 0.5f, pw, ph};
                const float bw = pw - 64.0f * fu;
                const float bh = 72.0f * fu;
                float y = p.rect.y + 28.0f * fu;
                // First button on top: the list is laid out from the bottom up.
                for (auto it = p.buttons.rbegin(); it != p.buttons.rend(); ++it) {
                    it->rect = Rect{p.rect.x + 32.0f * fu, y, bw, bh};
                    y += bh + 16.0f * fu;
                }
                break;
            }
            default: {
                p.rect = Rect{0.0f, 0.0f, w, h};
                // The close button goes in the top right corner. At 1080x1920 unit is 2, so it is
                // 128 pixels square with its corner at x 912, y 1712.
                const float cs = 64.0f * unit;
                for (OverlayButton& b : p.buttons) {
                    if (b.id == "close") {
                        b.rect = Rect{w - cs - 20.0f * unit, h - cs - 40.0f * unit, cs, cs};
                    } else {
                        b.rect = Rect{w * 0.2f, h * 0.18f, w * 0.6f, 80.0f * unit};
                    }
                }
                break;
            }
        }
    }
}

// Presses a button by name without the pointer, and works even if another panel lies on top. True
// means the button was found, not that the press had an effect.
bool SimulatedAds::Press(PanelKind kind, std::string_view buttonId) {
    const OverlayPanel* panel = FindPanel(kind);
    if (panel == nullptr) {
        return false;
    }
    for (const OverlayButton& b : panel->buttons) {
        if (b.id == buttonId) {
            const OverlayPanel copy = *panel;  // activating may take the panel down
            const OverlayButton button = b;
            Activate(copy, button);
            return true;
        }
    }
    return false;
}

void SimulatedAds::Activate(const OverlayPanel& panel, const OverlayButton& button) {
    switch (panel.kind) {
        case PanelKind::ConsentForm:
        case PanelKind::PrivacyOptions:
            // The cast relies on the constructor always making consent_ a SimConsent.
            static_cast<SimConsent&>(*consent_).Answered(panel.owner, button.id);
            return;
        case PanelKind::AdInspector:
            RemovePanels(panel.owner);

            return;
        default:
            break;
    }
    for (const Handler& h : handlers_) {
        if (h.owner == panel.owner) {
            // RemovePanels erases the handler's entry, which would destroy the function while it
            // runs. The copy keeps it alive, and returning right after the call avoids stepping
            // through a list that has changed.
            auto pressed = h.pressed;  // the handler may take its panel down
            pressed(button.id);
            return;
        }
    }
}

// Needs each change of the pointer in order, as presses and releases are found by comparing with
// the previous call. True tells the caller that the overlay has taken the pointer and the game
// should leave it alone.
bool SimulatedAds::HandlePointer(Vec2 position, bool held) {
    const bool down = held && !pointerWasHeld_;
    const bool up = !held && pointerWasHeld_;
    pointerWasHeld_ = held;
    const bool covering = Covering();
    if (down) {
        pressCaptured_ = false;
        pressOwner_ = 0;
        pressButton_.clear();
        // The topmost panel under the pointer takes the press; a modal one takes any press.
        for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
            if (!it->modal && !it->rect.Contains(position)) {
                continue;
            }
            // Set even when no button was hit, so a press on the empty part of a panel does not
            // fall through to the game, and neither does its release.
            pressCaptured_ = true;
            for (const OverlayButton& b : it->buttons) {
                if (b.rect.Contains(position)) {
                    pressOwner_ = it->owner;
                    pressButton_ = b.id;
                    break;
                }
            }
            break;
        }
    }
    // Read before the release clears pressCaptured_, so letting go away from the button still
    // counts as taken. Covering alone is enough too: if a modal panel appears during a press that
    // began in the game, the release is swallowed but activates nothing.
    const bool captured = pressCaptured_ || covering;
    if (up && pressCaptured_) {
        pressCaptured_ = false;
        // A press counts when it is let go over the button it began on.
        for (const OverlayPanel& p : panels_) {
            if (p.owner != pressOwner_) {
                continue;
            }
            // Sliding off the button before letting go cancels the press. The rectangle is the
            // current one, so a relayout during the press is respected.
            for (const OverlayButton& b : p.buttons) {
                if (b.id == pressButton_ && b.rect.Contains(position)) {
                    // Activate may remove this panel from the list being walked, so it works on
                    // copies and the function returns without touching the loop again.
                    const OverlayPanel copy = p;
                    const OverlayButton button = b;
                    Activate(copy, button);
                    return true;
                }
            }
        }
    }
    return captured;
}

}  // namespace engine::ads
