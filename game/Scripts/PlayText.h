#pragma once

#include <charconv>
#include <cstddef>

namespace game::play_text {

/// Writes `value` as decimal into `out`; returns the characters written. No allocation, so
/// the interface can refresh its numbers every frame.
inline size_t FormatInt(int value, char* out, size_t size) {
    const auto result = std::to_chars(out, out + size, value);
    return static_cast<size_t>(result.ptr - out);
}

inline size_t FormatTwoDigits(long long value, char* out) {
    out[0] = static_cast<char>('0' + (value / 10) % 10);
    out[1] = static_cast<char>('0' + value % 10);
    return 2;
}

}  // namespace game::play_text
