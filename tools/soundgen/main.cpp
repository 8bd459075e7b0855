// Writes the game's sound clips as WAV files. The committed clips under assets/Sounds are this
// program's output; a test regenerates them and compares the bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Clips.h"
#include "Synth.h"

namespace {

// Carries each clip in turn from synthesis through mastering and encoding to a file named after
// it. The first failure ends the run with status 1 and leaves the files already written in place;
// a wrong argument count gives 2.
bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows up in the state tested below; the
    // destructor would flush too late to be reported. A failed open also lands there.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "soundgen");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Tests the error code because create_directories also returns false when the folder already
    // exists.
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const soundgen::Clip& clip : soundgen::GameClips()) {
        const std::vector<std::int16_t> samples =
            soundgen::Master(clip.make(), soundgen::kPeakDbfs);
        const std::filesystem::path file = folder / (std::string(clip.name) + ".wav");
        if (!WriteFile(file, soundgen::EncodeWav(samples))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        // Mono, so samples over rate gives seconds: 22050 samples print as 0.50.
        std::printf("%-10s %5.2f s  %s\n", clip.name,
                    static_cast<double>(samples.size()) / soundgen::kSampleRate, file.c_str());
    }
    return 0;
}
