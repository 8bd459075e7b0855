/*
 * Takes design files from a folder to finished level files in three steps: load, generate, write.
 * GenerateLevels matches designs to the level table by name, rejects boards that repeat, and
 * builds each level's text in memory. A design that fails there throws before any level is
 * returned, so no partial list reaches WriteLevels.
 */
#include "tools/levelgen/Generator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/levelgen/LayoutWriter.h"
#include "tools/levelgen/LevelNames.h"

namespace levels {
namespace {

// Binary mode passes the bytes on unchanged on every platform; the parser strips any '\r' itself.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DesignError("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The board without its faces: two designs that differ only in faces play the same.
std::vector<PlacedObject> ShapeOf(std::vector<PlacedObject> objects) {
    // Works on its own copy, so the caller's faces stay. The order is kept, and two shapes are
    // equal only if their objects match one by one in that order.
    for (PlacedObject& object : objects) {
        object.face = 0;
    }
    return objects;
}

GeneratedLevel Generate(const Design& design) {
    const auto objects = PlaceBoard(design);
    GeneratedLevel level;
    level.name = design.name;
    level.relativePath = LevelFilePath(design.name);
    level.text = WriteLayoutText(objects);
    // Counted from the placed objects and not from the art, because derived layers have no art
    // rows.
    for (const PlacedObject& object : objects) {
        level.tilesS += object.kind == PieceKind::CountingTile ? 1 : 0;
        level.tilesC += object.kind == PieceKind::RemovableTile ? 1 : 0;
        level.blocks += object.kind == PieceKind::Block ? 1 : 0;
    }
    level.layers = static_cast<int>(design.layers.size());
    return level;
}

// The map points into the given vector, which must outlive it and not be resized meanwhile. A name
// outside the table is refused first, then a second design for the same name.
std::map<std::string, const Design*> IndexByName(const std::vector<Design>& designs) {
    std::map<std::string, const Design*> byName;
    const auto names = DistinctLevelNames();
    for (const Design& design : designs) {
        if (std::find(names.begin(), names.end(), design.name) == names.end()) {
            throw DesignError(design.file + ":" + std::to_string(design.line) + ": " + design.name +
                              " is not in the level table");
        }
        if (!byName.emplace(design.name, &design).second) {
            throw DesignError(design.file + ":" + std::to_string(design.line) + ": " + design.name +
                              " is designed twice");
        }
    }
    return byName;
}

}  // namespace

std::vector<Design> LoadDesigns(const std::filesystem::path& designDir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(designDir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes the design order, and so which
    // error comes first, repeatable.
    std::sort(files.begin(), files.end());
    std::vector<Design> designs;
    for (const auto& file : files) {
        auto parsed = ParseDesigns(ReadText(file), file.filename().string());
        std::move(parsed.begin(), parsed.end(), std::back_inserter(designs));
    }
    return designs;
}

std::vector<GeneratedLevel> GenerateLevels(const std::vector<Design>& designs, bool partial) {
    const auto byName = IndexByName(designs);
    std::vector<GeneratedLevel> levels;
    std::map<std::vector<PlacedObject>, std::string> shapes;
    // Walking the table, not the designs, gives the output its order and reveals names without a
    // design.
    for (const std::string& name : DistinctLevelNames()) {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            if (partial) {
                continue;
            }
            throw DesignError("no design for level " + name);
        }
        const Design& design = *found->second;
        // On a clash emplace leaves the map as it was and returns the earlier entry, whose value
        // is the level name for the message.
        const auto [same, fresh] = shapes.emplace(ShapeOf(PlaceBoard(design)), name);
        if (!fresh) {
            throw DesignError(design.file + ":" + std::to_string(design.line) + ": " + name +
                              " is the same board as " + same->second);
        }
        levels.push_back(Generate(design));
    }
    return levels;
}

void WriteLevels(const std::vector<GeneratedLevel>& levels,
                 const std::filesystem::path& assetRoot) {
    for (const GeneratedLevel& level : levels) {
        const auto path = assetRoot / level.relativePath;
        // Needed because opening a file for writing does not create its folders.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << level.text;
        // Writing to a stream that failed to open fails too, so this one test covers both. Levels
        // written before the throw stay on disk.
        if (!out) {
            throw DesignError("cannot write " + path.string());
        }
    }
}

}  // namespace levels
