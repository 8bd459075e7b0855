// PlayScript: score and chain bonuses.
#include "game/Scripts/PlayScript.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/runtime/Engine.h"

namespace game {

using engine::Object;
using engine::Vec3;

namespace {

constexpr std::string_view kCanvasPath = "UiPanel/MenuPanel/Canvas";

// Chain bonus points by bonus index (chain length - 4, capped at 9).
constexpr std::array<int, 10> kBonusPoints = {10, 10, 10, 20, 30, 40, 50, 50, 100, 100};
// Last index of both ten-entry tables below and above, which must stay the same length since one
// index reads both.
constexpr int kMaxBonusIndex = 9;
// The popup template of each distinct bonus value.
constexpr std::array<std::string_view, 10> kBonusTemplates = {
    "BonusScore/BonusAdd10", "BonusScore/BonusAdd10", "BonusScore/BonusAdd10",
    "BonusScore/BonusAdd20", "BonusScore/BonusAdd30", "BonusScore/BonusAdd40",
    "BonusScore/BonusAdd50", "BonusScore/BonusAdd50", "BonusScore/BonusAdd100",
    "BonusScore/BonusAdd100"};
constexpr float kBonusPopupLifetime = 1.5f;
constexpr float kBonusPopupScale = 0.75f;

}  // namespace

// A negative index is raised to 0 and so yields 10 points. Callers must skip empty slots, marked
// -1, before asking.
int PlayScript::BonusValue(int idx) {
    return kBonusPoints[static_cast<size_t>(std::clamp(idx, 0, kMaxBonusIndex))];
}

void PlayScript::InitBonus() {
    if (Object* origin = Eng().FindPath("UiPanel/MenuPanel/Canvas/BonusImageOrg")) {
        BonusOrgPos = origin->LocalPosition();
    }
    // Needed before the first frame: the slots of a fresh Shared hold 0, which is a valid bonus
    // index, and all eight would be paid out as 10 points each.
    shared.BonusIdx.fill(-1);
}

// Rolls the displayed score towards the real one, by hundreds, then tens, then the remainder. From
// 0 to 250 it shows 100, 200, 210, 220, 230, 240, 250 on successive frames.
void PlayScript::UpdateAddBonus() {
    if (shared.CurrentScore > CurrentScoreo + 100) {
        CurrentScoreo += 100;
    } else if (shared.CurrentScore > CurrentScoreo + 10) {
        CurrentScoreo += 10;
    } else if (shared.CurrentScore > CurrentScoreo) {
        CurrentScoreo = shared.CurrentScore;
    }
    // Pays at most one waiting bonus per call, so a full queue of eight takes eight frames. The
    // slot is freed before AddBonus runs.
    for (int& slot : shared.BonusIdx) {
        if (slot >= 0) {
            const int idx = slot;
            slot = -1;
            AddBonus(idx);
            return;
        }
    }
}

void PlayScript::AddBonus(int idx) {
    const int capped = std::min(idx, kMaxBonusIndex);
    const size_t entry = static_cast<size_t>(std::max(capped, 0));
    const int value = kBonusPoints[entry];
    Object* canvas = Eng().FindPath(kCanvasPath);
    Object* popup =
        Eng().Instantiate(kBonusTemplates[entry], Vec3(0.0f), engine::Quat(1, 0, 0, 0), canvas);
    engine::Random& random = Eng().GetRandom();
    // Drawn before the null check, so each bonus uses two random numbers whether or not its popup
    // could be made.
    const int a = random.Range(-3, 3);
    const int b = random.Range(-4, 3);
    if (popup != nullptr) {
        popup->SetLocalPosition(
            Vec3(100.0f * static_cast<float>(a), 10.0f * static_cast<float>(b), BonusOrgPos.z));
        popup->SetLocalScale(Vec3(kBonusPopupScale));
        Eng().Remove(*popup, kBonusPopupLifetime);
    }
    // Outside the popup check on purpose: the points count even when there is nothing to show.
    shared.CurrentScore += value;
    // Index 3 is the first bonus worth more than 10 points, and the sound request starts there.
    if (capped >= 3) {
        shared.PlayAudioIndex = AudioIdGood;
    }
}

// Leaves the queue as it is, since UpdateAddBonus still pays it later. With 300 points and indices
// 3 and 6 waiting, the result is 300 + 20 + 50 = 370.
int PlayScript::TrueLevelScore() const {
    int score = shared.CurrentScore;
    for (int idx : shared.BonusIdx) {
        if (idx >= 0) {
            score += BonusValue(idx);
        }
    }
    return score;
}

}  // namespace game
