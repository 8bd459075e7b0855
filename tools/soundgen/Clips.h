#pragma once

#include <span>

#include "Synth.h"

namespace soundgen {

/// One of the game's sounds: the file name it is written under (without ".wav") and its recipe.
struct Clip {
    const char* name;
    Signal (*make)();
};

/// The twelve clips the game plays, in a fixed order.
std::span<const Clip> GameClips();

/// Every clip is mastered to this peak level.
constexpr double kPeakDbfs = -3.0;

}  // namespace soundgen
