#pragma once

#include <cstdint>

namespace engine::physics {

/// What Bullet asked of its allocator since the process started.
struct BulletAllocationStats {
    uint64_t requests = 0;    ///< every allocation Bullet made, served from the pool or not
    uint64_t heapBlocks = 0;  ///< of those, how many needed fresh memory from the heap
    uint64_t live = 0;        ///< blocks handed out and not yet given back
};

/// Routes every Bullet allocation through pools of recycled blocks, so that a world whose size
/// stays the same (bodies waking, sleeping, pairs coming and going) reuses memory instead of
/// asking the heap. Worlds install it before they make any Bullet object; calling it again does
/// nothing.
void InstallBulletAllocator();

BulletAllocationStats BulletAllocations();

}  // namespace engine::physics
