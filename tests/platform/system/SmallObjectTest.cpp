#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/platform/system/PoolAllocator.h>
#include <zyl/platform/system/SmallObject.h>

using namespace zyl;

TEST(SmallObject, BlocksStayApartWhicheverThreadFreesThem) {
  using Block = std::vector<char, PoolAllocator<char>>;
  const auto sizeOf = [](std::size_t i) { return i % 5000 == 0 ? 3'000'000 + 100 * i : 1 + i % 300; };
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
