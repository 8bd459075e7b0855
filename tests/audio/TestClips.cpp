/*
 * Gives the audio tests real files to work on: a scratch folder that lives as long as its object,
 * and a generated sine tone in WAV form.
 */
#include "TestClips.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace audio_test {
namespace {

// Low byte first, as RIFF needs on any host: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = testing::TempDir() + "tb-audio-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteToneWav(const std::filesystem::path& file, double seconds, double frequency) {
    constexpr std::uint32_t kRate = 44100;
    const auto count = static_cast<std::uint32_t>(seconds * kRate);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size omits the first 8 bytes: one second gives 36 + 88200 = 88236.
    Put(out, 36 + 2 * count, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kRate, 4);
    Put(out, 2 * kRate, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, 2 * count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double value = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * t);
        // The step through int16_t keeps the two's complement bits of negative samples: -1 becomes
        // FF FF.
        Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767.0)), 2);
    }
}

}  // namespace audio_test
