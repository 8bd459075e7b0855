/*
 * Runs a consent flow and a scene timer side by side. OnStart sends the consent request; its
 * answer goes to OnConsentInfoUpdated, which has a form shown if one is required and then starts
 * the ads if they may be requested. OnFrame counts down to the boot scene without waiting for any
 * of that. Answers can therefore come in after the script is gone, which is why each callback is
 * wrapped by Guard.
 */
#include "game/Scripts/UmpScript.h"

#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/StartScript.h"

namespace game {

using engine::ads::AdError;
using engine::ads::PrivacyOptionsRequirementStatus;

namespace {

std::string ErrorText(const std::optional<AdError>& e) {
    return e ? e->ToString() : std::string();
}

}  // namespace

// Wraps a callback so that it does nothing once OnRemove has dropped alive_. The wrapper holds
// only a weak_ptr: a shared one would keep the token alive, and the callback could then use a
// dangling this.
template <class F>
auto UmpScript::Guard(F fn) {
    std::weak_ptr<int> alive = alive_;
    return [alive, fn](auto&&... args) {
        if (!alive.expired()) {
            fn(std::forward<decltype(args)>(args)...);
        }
    };
}

engine::ads::ConsentInformation& UmpScript::Consent() {
    return Eng().Ads().Consent();
}

void UmpScript::SetButtonInteractable(bool interactable) {
    if (engine::Object* o = _privacyButton.Get()) {
        if (auto* button = o->GetComponent<engine::Button>()) {
            button->interactable = interactable;
        }
    }
}

void UmpScript::OnStart() {
    engine::ads::ConsentDebugSettings debug;
    debug.geography = engine::ads::DebugGeography::Eea;
    // Without the resource, or without an array under that key, the device list stays empty;
    // entries that aren't strings are skipped.
    if (const engine::Json* j = Eng().GetResources().GetJson(StartScript::kSettingsResource)) {
        if (auto it = j->find("TEST_DEVICE_HASHED_IDS"); it != j->end() && it->is_array()) {
            for (const engine::Json& id : *it) {
                if (id.is_string()) {
                    debug.testDeviceHashedIds.push_back(id.get<std::string>());
                }
            }
        }
    }
    engine::ads::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings = std::move(debug);
    Consent().Update(
        request, Guard([this](std::optional<AdError> e) { OnConsentInfoUpdated(std::move(e)); }));

    engine::Object* o = _privacyButton.Get();
    auto* button = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
    // The request above has already been sent, so a scene without a button still goes through
    // consent.
    if (button == nullptr) {
        return;
    }
    button->onClick.push_back(Guard([this] { UpdatePrivacyButton(); }));
    button->interactable = true;
    Eng().GetLog().Info("8888 ");
}

void UmpScript::OnFrame() {
    // A StartTime of zero or less at the outset never loads the scene; otherwise the load is asked
    // for once, since the spent timer fails this test afterwards.
    if (StartTime > 0.0f) {
        StartTime -= Eng().GetTime().deltaTime;
        if (StartTime <= 0.0f) {
            Eng().LoadScene(names::kBootScene);
        }
    }
    Eng().GetLog().Info(std::string("4444 ") +
                        engine::ads::Name(Consent().PrivacyOptionsRequirement()) + " " +
                        engine::ads::Name(PrivacyOptionsRequirementStatus::Required));
}

void UmpScript::OnConsentInfoUpdated(std::optional<AdError> consentError) {
    engine::Log& log = Eng().GetLog();
    if (consentError) {
        log.Error(consentError->ToString());
        log.Info("6666 " + consentError->ToString());
        return;
    }
    Consent().LoadAndShowConsentFormIfRequired(
        Guard([this, consentError](std::optional<AdError> formError) {
            engine::Log& l = Eng().GetLog();
            if (formError) {
                l.Info("...." + ErrorText(consentError));
                l.Info("1111 " + ErrorText(consentError));
                return;
            }
            if (Consent().CanRequestAds()) {
                Eng().Ads().Initialize(Guard([this] { Eng().GetLog().Info("2222 "); }));
            }
        }));
}

void UmpScript::UpdatePrivacyButton() {
    if (!_privacyButton.Get()) {
        return;
    }
    Eng().GetLog().Info("4444 ");
    // The form's answer may come later, so the state set on the next line can predate it; the
    // callback sets it again.
    ShowPrivacyOptionsForm();
    SetButtonInteractable(Consent().PrivacyOptionsRequirement() ==
                          PrivacyOptionsRequirementStatus::Required);
}

void UmpScript::ShowPrivacyOptionsForm() {
    Eng().GetLog().Info("Showing privacy options form.");
    Consent().LoadAndShowConsentFormIfRequired(Guard([this](std::optional<AdError> e) {
        if (e) {
            Eng().GetLog().Error("Error showing privacy options form with error: " + e->message);
        }
        if (_privacyButton.Get()) {
            SetButtonInteractable(Consent().PrivacyOptionsRequirement() ==
                                  PrivacyOptionsRequirementStatus::Required);
            Eng().GetLog().Info("3333 ");
        }
    }));
}

void UmpScript::ResetConsentInformation() {
    // Reset comes first, so that the button's state is read from the cleared consent.
    Consent().Reset();
    UpdatePrivacyButton();
}

}  // namespace game
