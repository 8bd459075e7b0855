// PlayScript: items, hint and reshuffle.
#include "game/Scripts/PlayScript.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/SceneNames.h"

namespace game {

using engine::Object;
using engine::Vec3;

namespace {

// Item sequences, chosen by the level index modulo 3; 0 drops nothing.
constexpr std::array<std::array<int, PlayScript::kItemSequenceLength>, 3> kItemSequences = {{
    {1, 0, 1, 0, 3, 0, 4, 0, 8, 0, 1, 0, 2, 0, 1, 0, 3, 0, 5, 0, 3, 0, 4, 0, 0},
    {1, 0, 5, 0, 3, 0, 4, 0, 1, 0, 1, 0, 3, 0, 0, 0, 3, 0, 5, 0, 3, 0, 4, 0, 0},
    {1, 0, 2, 0, 3, 0, 3, 0, 4, 0, 4, 0, 1, 0, 1, 0, 5, 0, 3, 0, 3, 0, 4, 0, 0},
}};
// Indexed by item id. Entry 0 is a placeholder, because id 0 means no drop and AddItmeProc returns
// before looking it up.
constexpr std::array<std::string_view, 9> kItemTemplates = {"",
                                                            "CellsObject/ItemObject1",
                                                            "CellsObject/ItemObject2",
                                                            "CellsObject/ItemObject3",
                                                            "CellsObject/ItemObject4",
                                                            "CellsObject/ItemObject5",
                                                            "CellsObject/ItemObject6",
                                                            "CellsObject/ItemObject7",
                                                            "CellsObject/ItemObject8"};
// One id indexes both this table and names::kItems, so a new item needs an entry at the same place
// in each.
static_assert(kItemTemplates.size() == names::kItems.size());

// Seconds loaded into KeyBusyTime, which OnFrame counts down. The buttons share that timer, so a
// hint also holds back the reshuffle and the flow buttons.
constexpr float kLockHint = 0.75f;
constexpr float kLockReshuffle = 1.75f;

}  // namespace

// The request is a single slot, not a queue: if two are made before this runs, the later position
// wins and one sequence entry is used.
void PlayScript::CheckAddItem() {
    if (shared.AddItemObjFlag) {
        AddItmeProc(shared.AddItemObjPos);
        shared.AddItemObjFlag = false;
    }
}

// Both indices wrap, and adding the divisor before the second modulo keeps negative ones in range:
// level -1 gives -1 + 3 = 2, the last row. ItemAt(4, 27) reads row 1, position 2, which is item 5.
int PlayScript::ItemAt(int level, int position) {
    const auto& sequence = kItemSequences[static_cast<size_t>(((level % 3) + 3) % 3)];
    return sequence[static_cast<size_t>(((position % kItemSequenceLength) + kItemSequenceLength) %
                                        kItemSequenceLength)];
}

void PlayScript::AddItmeProc(const Vec3& pos) {
    const int id = ItemAt(SelLevel, AddItemIndex);
    // Advances before the checks below, so an entry of 0 uses up its turn. That is how the zeros
    // in the tables space out the drops.
    AddItemIndex += 1;
    if (id <= 0 || static_cast<size_t>(id) >= kItemTemplates.size()) {
        return;
    }
    const auto entry = static_cast<size_t>(id);
    Object* item = Eng().Instantiate(kItemTemplates[entry], pos, engine::Quat(1, 0, 0, 0));
    if (item == nullptr) {
        return;
    }
    item->SetPosition(pos);
    item->SetName(std::string(names::kItems[entry]));
    if (Object* group = ItemObjects.Get()) {
        // Membership in this group is what lets DeadOneProc find and remove the item when a life
        // is lost.
        item->SetParent(group, true);
    }
}

// Sends SetHint to the builder if play is released, no outcome is set and CardSeledAmount is not
// 0. HintCount is tested here but not lowered.
void PlayScript::OnButtonHint() {
    if (!StartRunFlag || shared.GameOverType > 0 || MakeCube::shared.CardSeledAmount == 0) {
        return;
    }
    Eng().GetLog().Info("OnButtonHint");
    if (KeyBusyTime > 0.0f || shared.HintCount == 0) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "SetHint", 0);
    }
    // The lock starts even if the builder reference is empty and no message was sent.
    KeyBusyTime = kLockHint;
}

// Follows the same pattern as OnButtonHint with a longer lock, but tests ReshuffleCount before
// logging, so a press with none left leaves no log line.
void PlayScript::OnButtonReshuffle() {
    if (!StartRunFlag || shared.GameOverType > 0 || MakeCube::shared.CardSeledAmount == 0 ||
        shared.ReshuffleCount == 0) {
        return;
    }
    Eng().GetLog().Info("OnButtonReshuffle");
    if (KeyBusyTime > 0.0f) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "SetReshuffle", 0);
    }
    KeyBusyTime = kLockReshuffle;
}

}  // namespace game
