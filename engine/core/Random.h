#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The engine's random numbers; seedable so that tests and bot runs repeat exactly.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    /// Uniform over [lo, hi], both ends included.
    int Range(int lo, int hi) {
        if (hi < lo) {
            return lo;
        }
        return std::uniform_int_distribution<int>(lo, hi)(gen_);
    }
    float Value01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_); }

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
