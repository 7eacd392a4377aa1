#include <zyl/platform/system/SmallObject.h>

#include <array>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/system/MemoryPool.h"

namespace zyl {
namespace {

constexpr std::size_t kSizeStep = 16;
constexpr std::size_t kLargestRecycled = 256;
/// About what one move of a ball end lets go of, and the next one asks for.
constexpr std::uint32_t kMostBlocksPerSize = 4096;

struct FreeBlock {
  FreeBlock* next;
};

/// The blocks of one size that a thread has let go of. The latest, which is still in the cache, is used first.
struct FreeList {
  FreeBlock* first;
  std::uint32_t room;
};

/// Without room until the thread has a `Recycler`, and again after it, since objects may die later than that.
constinit thread_local std::array<FreeList, kLargestRecycled / kSizeStep> freeLists{};

std::size_t SizeOfRank(std::size_t rank) { return (rank + 1) * kSizeStep; }

/// Opens the lists of a thread, and gives their blocks back when it ends.
struct Recycler {
  Recycler() {
    for (FreeList& list : freeLists) list.room = kMostBlocksPerSize;
  }
  ~Recycler() {
    for (std::size_t rank = 0; rank < freeLists.size(); ++rank) {
      FreeList& list = freeLists[rank];
      while (list.first) FreeToPool(std::exchange(list.first, list.first->next), SizeOfRank(rank));
      list.room = 0;
    }
  }
};

bool IsRecycled(std::size_t size) { return kHasMemoryPool && size != 0 && size <= kLargestRecycled; }

std::size_t RankOf(std::size_t size) { return (size - 1) / kSizeStep; }

}  // namespace

void* SmallObject::operator new(std::size_t iSize) {
  if (!IsRecycled(iSize)) return AllocateFromPool(iSize);
  FreeList& list = freeLists[RankOf(iSize)];
  if (list.first) {
    ++list.room;
    return std::exchange(list.first, list.first->next);
  }
  [[maybe_unused]] static thread_local const Recycler recycler;
  return AllocateFromPool(SizeOfRank(RankOf(iSize)));
}

void SmallObject::operator delete(void* iMemory, std::size_t iSize) noexcept {
  FreeList* const list = iMemory && IsRecycled(iSize) ? &freeLists[RankOf(iSize)] : nullptr;
  if (!list || list->room == 0) return FreeToPool(iMemory, IsRecycled(iSize) ? SizeOfRank(RankOf(iSize)) : iSize);
  --list->room;
  list->first = ::new (iMemory) FreeBlock{list->first};
}

}  // namespace zyl
