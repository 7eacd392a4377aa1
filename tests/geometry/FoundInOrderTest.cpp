/*
 * Checks that FindInOrder runs the find of an item once and takes the items one at a time in
 * ascending order. The first test marks a slot in each find and checks that mark in the take, for
 * two values of parallelFrom; the second throws from one find and looks at what was taken by then.
 * The takes push onto a plain vector, so they must not overlap.
 */
#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/FoundInOrder.h"

using namespace zyl;

namespace {

/// Items of uneven work, so that later ones are often found before earlier ones.
std::size_t Work(std::size_t i) {
  std::size_t sum = 0;
  for (std::size_t k = 0; k < (i % 7) * 2000; ++k) sum += k ^ i;
  return sum;
}

}  // namespace

TEST(FoundInOrderTest, TakesEachItemInOrderOnceItIsFound) {
  for (const std::size_t count : {0, 1, 3, 64, 1000}) {
    SCOPED_TRACE(count);
    for (const std::size_t parallelFrom : {std::size_t{2}, kNeverParallel}) {
      std::vector<std::size_t> found(count, 0);
      std::vector<std::atomic<int>> finds(count);
      std::vector<std::size_t> taken;
      bool allFoundFirst = true;
      FindInOrder(
          count, parallelFrom,
          [&](std::size_t i) {
            ++finds[i];
            // Work gives 0 for multiples of 7, so the 1 added tells a found item from the zero
            // that its slot starts with.
            found[i] = Work(i) + 1;
          },
          [&](std::size_t i) {
            allFoundFirst &= found[i] == Work(i) + 1;
            taken.push_back(i);
          });
      EXPECT_TRUE(allFoundFirst);
      ASSERT_EQ(taken.size(), count);
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(taken[i], i);
        EXPECT_EQ(finds[i].load(), 1);
      }
    }
  }
}

TEST(FoundInOrderTest, HandsOnTheExceptionOfAFindAndTakesNothingAfterIt) {
  constexpr std::size_t kFailing = 40;
  std::vector<std::size_t> taken;
  EXPECT_THROW(FindInOrder(
                   200, 2,
                   [&](std::size_t i) {
                     Work(i);
                     if (i == kFailing) throw std::runtime_error("no room");
                   },
                   [&](std::size_t i) { taken.push_back(i); }),
               std::runtime_error);
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
  // Item 40 is never found, so at most the 40 items 0 to 39 can have been taken.
  EXPECT_LE(taken.size(), kFailing);
}
