#include "engine/physics/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine::physics {
namespace {

// Every block starts with a header that says where it came from; the header keeps the payload
// at Bullet's usual 16-byte alignment.
constexpr size_t kHeaderSize = 16;
constexpr size_t kSmallestBlock = 32;  // header included
constexpr int kClassCount = 10;        // blocks of 32 bytes to 16 KiB
constexpr uint32_t kUnpooled = 0xFFFFFFFFu;
constexpr size_t kChunkBytes = 64 * 1024;

struct Header {
    uint32_t sizeClass;  ///< kUnpooled: straight from the heap, `base` is what malloc returned
    void* base;
};
static_assert(sizeof(Header) <= kHeaderSize);

struct FreeBlock {
    FreeBlock* next;
};

size_t BlockSize(int sizeClass) {
    return kSmallestBlock << sizeClass;
}

int ClassFor(size_t payload) {
    const size_t needed = payload + kHeaderSize;
    for (int c = 0; c < kClassCount; ++c) {
        if (needed <= BlockSize(c)) {
            return c;
        }
    }
    return -1;
}

std::atomic<uint64_t> gRequests{0};
std::atomic<uint64_t> gHeapBlocks{0};
std::atomic<uint64_t> gLive{0};

class BlockPools {
  public:
    void* Take(size_t size, int alignment) {
        gRequests.fetch_add(1, std::memory_order_relaxed);
        gLive.fetch_add(1, std::memory_order_relaxed);
        const int sizeClass = alignment <= 16 ? ClassFor(size) : -1;
        if (sizeClass < 0) {
            return TakeUnpooled(size, static_cast<size_t>(alignment < 16 ? 16 : alignment));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_[sizeClass] == nullptr) {
            Refill(sizeClass);
        }
        FreeBlock* block = free_[sizeClass];
        free_[sizeClass] = block->next;
        auto* header = reinterpret_cast<Header*>(block);
        header->sizeClass = static_cast<uint32_t>(sizeClass);
        header->base = nullptr;
        return reinterpret_cast<std::byte*>(block) + kHeaderSize;
    }

    void Give(void* payload) {
        if (payload == nullptr) {
            return;
        }
        gLive.fetch_sub(1, std::memory_order_relaxed);
        auto* start = static_cast<std::byte*>(payload) - kHeaderSize;
        auto* header = reinterpret_cast<Header*>(start);
        if (header->sizeClass == kUnpooled) {
            std::free(header->base);
            return;
        }
        const auto sizeClass = static_cast<int>(header->sizeClass);
        std::lock_guard<std::mutex> lock(mutex_);
        auto* block = reinterpret_cast<FreeBlock*>(start);
        block->next = free_[sizeClass];
        free_[sizeClass] = block;
    }

  private:
    static void* TakeUnpooled(size_t size, size_t alignment) {
        gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
        void* base = std::malloc(size + kHeaderSize + alignment);
        if (base == nullptr) {
            return nullptr;
        }
        const auto address = reinterpret_cast<uintptr_t>(base) + kHeaderSize;
        const uintptr_t aligned =
            (address + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
        auto* header = reinterpret_cast<Header*>(aligned - kHeaderSize);
        header->sizeClass = kUnpooled;
        header->base = base;
        return reinterpret_cast<void*>(aligned);
    }

    // A chunk is cut into blocks of one class; chunks are kept for the life of the process,
    // which is what lets a steady world run without the heap.
    void Refill(int sizeClass) {
        gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
        const size_t block = BlockSize(sizeClass);
        const size_t count = kChunkBytes / block < 4 ? 4 : kChunkBytes / block;
        auto* chunk = static_cast<std::byte*>(std::malloc(block * count));
        if (chunk == nullptr) {
            std::abort();  // Bullet does not check its allocations
        }
        for (size_t i = count; i-- > 0;) {
            auto* free = reinterpret_cast<FreeBlock*>(chunk + i * block);
            free->next = free_[sizeClass];
            free_[sizeClass] = free;
        }
    }

    std::mutex mutex_;
    FreeBlock* free_[kClassCount] = {};
};

BlockPools& Pools() {
    // Never destroyed: Bullet objects owned by other statics may be freed after it would be.
    static BlockPools* pools = new BlockPools();
    return *pools;
}

void* AlignedAlloc(size_t size, int alignment) {
    return Pools().Take(size, alignment);
}

void* Alloc(size_t size) {
    return Pools().Take(size, 16);
}

void Free(void* payload) {
    Pools().Give(payload);
}

}  // namespace

void InstallBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Alloc, &Free);
        btAlignedAllocSetCustomAligned(&AlignedAlloc, &Free);
        return true;
    }();
    (void)installed;
}

BulletAllocationStats BulletAllocations() {
    return {gRequests.load(std::memory_order_relaxed), gHeapBlocks.load(std::memory_order_relaxed),
            gLive.load(std::memory_order_relaxed)};
}

}  // namespace engine::physics
