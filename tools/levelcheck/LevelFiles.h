#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

namespace levels {

/// The objects of a layout text read field by field as the board builder reads them.
struct ParsedLayout {
    std::vector<BoardObject> objects;
    int skipped = 0;  // records with fewer than the seven fields a record needs
};

/// Strips the decoration, splits records at '*' and fields at ','. Fields 0..2 name the object
/// (type, face, name number), 3..5 are the position, 6..8 the rotation, 9..11 the scale. The
/// closing "," after the last record is no record.
ParsedLayout ParseLayoutText(std::string_view text);

/// Nothing when the file cannot be read.
std::optional<ParsedLayout> ReadLayoutFile(const std::filesystem::path& path);

}  // namespace levels
