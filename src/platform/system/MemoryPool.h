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

}  // namespace zyl
