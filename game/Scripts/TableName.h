#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

/// The level catalogue: level names in play order. A level is known everywhere by its index
/// here; entry 240 is empty and never selected.
class TableName {
  public:
    static constexpr int kLevelCount = 240;
    static const std::array<std::string_view, 241> NameLevelbuf;

    /// "LevelTab/LevelH/" for difficulty letter h, "LevelTab/LevelM/" for m, "LevelTab/LevelS/"
    /// for p, "LevelTab/LevelE/" for anything else (the letter is the name's character 4).
    static std::string_view FolderFor(std::string_view levelName);
    /// Folder + name, the text resource of a level; empty for an index that is no level (the
    /// empty entry 240 included).
    static std::string ResourcePath(int levelIndex);
};

}  // namespace game
