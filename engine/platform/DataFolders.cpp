/*
 * Works out where the player's data lives by trying sources in a fixed order, and names the files
 * inside that folder. Both sources of a home directory and the environment settings treat an empty
 * string as missing, so each step falls through to the next.
 */
#include "engine/platform/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

std::optional<std::string> NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset. The value is copied because getenv's storage
    // belongs to the C library.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> HomeDir() {
    if (auto home = NonEmptyEnv("HOME")) {
        return home;
    }
    // Without HOME, the user database supplies the directory for the real user id.
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path DataFolder(std::string_view chosen) {
    if (!chosen.empty()) {
        return std::filesystem::path(chosen);
    }
    if (auto dir = NonEmptyEnv("TILEBREAK_DATA_DIR")) {
        return *dir;
    }
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "tilebreak";
    }
    if (auto home = HomeDir()) {
        return std::filesystem::path(*home) / ".local" / "share" / "tilebreak";
    }
    // With no home at all, a folder relative to the working directory is used.
    return std::filesystem::path("tilebreak-data");
}

std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir) {
    return dataDir / "progress.db";
}

std::filesystem::path LogFileIn(const std::filesystem::path& dataDir) {
    return dataDir / "tilebreak.log";
}

}  // namespace engine
