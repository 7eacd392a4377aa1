#include "platform/system/MemoryPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <tbb/scalable_allocator.h>

namespace zyl {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

/// The size is a multiple of `kHugePage`. One page more is mapped, so that the region can start on a page's border.
void* MapRegion(std::intptr_t /*pool*/, std::size_t& size) {
  void* const mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const std::size_t lead = -reinterpret_cast<std::uintptr_t>(mapped) % kHugePage;
  char* const region = static_cast<char*>(mapped) + lead;
  if (lead > 0) munmap(mapped, lead);
  munmap(region + size, kHugePage - lead);
#ifdef MADV_HUGEPAGE
  madvise(region, size, MADV_HUGEPAGE);
#endif
  return region;
}

int UnmapRegion(std::intptr_t /*pool*/, void* region, std::size_t size) { return munmap(region, size); }

rml::MemoryPool* CreatePool() {
  const rml::MemPoolPolicy policy(MapRegion, UnmapRegion, kHugePage);
  rml::MemoryPool* pool = nullptr;
  if (rml::pool_create_v1(0, &policy, &pool) != rml::POOL_OK) throw std::bad_alloc();
  return pool;
}

/// Never destroyed, since the host's static objects may hold ours. It gives back the regions that fall empty.
rml::MemoryPool* Pool() {
  static rml::MemoryPool* const pool = CreatePool();
  return pool;
}

}  // namespace

void* AllocateFromPool(std::size_t size) {
  void* const memory = kHasMemoryPool ? rml::pool_malloc(Pool(), std::max<std::size_t>(size, 1)) : ::operator new(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void FreeToPool(void* memory) noexcept {
  if (!kHasMemoryPool) return ::operator delete(memory);
  if (memory) rml::pool_free(Pool(), memory);
}

}  // namespace zyl
