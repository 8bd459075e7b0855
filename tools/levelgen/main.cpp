// levelgen [--partial] <assetRoot> [designDir]: writes every level layout from the design files.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "tools/levelgen/Generator.h"

int main(int argc, char** argv) {
    bool partial = false;
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]) == "--partial") {
        partial = true;
        // Moves past the flag, so the positional arguments are counted alike with or without it.
        // The flag counts only as the first argument.
        ++first;
    }
    // For "levelgen --partial assets", argc is 3 and first is 2, which leaves 1.
    const int rest = argc - first;
    if (rest < 1 || rest > 2) {
        std::fprintf(stderr, "usage: levelgen [--partial] <assetRoot> [designDir]\n");
        return 2;
    }
    const std::filesystem::path assetRoot = argv[first];
    const std::filesystem::path designDir = rest == 2 ? argv[first + 1] : TB_LEVEL_DESIGN_DIR;
    try {
        // A throw from LoadDesigns or GenerateLevels skips WriteLevels and ends in exit status 1;
        // bad usage gives 2.
        const auto generated = levels::GenerateLevels(levels::LoadDesigns(designDir), partial);
        levels::WriteLevels(generated, assetRoot);
        std::printf("levelgen: wrote %zu levels under %s\n", generated.size(),
                    (assetRoot / "LevelTab").string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "levelgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
