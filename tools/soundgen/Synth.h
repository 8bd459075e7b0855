#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A tiny additive synthesizer for the game's sound clips. Everything is computed in double
// precision from fixed seeds, so the same build writes the same bytes every time.
namespace soundgen {

constexpr int kSampleRate = 44100;

/// Mono samples, nominally within -1..1 before the final level is set.
using Signal = std::vector<double>;

/// One sine component of a note: frequency as a multiple of the note's, its level, and how
/// fast it dies away (the time in seconds to fall to 1/e).
struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
    double decay = 1.0;
};

/// A plain sine that dies away over a few tenths of a second: a note's partials unless set.
inline std::vector<Partial> PureTone() {
    return std::vector<Partial>(1, Partial{1.0, 1.0, 0.3});
}

/// A pitched event: partials that rise over `attack`, decay each at its own rate and fade to
/// silence over the last `release` seconds of `length`. The pitch may glide exponentially from
/// `frequency` to `endFrequency` over the length.
struct Note {
    double start = 0.0;
    double length = 0.5;
    double frequency = 440.0;
    double endFrequency = 0.0;  // 0 = no glide
    double gain = 1.0;
    double attack = 0.005;
    double release = 0.02;
    // From a function rather than a brace list: GCC 12 warns (falsely) about the list's backing
    // array being read uninitialised when the default constructor is inlined.
    std::vector<Partial> partials = PureTone();
};

/// Band-passed white noise whose centre frequency glides from `lowHz` to `highHz`; it rises
/// over `attack`, decays with `decay` (0 = holds) and fades out over `release`.
struct Noise {
    double start = 0.0;
    double length = 0.1;
    double lowHz = 1000.0;
    double highHz = 1000.0;
    double q = 1.0;
    double gain = 1.0;
    double attack = 0.001;
    double decay = 0.0;
    double release = 0.01;
    std::uint32_t seed = 1;
};

/// A silent signal of the given length.
Signal Silence(double seconds);
void Add(Signal& signal, const Note& note);
void Add(Signal& signal, const Noise& noise);

/// Scales the signal so that its peak sits at `peakDbfs` and converts it to 16-bit samples,
/// forcing the very first and last samples to silence.
std::vector<std::int16_t> Master(const Signal& signal, double peakDbfs);

/// A complete mono 16-bit PCM WAV file at kSampleRate.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples);

}  // namespace soundgen
