// levelcheck <assetRoot> [templateRoot]: checks the layout of every level of the table, one line
// per level index, then the S tile counts per group, the largest tile steps between neighbouring
// levels and the most alike pair of designs. Exits 1 on any fault, on an early level that jumps
// too far in tiles and on two designs too alike. The object templates
// (Fbx/<type>.json) are looked up under templateRoot, by default the asset root itself, so a
// freshly generated level set can be checked outside the asset folder.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"
#include "tools/levelcheck/LevelFiles.h"
#include "tools/levelgen/LevelNames.h"

namespace {

namespace fs = std::filesystem;

levels::LevelReport CheckFile(const fs::path& templateRoot, const fs::path& path,
                              std::vector<levels::BoardObject>& objects) {
    const auto layout = levels::ReadLayoutFile(path);
    if (!layout) {
        levels::LevelReport missing;
        missing.faults.push_back("cannot read " + path.string());
        return missing;
    }
    objects = layout->objects;
    return levels::CheckBoard(
        layout->objects, layout->skipped + levels::CountMissingTemplates(*layout, templateRoot));
}

// A new player meets the levels in table order: a board far bigger or smaller than the ones
// around it is a wall in the difficulty. The early levels are where it hurts most.
constexpr size_t kEarlyLevels = 60;
// About twice the neighbour's tiles is as far as an early level may jump.
constexpr double kEarlyStepLimit = 2.5;

/// Whether the early levels keep their steps.
bool PrintTileSteps(const std::vector<int>& tilesByIndex) {
    const auto all = levels::LargestTileStep(tilesByIndex, 0, tilesByIndex.size());
    const auto early = levels::LargestTileStep(tilesByIndex, 0, kEarlyLevels);
    std::printf("%s\n", levels::FormatTileStep(all, "").c_str());
    std::printf("%s\n", levels::FormatTileStep(early, " in the first 60 levels").c_str());
    if (early.ratio > kEarlyStepLimit) {
        std::printf("FAULT: an early level jumps more than %.1fx in tiles\n", kEarlyStepLimit);
        return false;
    }
    return true;
}

// Two designs sharing this much of their tile places play as the same level.
constexpr double kTooAlike = 0.6;

/// Whether every pair of designs stays under the limit.
bool PrintMostAlike(const std::map<std::string, std::vector<levels::BoardObject>>& boards) {
    const levels::DesignComparison comparison = levels::CompareDesigns(boards, kTooAlike);
    for (const levels::AlikePair& pair : comparison.tooAlike) {
        std::printf("FAULT %s\n", levels::FormatAlikePair(pair).c_str());
    }
    std::printf("%s\n", levels::FormatMostAlike(comparison, kTooAlike).c_str());
    return comparison.tooAlike.empty();
}

/// Level files under LevelTab that the table never names.
std::vector<std::string> StrayFiles(const fs::path& assetRoot) {
    std::set<fs::path> expected;
    for (const std::string& name : levels::DistinctLevelNames()) {
        expected.insert(fs::path(levels::LevelFilePath(name)).lexically_normal());
    }
    std::vector<std::string> strays;
    const fs::path table = assetRoot / "LevelTab";
    if (!fs::is_directory(table)) {
        return strays;
    }
    for (const auto& entry : fs::recursive_directory_iterator(table)) {
        const fs::path relative = fs::relative(entry.path(), assetRoot).lexically_normal();
        if (entry.is_regular_file() && !expected.contains(relative)) {
            strays.push_back(relative.string());
        }
    }
    std::sort(strays.begin(), strays.end());
    return strays;
}

void PrintSummary(const std::map<std::string, int>& tilesByLevel) {
    for (levels::LevelGroup group : levels::kAllGroups) {
        std::vector<int> counts;
        for (const auto& [name, tiles] : tilesByLevel) {
            if (levels::GroupOf(name) == group) {
                counts.push_back(tiles);
            }
        }
        if (counts.empty()) {
            continue;
        }
        std::sort(counts.begin(), counts.end());
        const size_t n = counts.size();
        const double median =
            n % 2 == 1 ? counts[n / 2] : (counts[n / 2 - 1] + counts[n / 2]) / 2.0;
        std::printf("group %s: %zu levels, S tiles min %d, median %g, max %d\n",
                    std::string(levels::GroupCode(group)).c_str(), n, counts.front(), median,
                    counts.back());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: levelcheck <assetRoot> [templateRoot]\n");
        return 2;
    }
    const fs::path assetRoot = argv[1];
    const fs::path templateRoot = argc == 3 ? argv[2] : assetRoot;
    int faulty = 0;
    std::map<std::string, int> tilesByLevel;
    std::vector<int> tilesByIndex;
    std::map<std::string, std::vector<levels::BoardObject>> boards;
    for (size_t index = 0; index < levels::LevelTableSize(); ++index) {
        const std::string name(levels::LevelNameAt(index));
        if (name.empty()) {
            tilesByIndex.push_back(0);
            continue;
        }
        const std::string relative = levels::LevelFilePath(name);
        levels::LevelReport report;
        if (relative.empty()) {
            report.faults.push_back("no group in the name");
        } else {
            report = CheckFile(templateRoot, assetRoot / relative, boards[name]);
        }
        tilesByLevel[name] = report.tilesS;
        tilesByIndex.push_back(report.tilesS);
        faulty += report.faults.empty() ? 0 : 1;
        std::printf("%s\n",
                    levels::FormatReportLine(static_cast<int>(index), name, report).c_str());
    }
    const auto strays = StrayFiles(assetRoot);
    for (const std::string& stray : strays) {
        std::printf("FAULT: %s is not a level of the table\n", stray.c_str());
    }
    PrintSummary(tilesByLevel);
    const bool stepsKept = PrintTileSteps(tilesByIndex);
    const bool distinct = PrintMostAlike(boards);
    const bool ok = faulty == 0 && strays.empty() && stepsKept && distinct;
    std::printf("%s: %d faulty level entries, %zu stray files%s%s\n", ok ? "ok" : "FAULT", faulty,
                strays.size(), stepsKept ? "" : ", early steps too large",
                distinct ? "" : ", designs too alike");
    return ok ? 0 : 1;
}
