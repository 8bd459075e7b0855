#include "game/Scripts/BrickScript.h"

#include <cmath>
#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"

namespace game {

using engine::Vec3;

namespace {
constexpr std::string_view kBallName = names::kLiveBall;
constexpr std::string_view kHitName = names::kGone;
constexpr std::string_view kBurstTemplate = "Particles/MyRainbowExplode2Paired";
constexpr int kHitCue = 1;
// Every tenth removal, counted from the fifth, asks for an item.
constexpr int kItemRhythm = 10;
constexpr int kItemPhase = 5;
// Board geometry: a tile at scale 100 is 3 wide and 4 deep; a layer is 2 high.
constexpr float kUnitScale = 100.0f;
constexpr float kTileHalfWidth = 1.5f;
constexpr float kTileHalfDepth = 2.0f;
constexpr float kRestingAbove = 1.0f;
constexpr float kPushOffSpeed = 6.0f;
}  // namespace

void BrickScript::StirWhatRestsOnIt(bool pushOff) {
    engine::Object& self = GetObject();
    engine::Object* board = self.Parent();
    if (board == nullptr) {
        return;
    }
    const Vec3 at = self.Position();
    const Vec3 scale = self.LocalScale() / kUnitScale;
    const float reachX = kTileHalfWidth * (scale.x + 1.0f);
    const float reachZ = kTileHalfDepth * (scale.z + 1.0f);
    for (size_t i = 0; i < board->ChildCount(); ++i) {
        engine::Object* above = board->Child(i);
        if (above == nullptr || above == &self) {
            continue;
        }
        const Vec3 p = above->Position();
        if (p.y < at.y + kRestingAbove || std::abs(p.x - at.x) > reachX ||
            std::abs(p.z - at.z) > reachZ) {
            continue;
        }
        auto* body = above->GetComponent<engine::RigidBody>();
        if (body == nullptr || body->IsKinematic()) {
            continue;
        }
        if (pushOff) {
            // Off the block's nearer side, so the tile lands in the ball's plane again.
            const float side = p.x >= at.x ? 1.0f : -1.0f;
            body->SetVelocity(body->Velocity() + Vec3(side * kPushOffSpeed, 0.0f, 0.0f));
        }
        // Awake, it follows when its support goes.
        body->WakeUp();
    }
}

bool BrickScript::IsRemovableTileName(const std::string& name) {
    return !name.empty() && (name[0] == 'S' || name[0] == 'C');
}

void BrickScript::OnContact(const engine::Collision& collision) {
    engine::Object& tile = GetObject();
    const engine::Object* other = collision.Other();
    if (other == nullptr || other->Name() != kBallName) {
        return;
    }
    if (!tile.Name().empty() && tile.Name()[0] == 'B') {
        // A tile that fell onto a block could never come down to the ball again.
        StirWhatRestsOnIt(true);
        return;
    }
    if (!IsRemovableTileName(tile.Name())) {
        return;
    }
    StirWhatRestsOnIt(false);
    PlayScript::shared.PlayAudioIndex = kHitCue;
    PlayScript::shared.CurrentScore += 1;
    // Renamed before anything else can look at it: a second ball in this step, or the same
    // ball touching again during the last 0.4 s, must not count the tile twice.
    const bool counted = tile.Name()[0] == 'S';
    tile.SetName(std::string(kHitName));
    // The builder counts only S tiles, so only they count down: a C tile taken away must not
    // make the board look clear while counted tiles still stand.
    if (counted) {
        MakeCube::shared.CardAmount -= 1;
    }
    MakeCube::shared.CardEatCount += 1;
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
    PlayScript::shared.HitBrickCount += 1;
    if (PlayScript::shared.HitBrickCount < kFirstBonusChain) {
        return;
    }
    for (int& slot : PlayScript::shared.BonusIdx) {
        if (slot == -1) {
            slot = PlayScript::shared.HitBrickCount - kFirstBonusChain;
            return;
        }
    }
    // Every slot waits to be served: this bonus is lost.
}

void BrickScript::CheckAddItem() {
    if (MakeCube::shared.CardEatCount % kItemRhythm != kItemPhase) {
        CheckAddItemFlag = false;
        return;
    }
    if (CheckAddItemFlag) {
        return;
    }
    const engine::Vec3 at = GetObject().Position();
    PlayScript::shared.AddItemObjFlag = true;
    PlayScript::shared.AddItemObjPos = engine::Vec3(at.x, kItemHeight, at.z);
    CheckAddItemFlag = true;
}

}  // namespace game
