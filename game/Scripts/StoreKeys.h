#pragma once

#include <string>
#include <string_view>

namespace game::keys {

/// 0 while the sound is on, 1 when the player switched it off.
inline constexpr std::string_view kSoundOff = "SelStound";
/// The highest level index the player may open.
inline constexpr std::string_view kUnlockedLevel = "RunMaxLevel";
// Per-level records; the full key is the name, the theme and the level index (see Record).
inline constexpr std::string_view kRecordScore = "RecordScore";
inline constexpr std::string_view kRecordStar = "RecordStar";
inline constexpr std::string_view kRecordCount = "RecordCount";
// The selection screen's place, per theme slot.
inline constexpr std::string_view kSelectedLevel = "SelLevel";
inline constexpr std::string_view kSelectedPage = "SelPage";

/// The key of a per-level record: "RecordScore0_12" is the best score of level index 12.
inline std::string Record(std::string_view name, int theme, int level) {
    return std::string(name) + std::to_string(theme) + "_" + std::to_string(level);
}

/// The key of a per-slot setting: "SelPage0".
inline std::string Slot(std::string_view name, int slot) {
    return std::string(name) + std::to_string(slot);
}

}  // namespace game::keys
