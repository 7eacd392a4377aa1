#include "platform/system/MemoryPool.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <span>

#include <boost/container/static_vector.hpp>
#include <sys/mman.h>
#include <tbb/scalable_allocator.h>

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

/// The pool, and the last few regions that have fallen empty: an export's next phase would map them anew.
class Heap {
 public:
  /// Never destroyed, since the host's static objects may hold ours.
  static Heap& Get() {
    static Heap* const heap = new Heap;
    return *heap;
  }

  rml::MemoryPool* Pool() const { return m_Pool; }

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
    if (spare == m_Spares.end()) return MapRegion(size);
    void* const region = spare->data();
    *spare = spare->subspan(size);
    if (spare->empty()) m_Spares.erase(spare);
    m_NbSpareBytes -= size;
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
};

}  // namespace

void* AllocateFromPool(std::size_t size) {
  void* const memory =
      kHasMemoryPool ? rml::pool_malloc(Heap::Get().Pool(), std::max<std::size_t>(size, 1)) : ::operator new(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void FreeToPool(void* memory) noexcept {
  if (!kHasMemoryPool) return ::operator delete(memory);
  if (memory) rml::pool_free(Heap::Get().Pool(), memory);
}

}  // namespace zyl
