#include <algorithm>
#include <cstddef>
#include <new>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/platform/system/PoolAllocator.h>
#include <zyl/platform/system/SmallObject.h>

#include "platform/system/MemoryPool.h"
#include "support/ResidentMemory.h"

using namespace zyl;
using zyl::test::ResidentBytes;

TEST(SmallObject, BlocksStayApartWhicheverThreadFreesThem) {
  using Block = std::vector<char, PoolAllocator<char>>;
  // Huge blocks, blocks on either side of the size that gets a mapping of its own, and small ones.
  const auto sizeOf = [](std::size_t i) -> std::size_t {
    if (i % 5000 == 0) return 3'000'000 + 100 * i;
    if (i % 5000 == 1) return (256 << 10) - 2 + i / 5000;
    return 1 + i % 300;
  };
  std::vector<Block> blocks(20'000);
  for (std::size_t round = 0; round < 4; ++round) {
    std::thread([&] {
      // Dies after the thread's lists have been closed.
      thread_local Block last;
      last.resize(1);
      for (std::size_t i = round % 2; i < blocks.size(); i += 2) blocks[i] = Block(sizeOf(i), static_cast<char>(i));
    }).join();
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(static_cast<std::size_t>(std::ranges::count(blocks[i], static_cast<char>(i))), sizeOf(i));
  }
}

TEST(SmallObject, LargeBlocksGoBackToTheSystemWhenFreed) {
  if (!kHasMemoryPool) GTEST_SKIP() << "the standard heap stands in for the pool";
  constexpr std::size_t kSize = std::size_t{64} << 20;
  for (const std::size_t size : {kSize, kSize + 12'345, std::size_t{300} << 10}) {
    const std::size_t before = ResidentBytes();
    std::vector<std::vector<char, PoolAllocator<char>>> blocks((kSize + size - 1) / size);
    for (auto& block : blocks) block.assign(size, 1);
    EXPECT_GT(ResidentBytes(), before + kSize / 2) << size;
    blocks.clear();
    EXPECT_LT(ResidentBytes(), before + kSize / 8) << size;
  }
  for (const std::size_t size : {std::size_t{1} << 62, ~std::size_t{0} - 100}) {
    EXPECT_THROW(std::ignore = SmallObject::operator new(size), std::bad_alloc) << size;
  }
}

TEST(SmallObject, RoomThatOtherThreadsLetGoServesNewRecordsWhileCachedRoomComesFirst) {
  if (!kHasMemoryPool) GTEST_SKIP() << "the standard heap stands in for the pool";
  constexpr std::size_t kBytes = std::size_t{64} << 20;
  constexpr std::size_t kNbThreads = 4;
  // Each thread lets go of blocks that the pool keeps for the next ones of their size, and records of its own size.
  const auto letGo = [](std::size_t size) {
    std::vector<void*> blocks(kBytes / kNbThreads / size);
    for (void*& block : blocks) std::fill_n(static_cast<char*>(block = SmallObject::operator new(size)), size, 1);
    for (void* block : blocks) SmallObject::operator delete(block, size);
  };
  // One after the other: threads that let go side by side share regions, and leave more or less of them cached.
  for (std::size_t i = 0; i < kNbThreads; ++i) std::thread(letGo, i % 2 == 0 ? 48 << 10 : 112).join();

  const std::size_t mappedBefore = RegionBytesMappedSoFar();
  std::vector<void*> records(kBytes / 2 / 64);
  {
    const CachedRoomFirst cachedRoomFirst;
    for (void*& record : records) std::fill_n(static_cast<char*>(record = SmallObject::operator new(64)), 64, 2);
  }
  // The pool maps 8 MB afresh for these records without the scope, and none with it.
  EXPECT_LT(RegionBytesMappedSoFar() - mappedBefore, kBytes / 16);
  for (void* record : records) SmallObject::operator delete(record, 64);
}
