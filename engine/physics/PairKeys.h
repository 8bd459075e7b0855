#pragma once

#include <cstdint>

namespace engine::physics::detail {

/// Slot indices fit in 24 bits so that a trigger pair key can also carry one shape index (below
/// 256) per side.
inline constexpr uint32_t kMaxSlots = 1u << 24;

/// Two bodies that touch, by slot index, the lower index first.
inline uint64_t SolidPairKey(uint32_t slotA, uint32_t slotB) {
    const uint32_t low = slotA < slotB ? slotA : slotB;
    const uint32_t high = slotA < slotB ? slotB : slotA;
    return static_cast<uint64_t>(low) << 32 | high;
}
inline uint32_t SolidPairFirst(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}
inline uint32_t SolidPairSecond(uint64_t key) {
    return static_cast<uint32_t>(key);
}
inline bool SolidPairInvolves(uint64_t key, uint32_t slot) {
    return SolidPairFirst(key) == slot || SolidPairSecond(key) == slot;
}

/// One side of a trigger overlap: a body's slot and the index of its collider in the body.
struct ColliderRef {
    uint32_t slot = 0;
    uint32_t shape = 0;
};

inline uint32_t PackCollider(ColliderRef ref) {
    return ref.slot << 8 | (ref.shape & 0xFFu);
}
inline ColliderRef UnpackCollider(uint32_t packed) {
    return {packed >> 8, packed & 0xFFu};
}

/// The trigger's collider first. When both colliders are triggers the lower one goes first, so
/// that the pair has one key whichever side Bullet names first.
inline uint64_t TriggerPairKey(ColliderRef trigger, ColliderRef other, bool otherIsTrigger) {
    uint32_t first = PackCollider(trigger);
    uint32_t second = PackCollider(other);
    if (otherIsTrigger && second < first) {
        const uint32_t swap = first;
        first = second;
        second = swap;
    }
    return static_cast<uint64_t>(first) << 32 | second;
}
inline ColliderRef TriggerPairTrigger(uint64_t key) {
    return UnpackCollider(static_cast<uint32_t>(key >> 32));
}
inline ColliderRef TriggerPairOther(uint64_t key) {
    return UnpackCollider(static_cast<uint32_t>(key));
}
inline bool TriggerPairInvolves(uint64_t key, uint32_t slot) {
    return TriggerPairTrigger(key).slot == slot || TriggerPairOther(key).slot == slot;
}

}  // namespace engine::physics::detail
