#include "platform/system/MemoryPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <span>

#include <boost/container/static_vector.hpp>
#include <sys/mman.h>
#include <tbb/scalable_allocator.h>

#include "platform/system/CacheLine.h"

namespace zyl {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMostSpareBytes = 8 * kHugePage;

/// The size is a multiple of `kHugePage`. One page more is mapped, so that the region can start on a page's border.
void* MapRegion(std::size_t size) {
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

/// From this size on, a block has a mapping of its own, which goes back to the system as soon as the block is freed.
/// Hardly any but the arrays of an export over the whole boundary are so large, and each lives for one of its phases:
/// in the pool, their room would stay mapped after the export.
constexpr std::size_t kOwnMappingFrom = std::size_t{256} << 10;
constexpr std::size_t kPage = std::size_t{4} << 10;

/// Whole pages, and whole huge pages from the size of one on.
std::size_t MappedSize(std::size_t size) {
  const std::size_t unit = size < kHugePage ? kPage : kHugePage;
  return (size + unit - 1) / unit * unit;
}

/// Null for a size that no system could map, whose rounding would overflow.
void* MapBlock(std::size_t size) {
  if (size > std::numeric_limits<std::size_t>::max() / 2) return nullptr;
  const std::size_t mappedSize = MappedSize(size);
  if (mappedSize >= kHugePage) return MapRegion(mappedSize);
  void* const mapped = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped == MAP_FAILED ? nullptr : mapped;
}

/// The pool, and the last few regions that have fallen empty: an export's next phase would map them anew.
class Heap {
 public:
  /// Never destroyed, since the host's static objects may hold ours.
  static Heap& Get();

  rml::MemoryPool* Pool() const { return m_Pool; }
  std::size_t NbRegionBytesMapped() const { return m_NbRegionBytesMapped.load(std::memory_order_relaxed); }

  /// As a `CachedRoomFirst` begins (+1) or ends (-1).
  void CountCachedRoomFirst(int change) { m_NbCachedRoomFirst.fetch_add(change, std::memory_order_relaxed); }

 private:
  using Region = std::span<char>;

  Heap() {
    const auto take = [](std::intptr_t id, std::size_t& size) { return FromID(id).Take(size); };
    const auto giveBack = [](std::intptr_t id, void* region, std::size_t size) {
      return FromID(id).GiveBack({static_cast<char*>(region), size});
    };
    const rml::MemPoolPolicy policy(take, giveBack, kHugePage);
    if (rml::pool_create_v1(reinterpret_cast<std::intptr_t>(this), &policy, &m_Pool) != rml::POOL_OK) {
      throw std::bad_alloc();
    }
  }

  // NOLINTNEXTLINE(performance-no-int-to-ptr): the pool knows its owner only as an integer
  static Heap& FromID(std::intptr_t id) { return *reinterpret_cast<Heap*>(id); }

  void* Take(std::size_t size) {
    const std::lock_guard lock(m_Mutex);
    const auto spare = std::ranges::find_if(m_Spares, [&](Region region) { return region.size() >= size; });
    if (spare == m_Spares.end()) return RefusesFirst() ? nullptr : MapCountedRegion(size);
    void* const region = spare->data();
    *spare = spare->subspan(size);
    if (spare->empty()) m_Spares.erase(spare);
    m_NbSpareBytes -= size;
    return region;
  }

  /// Whether the calling thread's request for a new region is refused, so that the pool gathers the room that its
  /// threads keep cached and looks there first. The pool asks again on the same thread once it has, and this request
  /// is granted: a thread is never refused twice in a row.
  bool RefusesFirst() {
    if (m_NbCachedRoomFirst.load(std::memory_order_relaxed) == 0) return false;
    thread_local bool wasRefused = false;
    wasRefused = !wasRefused;
    return wasRefused;
  }

  void* MapCountedRegion(std::size_t size) {
    void* const region = MapRegion(size);
    if (region) m_NbRegionBytesMapped.fetch_add(size, std::memory_order_relaxed);
    return region;
  }

  int GiveBack(Region region) {
    const std::lock_guard lock(m_Mutex);
    if (m_NbSpareBytes + region.size() > kMostSpareBytes) return munmap(region.data(), region.size());
    m_NbSpareBytes += region.size();
    m_Spares.push_back(region);
    return 0;
  }

  rml::MemoryPool* m_Pool = nullptr;
  std::mutex m_Mutex;
  boost::container::static_vector<Region, kMostSpareBytes / kHugePage> m_Spares;
  std::size_t m_NbSpareBytes = 0;
  std::atomic<int> m_NbCachedRoomFirst = 0;            ///< Of the live `CachedRoomFirst`.
  std::atomic<std::size_t> m_NbRegionBytesMapped = 0;  ///< Fresh from the system: spares taken again are not counted.
};

/// Every allocation reads it, on every thread, so it fills a cache line of its own: beside the counts that the threads
/// write as they build nodes and planes, each allocation waited for the line.
struct alignas(kCacheLineSize) HeapHandle {
  std::atomic<Heap*> heap = nullptr;
};
constinit HeapHandle gHeap;

Heap& Heap::Get() {
  if (Heap* const heap = gHeap.heap.load(std::memory_order_acquire)) return *heap;
  static Heap* const heap = new Heap;
  gHeap.heap.store(heap, std::memory_order_release);
  return *heap;
}

}  // namespace

void* AllocateFromPool(std::size_t size) {
  const auto fromPool = [&] { return rml::pool_malloc(Heap::Get().Pool(), std::max<std::size_t>(size, 1)); };
  void* memory = !kHasMemoryPool ? ::operator new(size) : size >= kOwnMappingFrom ? MapBlock(size) : fromPool();
  // A pool that answers nothing where a region was refused without looking at its caches gets it when it asks again.
  if (!memory && kHasMemoryPool && size < kOwnMappingFrom) memory = fromPool();
  if (!memory) throw std::bad_alloc();
  return memory;
}

std::size_t RegionBytesMappedSoFar() noexcept { return kHasMemoryPool ? Heap::Get().NbRegionBytesMapped() : 0; }

CachedRoomFirst::CachedRoomFirst() noexcept {
  if (kHasMemoryPool) Heap::Get().CountCachedRoomFirst(+1);
}

CachedRoomFirst::~CachedRoomFirst() {
  if (kHasMemoryPool) Heap::Get().CountCachedRoomFirst(-1);
}

void FreeToPool(void* memory, std::size_t size) noexcept {
  if (!kHasMemoryPool) return ::operator delete(memory);
  if (!memory) return;
  if (size >= kOwnMappingFrom) {
    munmap(memory, MappedSize(size));
  } else {
    rml::pool_free(Heap::Get().Pool(), memory);
  }
}

}  // namespace zyl
