#include "game/Scripts/BrickScript.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"

namespace game {

namespace {
constexpr std::string_view kBallName = names::kLiveBall;
constexpr std::string_view kHitName = names::kGone;
constexpr std::string_view kBurstTemplate = "Particles/MyRainbowExplode2Paired";
constexpr int kHitCue = 1;
// Every tenth removal, counted from the fifth, asks for an item.
constexpr int kItemRhythm = 10;
constexpr int kItemPhase = 5;
}  // namespace

bool BrickScript::IsRemovableTileName(const std::string& name) {
    return !name.empty() && (name[0] == 'S' || name[0] == 'C');
}

void BrickScript::OnContact(const engine::Collision& collision) {
    engine::Object& tile = GetObject();
    if (collision.other == nullptr || collision.other->Name() != kBallName ||
        !IsRemovableTileName(tile.Name())) {
        return;
    }
    PlayScript::PlayAudioIndex = kHitCue;
    PlayScript::CurrentScore += 1;
    // Renamed before anything else can look at it: a second ball in this step, or the same
    // ball touching again during the last 0.4 s, must not count the tile twice.
    const bool counted = tile.Name()[0] == 'S';
    tile.SetName(std::string(kHitName));
    // The builder counts only S tiles, so only they count down: a C tile taken away must not
    // make the board look clear while counted tiles still stand.
    if (counted) {
        MakeCube::CardAmount -= 1;
    }
    MakeCube::CardEatCount += 1;
    CreateParticlesPair(tile.Position());
    CheckBonus();
    CheckAddItem();
    Eng().Remove(tile, kRemoveDelay);
}

void BrickScript::CreateParticlesPair(const engine::Vec3& pos) {
    const engine::Quat noRotation(1.0f, 0.0f, 0.0f, 0.0f);
    engine::Object* burst = Eng().Instantiate(kBurstTemplate, pos, noRotation);
    if (burst == nullptr) {
        return;
    }
    burst->SetLocalPosition(pos);
    burst->SetLocalEulerAngles(engine::Vec3(0.0f));
    Eng().Remove(*burst, kBurstLifetime);
}

void BrickScript::CheckBonus() {
    PlayScript::HitBrickCount += 1;
    if (PlayScript::HitBrickCount < kFirstBonusChain) {
        return;
    }
    for (int& slot : PlayScript::BonusIdx) {
        if (slot == -1) {
            slot = PlayScript::HitBrickCount - kFirstBonusChain;
            return;
        }
    }
    // Every slot waits to be served: this bonus is lost.
}

void BrickScript::CheckAddItem() {
    if (MakeCube::CardEatCount % kItemRhythm != kItemPhase) {
        CheckAddItemFlag = false;
        return;
    }
    if (CheckAddItemFlag) {
        return;
    }
    const engine::Vec3 at = GetObject().Position();
    PlayScript::AddItemObjFlag = true;
    PlayScript::AddItemObjPos = engine::Vec3(at.x, kItemHeight, at.z);
    CheckAddItemFlag = true;
}

}  // namespace game
