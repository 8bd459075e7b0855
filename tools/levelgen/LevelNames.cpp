/*
 * Ties level names to their group and to the layout file that holds them, and lists the names in
 * the game's level table. The table and the folder choice both come from game::TableName, so no
 * second copy is kept here. GroupOf searches by GroupCode, which makes that switch the single
 * place where the two-letter codes are spelled.
 */
#include "tools/levelgen/LevelNames.h"

#include <algorithm>

#include "game/Scripts/TableName.h"

namespace levels {

std::optional<LevelGroup> GroupOf(std::string_view levelName) {
    const size_t underscore = levelName.find('_');
    // Two characters must follow the underscore: "a_me" passes (1 + 3 = 4, its size), "a_m" does
    // not. Whatever follows them is ignored.
    if (underscore == std::string_view::npos || underscore + 3 > levelName.size()) {
        return std::nullopt;
    }
    const std::string_view code = levelName.substr(underscore + 1, 2);
    for (LevelGroup group : kAllGroups) {
        if (GroupCode(group) == code) {
            return group;
        }
    }
    return std::nullopt;
}

std::string_view GroupCode(LevelGroup group) {
    switch (group) {
        case LevelGroup::Easy:
            return "me";
        case LevelGroup::Medium:
            return "mm";
        case LevelGroup::Hard:
            return "mh";
        case LevelGroup::Special:
            return "sp";
    }
    return "";
}

std::string_view GroupFolder(LevelGroup group) {
    switch (group) {
        case LevelGroup::Easy:
            return "LevelE";
        case LevelGroup::Medium:
            return "LevelM";
        case LevelGroup::Hard:
            return "LevelH";
        case LevelGroup::Special:
            return "LevelS";
    }
    return "";
}

std::string LevelFilePath(std::string_view levelName) {
    // GroupOf serves only as a check on the name here; its group is not used.
    if (!GroupOf(levelName)) {
        return {};
    }
    // The game picks the folder by the difficulty letter; ask it rather than the group code so
    // the files land where the board builder looks.
    return std::string(game::TableName::FolderFor(levelName)) + std::string(levelName) + ".txt";
}

std::string_view LevelNameAt(size_t index) {
    return index < game::TableName::NameLevelbuf.size() ? game::TableName::NameLevelbuf[index]
                                                        : std::string_view{};
}

size_t LevelTableSize() {
    return game::TableName::NameLevelbuf.size();
}

std::vector<std::string> DistinctLevelNames() {
    std::vector<std::string> names;
    for (const std::string_view name : game::TableName::NameLevelbuf) {
        // The linear search keeps first-appearance order, which a sorted set would lose.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.emplace_back(name);
        }
    }
    return names;
}

}  // namespace levels
