/*
 * Recipes for the game's sounds. Each one starts from Silence of a fixed length and mixes notes
 * and filtered noise into it with Add, which sums, so the order of the parts does not matter.
 * Small helpers fill in the envelopes and partials that several sounds share. GameClips hands out
 * a table of names and functions, and nothing is synthesised until a caller runs one. Noise seeds
 * are fixed, so a recipe gives the same signal on every run.
 */
#include "Clips.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {
namespace {

// Equal-tempered pitches used by the tunes.
constexpr double kG3 = 196.00;
constexpr double kC4 = 261.63;
constexpr double kEb4 = 311.13;
constexpr double kF4 = 349.23;
constexpr double kG4 = 392.00;
constexpr double kA4 = 440.00;
constexpr double kC5 = 523.25;
constexpr double kE5 = 659.26;
constexpr double kG5 = 783.99;
constexpr double kB5 = 987.77;
constexpr double kC6 = 1046.50;
constexpr double kE6 = 1318.51;
constexpr double kG6 = 1567.98;
constexpr double kA6 = 1760.00;
constexpr double kC7 = 2093.00;
constexpr double kD7 = 2349.32;
constexpr double kE7 = 2637.02;

// A struck bar: a little inharmonic, the upper partials dying first. Used for the bells.
std::vector<Partial> Chime(double ring) {
    // Each row is frequency ratio, gain and decay. Decay is the time constant of an exponential,
    // so the fundamental falls to about 37% after `ring` seconds and the top partial in a fifth of
    // that time.
    return {{1.0, 1.0, ring},
            {2.0, 0.32, ring * 0.55},
            {3.01, 0.12, ring * 0.35},
            {4.18, 0.05, ring * 0.2}};
}

// Odd harmonics only, softly rolled off: a mellow, hollow tone for the sad tune.
std::vector<Partial> Hollow(double ring) {
    // Whole-number ratios keep the partials in tune with the note, unlike the stretched ones in
    // Chime.
    return {{1.0, 1.0, ring},
            {3.0, 0.22, ring * 0.7},
            {5.0, 0.08, ring * 0.5},
            {7.0, 0.03, ring * 0.4}};
}

// A small hard object ringing: the tile click inside HitBrick and the shuffle's rattle.
Note TileClick(double start, double pitch, double gain) {
    Note click;
    click.start = start;
    // Five time constants of the slowest partial (0.018), by which point under 1% of it is left.
    click.length = 0.09;
    click.frequency = pitch;
    click.gain = gain;
    click.attack = 0.0004;
    click.release = 0.03;
    // Ratios that are not whole numbers make this a knock rather than a musical tone.
    click.partials = {
        {1.0, 1.0, 0.018}, {1.73, 0.55, 0.012}, {2.41, 0.3, 0.008}, {3.93, 0.16, 0.005}};
    return click;
}

// The contact noise of a hit: a very short band of hiss.
Noise Contact(double start, double centreHz, double gain, double decay, std::uint32_t seed) {
    Noise contact;
    contact.start = start;
    // Everything scales with `decay`. The final fade covers the last three of eight time
    // constants, when the level is already below 1%; a decay of 0.003 gives 24 ms of noise with a
    // 9 ms fade.
    contact.length = decay * 8.0;
    // Equal ends mean no glide: the band stays at centreHz.
    contact.lowHz = centreHz;
    contact.highHz = centreHz;
    contact.q = 1.2;
    contact.gain = gain;
    contact.attack = 0.0003;
    contact.decay = decay;
    contact.release = decay * 3.0;
    contact.seed = seed;
    return contact;
}

// A note with the Chime partials. `length` is when it is cut off, `ring` how fast it dies, so a
// long ring in a short note relies on the release to end smoothly.
Note Bell(double start, double pitch, double length, double ring, double gain) {
    Note bell;
    bell.start = start;
    bell.length = length;
    bell.frequency = pitch;
    bell.gain = gain;
    bell.attack = 0.003;
    // Notes shorter than 0.5 s fade over 40% of their length instead, so 0.3 s gives 0.12 s and
    // the attack keeps its room.
    bell.release = std::min(0.2, length * 0.4);
    bell.partials = Chime(ring);
    return bell;
}

// A hiss for the contact, a ringing click and a low thud. The thud's single partial dies in 12 ms,
// before the click's slowest one.
Signal HitBrick() {
    Signal s = Silence(0.14);
    Add(s, Contact(0.0, 4800.0, 1.4, 0.003, 11));
    Add(s, TileClick(0.0, 2350.0, 1.0));
    Note body;  // the thud of the tile's mass under the click
    body.length = 0.06;
    body.frequency = 880.0;
    body.gain = 0.3;
    body.attack = 0.0008;
    body.release = 0.03;
    body.partials = {{1.0, 1.0, 0.012}};
    Add(s, body);
    return s;
}

// A short, soft tick: two harmonics that die within milliseconds, plus faint contact noise with a
// lower centre than in HitBrick.
Signal Dick() {
    Signal s = Silence(0.06);
    Note tick;
    tick.length = 0.06;
    tick.frequency = 1750.0;
    tick.attack = 0.001;
    tick.release = 0.02;
    tick.partials = {{1.0, 1.0, 0.008}, {2.0, 0.2, 0.004}};
    Add(s, tick);
    Add(s, Contact(0.0, 2600.0, 0.3, 0.002, 12));
    return s;
}

// A swish of noise with nine tile knocks scattered over it. The band climbs by equal ratios,
// passing about 1500 Hz halfway from 700 to 3200. Attack and release leave full level only between
// 0.25 and 0.32 s.
Signal Reshuffle() {
    Signal s = Silence(0.75);
    Noise swish;
    swish.length = 0.72;
    swish.lowHz = 700.0;
    swish.highHz = 3200.0;
    swish.q = 0.9;
    swish.gain = 1.0;
    swish.attack = 0.25;
    swish.release = 0.4;
    swish.seed = 21;
    Add(s, swish);
    // Tiles knocking together while they are stirred; fixed times and pitches.
    constexpr std::array<std::array<double, 3>, 9> kRattle = {{{0.07, 2900.0, 0.30},
                                                               {0.13, 2300.0, 0.40},
                                                               {0.19, 3300.0, 0.35},
                                                               {0.26, 2600.0, 0.45},
                                                               {0.31, 3100.0, 0.40},
                                                               {0.38, 2200.0, 0.42},
                                                               {0.45, 2800.0, 0.35},
                                                               {0.52, 3400.0, 0.28},
                                                               {0.60, 2500.0, 0.22}}};
    for (std::size_t i = 0; i < kRattle.size(); ++i) {
        // Each row is start time, click pitch and gain. The last click runs from 0.60 to 0.69 s,
        // inside the 0.75 s clip; Add would cut off anything later.
        const auto& [time, pitch, gain] = kRattle[i];
        Add(s, TileClick(time, pitch, gain));
        // A separate seed for each knock, 30 to 38, keeps the hisses from being identical copies.
        Add(s, Contact(time, 5000.0, gain * 0.8, 0.002, 30 + static_cast<std::uint32_t>(i)));
    }
    return s;
}

Signal Completed() {
    Signal s = Silence(1.2);
    constexpr std::array<double, 5> kRising = {kC5, kE5, kG5, kC6, kE6};
    for (std::size_t i = 0; i < kRising.size(); ++i) {
        const double start = 0.12 * static_cast<double>(i);
        const bool last = i + 1 == kRising.size();
        // Each bell lasts until the clip ends, so the notes pile up into a chord. The fifth starts
        // at 0.48 s and lasts 0.72 s; the low root below repeats those two numbers and must move
        // with them.
        Add(s, Bell(start, kRising[i], 1.2 - start, last ? 0.55 : 0.35, last ? 0.9 : 0.7));
    }
    // A low root under the last note so that the phrase lands.
    Add(s, Bell(0.48, kC4 * 2.0, 0.72, 0.5, 0.35));
    return s;
}

// Three falling steps and a long last note, all on the Hollow partials.
Signal GameOver() {
    Signal s = Silence(1.5);
    constexpr std::array<double, 3> kFalling = {kG4, kF4, kEb4};
    for (std::size_t i = 0; i < kFalling.size(); ++i) {
        Note tone;
        tone.start = 0.3 * static_cast<double>(i);
        // Longer than the 0.3 s step, so each note fades out under the start of the next and
        // leaves no gap.
        tone.length = 0.34;
        tone.frequency = kFalling[i];
        tone.attack = 0.012;
        tone.release = 0.08;
        tone.partials = Hollow(0.5);
        Add(s, tone);
    }
    Note last;  // the final note sags as it dies away
    last.start = 0.9;
    last.length = 0.6;
    last.frequency = kC4;
    // Slides from 261.63 to about 245.9 Hz, close to a semitone down.
    last.endFrequency = kC4 * 0.94;
    last.attack = 0.015;
    last.release = 0.3;
    last.partials = Hollow(0.7);
    Add(s, last);
    // The copy keeps timing, envelope and partials. Both frequencies have to be changed together,
    // or the octave between the two notes would not hold through the slide.
    Note floor = last;  // and an octave below it, quieter, for weight
    floor.frequency = kC4 * 0.5;
    floor.endFrequency = kC4 * 0.5 * 0.94;
    floor.gain = 0.4;
    Add(s, floor);
    return s;
}

Signal Good() {
    Signal s = Silence(0.7);
    Add(s, Bell(0.0, kG5, 0.7, 0.3, 0.8));
    Add(s, Bell(0.11, kC6, 0.59, 0.38, 1.0));
    return s;
}

// The two notes of Good followed by a higher E6, a little closer together. Lengths again shrink by
// the start time, so all three stop at 0.9 s.
Signal VeryGood() {
    Signal s = Silence(0.9);
    Add(s, Bell(0.0, kG5, 0.9, 0.3, 0.75));
    Add(s, Bell(0.1, kC6, 0.8, 0.35, 0.85));
    Add(s, Bell(0.2, kE6, 0.7, 0.45, 1.0));
    return s;
}

Signal Start() {
    Signal s = Silence(0.8);
    Noise whoosh;
    whoosh.length = 0.8;
    whoosh.lowHz = 300.0;
    whoosh.highHz = 5000.0;
    whoosh.q = 1.1;
    // Swells for 0.45 s and starts fading at 0.48 s, so the rush peaks just past the middle while
    // its band is still climbing.
    whoosh.attack = 0.45;
    whoosh.release = 0.32;
    whoosh.seed = 41;
    Add(s, whoosh);
    Note rise;  // a tone rising inside the rush of air
    rise.length = 0.78;
    rise.frequency = kG3;
    // Two octaves up, from 196 to 784 Hz.
    rise.endFrequency = kG3 * 4.0;
    rise.gain = 0.22;
    rise.attack = 0.35;
    rise.release = 0.3;
    // A decay of 100 s loses under 1% within this note, so attack and release alone shape its
    // loudness.
    rise.partials = {{1.0, 1.0, 100.0}, {2.0, 0.3, 100.0}};
    Add(s, rise);
    return s;
}

Signal Hint() {
    Signal s = Silence(0.9);
    constexpr std::array<double, 7> kSparkle = {kE6, kA6, kG6, kC7, kA6, kE7, kD7};
    for (std::size_t i = 0; i < kSparkle.size(); ++i) {
        Note ping;
        // Pings start 75 ms apart and all run to the clip's end; the last starts at 0.45 s with
        // its gain down to 0.58.
        ping.start = 0.075 * static_cast<double>(i);
        ping.length = 0.9 - ping.start;
        ping.frequency = kSparkle[i];
        ping.gain = 1.0 - 0.07 * static_cast<double>(i);
        ping.attack = 0.002;
        ping.release = 0.15;
        ping.partials = {{1.0, 1.0, 0.12}, {2.0, 0.2, 0.06}, {3.0, 0.07, 0.04}};
        Add(s, ping);
    }
    // A faint high hiss under the first 0.6 s of the pings.
    Noise shimmer;
    shimmer.length = 0.6;
    shimmer.lowHz = 6000.0;
    shimmer.highHz = 9000.0;
    shimmer.q = 2.0;
    shimmer.gain = 0.12;
    shimmer.attack = 0.1;
    shimmer.release = 0.4;
    shimmer.seed = 51;
    Add(s, shimmer);
    return s;
}

Signal Paddle() {
    Signal s = Silence(0.18);
    Note thump;
    thump.length = 0.18;
    thump.frequency = 150.0;
    // The pitch drops over the whole note, but with a decay of 0.05 s most of the sound is heard
    // above 120 Hz.
    thump.endFrequency = 70.0;
    thump.attack = 0.002;
    thump.release = 0.08;
    thump.partials = {{1.0, 1.0, 0.05}, {2.0, 0.15, 0.03}};
    Add(s, thump);
    Add(s, Contact(0.0, 500.0, 0.5, 0.006, 61));
    return s;
}

Signal Wall() {
    Signal s = Silence(0.16);
    Note knock;  // the modes of a hollow wooden block
    knock.length = 0.16;
    knock.frequency = 620.0;
    knock.attack = 0.0005;
    knock.release = 0.06;
    // Uneven ratios, with the higher modes dying sooner; the top one lies near 3900 Hz.
    knock.partials = {{1.0, 1.0, 0.035}, {2.57, 0.45, 0.018}, {4.1, 0.2, 0.01}, {6.3, 0.08, 0.006}};
    Add(s, knock);
    Add(s, Contact(0.0, 1500.0, 0.8, 0.004, 71));
    return s;
}

Signal Item() {
    Signal s = Silence(0.3);
    // Odd harmonics, shared by both notes so that they sound like one voice.
    const std::vector<Partial> blip = {{1.0, 1.0, 0.3}, {3.0, 0.25, 0.2}, {5.0, 0.1, 0.15}};
    Note first;
    first.length = 0.085;
    first.frequency = kA4 * 2.0;
    // The first note slides up from A5 (880 Hz) to B5.
    first.endFrequency = kB5;
    first.gain = 0.8;
    first.attack = 0.002;
    first.release = 0.03;
    first.partials = blip;
    Add(s, first);
    Note second;
    // Starts 15 ms before the first note ends, inside its 30 ms release, so the two join without a
    // gap. It ends exactly with the clip at 0.3 s.
    second.start = 0.07;
    second.length = 0.23;
    second.frequency = kE6;
    second.attack = 0.002;
    second.release = 0.12;
    second.partials = blip;
    Add(s, second);
    return s;
}

// The size is spelled out: an extra entry fails to compile, but a missing one would leave a Clip
// with a null name and function. Change the number along with the list.
constexpr std::array<Clip, 12> kClips = {{
    {"HitBrick", HitBrick},
    {"Dick", Dick},
    {"Reshuffle", Reshuffle},
    {"Completed", Completed},
    {"GameOver", GameOver},
    {"Good", Good},
    {"VeryGood", VeryGood},
    {"Start", Start},
    {"Hint", Hint},
    {"Paddle", Paddle},
    {"Wall", Wall},
    {"Item", Item},
}};

}  // namespace

// The view refers to a static array, so it stays valid for the whole run.
std::span<const Clip> GameClips() {
    return kClips;
}

}  // namespace soundgen
