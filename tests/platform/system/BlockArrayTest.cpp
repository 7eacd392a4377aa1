#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/platform/system/SmallObject.h>

#include "platform/system/BlockArray.h"
#include "platform/system/MemoryPool.h"
#include "support/ResidentMemory.h"

using namespace zyl;
using zyl::test::ResidentBytes;

namespace {

struct Triple {
  int a, b, c;
};

}  // namespace

// Under the sanitizers, a block let go too early is read after its release.
TEST(BlockArray, KeepsItsItemsAcrossBlocksWhileItShrinksAndIsCopiedFromItsFront) {
  BlockArray<Triple> items;
  constexpr int kCount = 1000;
  for (int i = 0; i < kCount; ++i) items.push_back({i, -i, 2 * i});
  ASSERT_EQ(items.size(), std::size_t{kCount});

  items.Shrink(kCount - 7);
  items.push_back({-1, -1, -1});
  ASSERT_EQ(items.size(), std::size_t{kCount - 6});
  EXPECT_EQ(items[kCount - 7].a, -1);

  BlockArray<Triple> copy;
  for (std::size_t i = 0; i < items.size(); ++i) {
    copy.push_back(items[i]);
    // Each item is let go as soon as it is copied, in the middle of a block as at its end.
    items.LetGoBefore(i + 1);
  }
  BlockArray<Triple> moved(std::move(copy));
  for (int i = 0; i < kCount - 7; ++i) {
    ASSERT_EQ(moved[static_cast<std::size_t>(i)].b, -i);
    ASSERT_EQ(moved[static_cast<std::size_t>(i)].c, 2 * i);
  }
  const BlockArray<int> filled(37, 5);
  EXPECT_EQ(filled.size(), 37u);
  EXPECT_EQ(filled[36], 5);
}

// Every other record of 64 bytes is freed, so that no block of the pool falls empty and all their slots stay free
// among live records.
TEST(BlockArray, TakesTheRoomOfFreedRecordsOfItsBlocksSize) {
  if (!kHasMemoryPool) GTEST_SKIP() << "the standard heap stands in for the pool";
  constexpr std::size_t kRecord = 64;
  constexpr std::size_t kFreedBytes = std::size_t{64} << 20;
  std::vector<void*> records(2 * kFreedBytes / kRecord);
  for (void*& record : records) record = SmallObject::operator new(kRecord);
  for (std::size_t i = 0; i < records.size(); i += 2) SmallObject::operator delete(records[i], kRecord);

  const std::size_t before = ResidentBytes();
  {
    // Four items to a block, in three quarters of the freed slots.
    BlockArray<Triple> items;
    for (std::size_t i = 0; i < kFreedBytes / kRecord * 3; ++i) items.push_back({1, 2, 3});
    // Fresh memory would take 48 MB for the blocks, beside 6 MB for their directory.
    EXPECT_LT(ResidentBytes(), before + kFreedBytes / 4);
  }
  for (std::size_t i = 1; i < records.size(); i += 2) SmallObject::operator delete(records[i], kRecord);
}
