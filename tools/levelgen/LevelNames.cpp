#include "tools/levelgen/LevelNames.h"

#include <algorithm>

#include "tools/levelgen/Catalogue.h"

namespace levels {

std::optional<LevelGroup> GroupOf(std::string_view levelName) {
    const size_t underscore = levelName.find('_');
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
    const auto group = GroupOf(levelName);
    if (!group) {
        return {};
    }
    return "LevelTab/" + std::string(GroupFolder(*group)) + "/" + std::string(levelName) + ".txt";
}

std::vector<std::string> DistinctLevelNames() {
    std::vector<std::string> names;
    for (const char* name : kLevelNames) {
        const std::string_view view(name);
        if (!view.empty() && std::find(names.begin(), names.end(), view) == names.end()) {
            names.emplace_back(view);
        }
    }
    return names;
}

}  // namespace levels
