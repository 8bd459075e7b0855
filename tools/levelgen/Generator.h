#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelgen/Board.h"
#include "tools/levelgen/Design.h"

namespace levels {

/// One level file as the generator writes it.
struct GeneratedLevel {
    std::string name;
    std::string relativePath;  // under the asset root
    std::string text;
    int tilesS = 0;
    int tilesC = 0;
    int blocks = 0;
    int layers = 0;
};

/// Reads every *.txt design file of a folder, in file name order.
std::vector<Design> LoadDesigns(const std::filesystem::path& designDir);

/// Builds one level per name of the level table, in the order a player meets them. Throws
/// DesignError when a name has no design or two, a design names no level of the table, or two
/// designs come out as the same board. `partial` skips the names that have no design yet, for a
/// designer's work in progress.
std::vector<GeneratedLevel> GenerateLevels(const std::vector<Design>& designs,
                                           bool partial = false);

/// Writes the levels under `assetRoot`, creating the folders.
void WriteLevels(const std::vector<GeneratedLevel>& levels, const std::filesystem::path& assetRoot);

}  // namespace levels
