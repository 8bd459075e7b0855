#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/Ads.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// A consent scene's own script: it asks for consent with debug settings (a test region and
/// test devices), drives a privacy options button of its own if the scene gives it one, and
/// moves on to the boot scene "Start" after a while.
class UmpScript : public engine::BehaviourOf<UmpScript> {
  public:
    /// The button that shows the privacy options; may be left empty.
    engine::ObjectRef _privacyButton;
    float StartTime = 10.0f;

    void OnStart() override;
    void OnFrame() override;
    void OnRemove() override { alive_.reset(); }

    void ShowPrivacyOptionsForm();
    void ResetConsentInformation();
    void UpdatePrivacyButton();
    void OnConsentInfoUpdated(std::optional<engine::ads::AdError> consentError);

  private:
    engine::ads::ConsentInformation& Consent();
    void SetButtonInteractable(bool interactable);
    template <class F>
    auto Guard(F fn);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
