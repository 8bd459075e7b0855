/*
 * Turns descriptions of notes and noises into samples and packs them as a mono 16-bit WAV. Silence
 * fixes the length first, the Add overloads sum sounds into that buffer, Master scales the
 * finished mix to a peak level, and EncodeWav writes the bytes. Each Add starts with fresh phases,
 * noise and filter, so sounds do not influence one another until they are summed.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Partials above this would fold back as audible aliases.
constexpr double kHighestPartialHz = 0.45 * kSampleRate;

// Rounds to the nearest sample; negative times count as 0.
std::size_t SampleIndex(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * kSampleRate));
}

// A raised-cosine rise from 0 to 1: no corner at either end, so no click.
double SmoothRise(double t, double duration) {
    // Tested first, so a zero duration means an immediate full level and never reaches the
    // division below.
    if (duration <= 0.0 || t >= duration) {
        return 1.0;
    }
    if (t <= 0.0) {
        return 0.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / duration);
}

// The rise at the start times the fade over the last `release` seconds of `length`.
double Gate(double t, double length, double attack, double release) {
    // With length 0.09 and release 0.03 the fade starts at 0.06 and reaches 0 at the end.
    return SmoothRise(t, attack) * SmoothRise(length - t, release);
}

// Moves by equal ratios in equal times, as pitch is heard: from 196 to 784 Hz the halfway point is
// 392, not 490. An end frequency of 0 or less means a constant pitch.
double GlideFrequency(double from, double to, double t, double length) {
    if (to <= 0.0 || length <= 0.0) {
        return from;
    }
    return from * std::pow(to / from, std::clamp(t / length, 0.0, 1.0));
}

// xorshift32: the same sequence on every platform, unlike the standard distributions.
class NoiseSource {
  public:
    // A zero state would stay zero forever under these shifts, so seed 0 is replaced.
    explicit NoiseSource(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to the range from -1 to 1.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// A band-pass biquad with 0 dB peak gain whose centre can move every sample.
class BandPass {
  public:
    double Process(double input, double centreHz, double q) {
        // The cap keeps w below pi, where the filter would degenerate. The coefficients are worked
        // out again for every sample because the centre may glide.
        const double w = kTwoPi * std::min(centreHz, kHighestPartialHz) / kSampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0;
        const double a1 = -2.0 * std::cos(w) / a0;
        const double a2 = (1.0 - alpha) / a0;
        // The input's middle coefficient is zero and its last is -b0, so x1_ does not appear here.
        const double output = b0 * input - b0 * x2_ - a1 * y1_ - a2 * y2_;
        // The older values must be shifted before the newer ones are overwritten.
        x2_ = x1_;
        x1_ = input;
        y2_ = y1_;
        y1_ = output;
        return output;
    }

  private:
    double x1_ = 0.0;
    double x2_ = 0.0;
    double y1_ = 0.0;
    double y2_ = 0.0;
};

// Lowest byte first: 0x1234 in two bytes becomes 34 12.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xffu));
    }
}

// One byte at a time: GCC 12 reports a false overflow for a range insert into a reserved vector.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    // Four characters only; the string's terminator is not written.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

Signal Silence(double seconds) {
    return Signal(SampleIndex(seconds), 0.0);
}

void Add(Signal& signal, const Note& note) {
    const std::size_t first = SampleIndex(note.start);
    const std::size_t count = SampleIndex(note.length);
    std::vector<double> phases(note.partials.size(), 0.0);
    // Whatever runs past the end of the signal is dropped; the buffer never grows.
    for (std::size_t i = 0; i < count && first + i < signal.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double gate = note.gain * Gate(t, note.length, note.attack, note.release);
        const double frequency = GlideFrequency(note.frequency, note.endFrequency, t, note.length);
        double sample = 0.0;
        for (std::size_t p = 0; p < note.partials.size(); ++p) {
            const Partial& partial = note.partials[p];
            const double partialHz = frequency * partial.ratio;
            // A partial above the limit is muted, but its phase below keeps advancing, so one that
            // glides back under it carries on in step.
            if (partialHz < kHighestPartialHz) {
                sample +=
                    partial.gain * std::exp(-t / partial.decay) * std::sin(kTwoPi * phases[p]);
            }
            // Phase is accumulated in cycles rather than computed from t, because the frequency
            // may change at each sample and the wave would otherwise jump. Dropping whole cycles
            // keeps the number small and precise.
            phases[p] += partialHz / kSampleRate;
            phases[p] -= std::floor(phases[p]);
        }
        signal[first + i] += gate * sample;
    }
}

void Add(Signal& signal, const Noise& noise) {
    const std::size_t first = SampleIndex(noise.start);
    const std::size_t count = SampleIndex(noise.length);
    NoiseSource source(noise.seed);
    BandPass filter;
    for (std::size_t i = 0; i < count && first + i < signal.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double centre = GlideFrequency(noise.lowHz, noise.highHz, t, noise.length);
        const double filtered = filter.Process(source.Next(), centre, noise.q);
        double level = noise.gain * Gate(t, noise.length, noise.attack, noise.release);
        if (noise.decay > 0.0) {
            // Decay counts from the end of the attack, so the rise reaches full level first. A
            // decay of 0 leaves only the gate.
            level *= std::exp(-std::max(0.0, t - noise.attack) / noise.decay);
        }
        signal[first + i] += level * filtered;
    }
}

std::vector<std::int16_t> Master(const Signal& signal, double peakDbfs) {
    double peak = 0.0;
    for (const double sample : signal) {
        peak = std::max(peak, std::abs(sample));
    }
    // At -3 dBFS the factor is about 0.708, so the loudest sample becomes 23197. A silent signal
    // gets scale 0 instead of a division by zero.
    const double scale = peak > 0.0 ? std::pow(10.0, peakDbfs / 20.0) / peak : 0.0;
    std::vector<std::int16_t> samples;
    samples.reserve(signal.size());
    for (const double sample : signal) {
        const double scaled = std::clamp(sample * scale, -1.0, 1.0);
        samples.push_back(static_cast<std::int16_t>(std::lround(scaled * 32767.0)));
    }
    if (!samples.empty()) {
        // Starting and ending on zero avoids a step, heard as a click, when playback begins or
        // stops.
        samples.front() = 0;
        samples.back() = 0;
    }
    return samples;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data header, then the samples. Three samples give 42, in a file of 50 bytes.
    PutLittleEndian(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittleEndian(out, 16, 4);  // size of the PCM format block
    PutLittleEndian(out, 1, 2);   // PCM
    PutLittleEndian(out, kChannels, 2);
    PutLittleEndian(out, kSampleRate, 4);
    // Bytes per second, followed by bytes per frame and bits per sample.
    PutLittleEndian(out, kSampleRate * kChannels * kBytesPerSample, 4);
    PutLittleEndian(out, kChannels * kBytesPerSample, 2);
    PutLittleEndian(out, 8 * kBytesPerSample, 2);
    PutTag(out, "data");
    PutLittleEndian(out, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        // The unsigned cast keeps the two's complement bits: -2 is written as FE FF.
        PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace soundgen
