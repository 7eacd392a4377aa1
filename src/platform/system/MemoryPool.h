#pragma once

#include <cstddef>

// The library's own heap: a pool of oneTBB's scalable allocator, on huge pages where the system lends them. A move
// reaches all over a workpiece that keeps growing, and with small pages it mostly waits for their faults and addresses.

namespace zyl {

/// The sanitizers watch only the standard heap, which then stands in for the pool.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kHasMemoryPool = false;
#else
inline constexpr bool kHasMemoryPool = true;
#endif

/// Throws `std::bad_alloc`. Any thread may call it, and any other may free the block.
void* AllocateFromPool(std::size_t size);
/// `size` is the one that the block was asked for.
void FreeToPool(void* memory, std::size_t size) noexcept;

/// The bytes of all the regions that the pool has mapped fresh for its records since the process began, those given
/// back since included. Blocks with a mapping of their own are not counted.
std::size_t RegionBytesMappedSoFar() noexcept;

/// While one lives, on any thread, the pool maps no region for a thread before it has gathered the room that its
/// threads keep cached: the empty blocks that each thread keeps for its next records, and the large blocks kept for
/// the next ones of their size. After a workpiece's moves these hold much of the room that the pool has mapped, which
/// only the thread or the size that let it go would take; an export's phases, which ask for other sizes on other
/// threads, then take it before any fresh memory. Each region that the pool then maps costs a walk of those caches.
class CachedRoomFirst {
 public:
  CachedRoomFirst() noexcept;
  CachedRoomFirst(const CachedRoomFirst&) = delete;
  CachedRoomFirst& operator=(const CachedRoomFirst&) = delete;
  ~CachedRoomFirst();
};

}  // namespace zyl
