/*
 * Moves "Player" objects that touch the zone to another layer and starts their delayed removal,
 * through one handler for entering and leaving.
 */
#include "game/Hole/ChangeBallLayer.h"

#include <string>
#include <string_view>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"
#include "game/Scripts/BallScript.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/SceneNames.h"

namespace game {

namespace {
constexpr std::string_view kPlayerTag = names::kPlayerTag;
constexpr int kLostBallFlag = 9;
}  // namespace

bool ChangeBallLayer::Handle(const engine::TriggerContact& contact, int layer) {
    engine::Object* object = contact.OtherObject();
    if (object == nullptr || object->Tag() != kPlayerTag) {
        return false;
    }
    object->SetLayer(layer);
    const engine::Collider* collider = contact.OtherCollider();
    const std::string& colliderName =
        collider != nullptr ? collider->GetObject().Name() : object->Name();
    // Only a collider name starting with 'B' raises the flag at once; other balls raise it through
    // BallScript when the last is lost.
    if (!colliderName.empty() && colliderName[0] == 'B') {
        MakeCube::shared.FinalFlag = kLostBallFlag;
    }
    // Leaving after entering does not extend the wait: 0.4 seconds in, 1.1 remain, and LoseWithin
    // keeps that over a new 1.5.
    if (auto* ball = object->GetComponent<BallScript>()) {
        // A ball goes through its own loss, so the play manager always hears of it.
        ball->LoseWithin(kRemoveDelay);
    } else {
        Eng().Remove(*object, kRemoveDelay);
    }
    return true;
}

void ChangeBallLayer::OnTriggerEnter(const engine::TriggerContact& contact) {
    if (Handle(contact, LayerOnEnter)) {
        // Handle returned true, so OtherObject is not null here.
        Eng().GetLog().Info({"ChangeBallLayer ", contact.OtherObject()->Name()});
    }
}

void ChangeBallLayer::OnTriggerExit(const engine::TriggerContact& contact) {
    Handle(contact, LayerOnExit);
}

}  // namespace game
