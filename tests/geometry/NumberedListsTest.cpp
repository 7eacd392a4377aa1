#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/NumberedLists.h"

using namespace zyl;

TEST(NumberedLists, NumbersInOrderOfFirstAppearanceOnAnyNumberOfThreads) {
  std::mt19937 random(1);
  // Short lists, many of them empty, and long ones that span several pages of positions.
  for (const auto& [nbLists, longest] :
       {std::pair<std::size_t, std::size_t>{0, 6}, {1, 6}, {3, 6}, {50'000, 6}, {3, 80}, {5'000, 80}}) {
    std::vector<int> objects(nbLists / 2 + 1);
    std::vector<std::vector<int*>> lists(nbLists);
    for (std::vector<int*>& list : lists) {
      list.resize(random() % longest);
      std::ranges::generate(list, [&] { return &objects[random() % objects.size()]; });
    }

    const NumberedLists<int> numbered(nbLists, [&](std::size_t i) { return std::span(lists[i]); });
    std::map<int*, std::size_t> expected;
    for (std::size_t i = 0; i < nbLists; ++i) {
      ASSERT_EQ(numbered[i].size(), lists[i].size());
      for (std::size_t k = 0; k < lists[i].size(); ++k) {
        ASSERT_EQ(numbered[i][k], expected.try_emplace(lists[i][k], expected.size()).first->second);
        ASSERT_EQ(numbered.Objects()[numbered[i][k]], lists[i][k]);
      }
    }
    EXPECT_EQ(numbered.Objects().size(), expected.size());
  }
}
