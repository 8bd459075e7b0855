#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// A scene object's identity: slot index plus generation. Generation 0 is the null id; a
/// removed object's slot gets a new generation, so old ids read as gone.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    static ObjectId FromPacked(uint64_t v) {
        return {static_cast<uint32_t>(v & 0xffffffffu), static_cast<uint32_t>(v >> 32)};
    }
};

}  // namespace engine
