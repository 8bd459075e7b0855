#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// Where the player's data lives on this machine: `chosen` (the --data-dir option) if not
/// empty, else $TILEBREAK_DATA_DIR if set, else $XDG_DATA_HOME/tilebreak, else
/// $HOME/.local/share/tilebreak. Only names the folder; nothing is created.
std::filesystem::path DataFolder(std::string_view chosen = {});

/// The progress database inside a data folder: "<dir>/progress.db".
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir);

/// The log file inside a data folder: "<dir>/tilebreak.log".
std::filesystem::path LogFileIn(const std::filesystem::path& dataDir);

}  // namespace engine
