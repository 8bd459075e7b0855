#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace audio_test {

/// The game's clips, as it names them (resource paths under the asset folder).
inline constexpr std::array<std::string_view, 12> kGameClips = {
    "Sounds/HitBrick", "Sounds/Dick",   "Sounds/Reshuffle", "Sounds/Completed",
    "Sounds/GameOver", "Sounds/Good",   "Sounds/VeryGood",  "Sounds/Start",
    "Sounds/Hint",     "Sounds/Paddle", "Sounds/Wall",      "Sounds/Item"};

inline std::filesystem::path AssetRoot() {
    return TB_TEST_ASSET_DIR;
}

/// A fresh folder under the test temp dir, removed by the destructor.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// Writes a mono 16-bit 44.1 kHz sine tone as a WAV file, creating parent folders.
void WriteToneWav(const std::filesystem::path& file, double seconds, double frequency);

}  // namespace audio_test
