#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

namespace levels {

/// The objects of a layout text read field by field as the board builder reads them.
struct ParsedLayout {
    std::vector<BoardObject> objects;
    int skipped = 0;  // pieces the board builder would not build: short or garbled records
};

/// Strips the decoration and reads every record with the game's own record reader. Empty pieces
/// and the closing "," build nothing; any other piece that is not a whole record is skipped.
ParsedLayout ParseLayoutText(std::string_view text);

/// Nothing when the file cannot be read.
std::optional<ParsedLayout> ReadLayoutFile(const std::filesystem::path& path);

/// Objects whose template "Fbx/<type>" the asset root does not hold; the builder skips them.
int CountMissingTemplates(const ParsedLayout& layout, const std::filesystem::path& assetRoot);

}  // namespace levels
