#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

enum class LevelGroup { Easy, Medium, Hard, Special };

inline constexpr LevelGroup kAllGroups[] = {LevelGroup::Easy, LevelGroup::Medium, LevelGroup::Hard,
                                            LevelGroup::Special};

/// The group of a level name: the two letters after the first underscore ("me", "mm", "mh",
/// "sp"). Nothing for an empty or malformed name.
std::optional<LevelGroup> GroupOf(std::string_view levelName);

/// "me", "mm", "mh" or "sp".
std::string_view GroupCode(LevelGroup group);

/// The asset folder under LevelTab: LevelE, LevelM, LevelH or LevelS.
std::string_view GroupFolder(LevelGroup group);

/// "LevelTab/<folder>/<name>.txt", relative to the asset root; empty for a malformed name.
std::string LevelFilePath(std::string_view levelName);

/// The level name at a level index of the game's table; empty past its end.
std::string_view LevelNameAt(size_t index);

/// The number of entries of the level table, the empty last one included.
size_t LevelTableSize();

/// Every level name of the table once, in the order a player first meets it.
std::vector<std::string> DistinctLevelNames();

}  // namespace levels
