/*
 * Runs random edits on a list with inline room for three items and on a vector, and compares the
 * two after each step.
 */
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/platform/system/InlineList.h>

using namespace zyl;

TEST(InlineList, FollowsAVectorInPlaceAndOnceSpilled) {
  using List = InlineList<int, 3>;
  std::mt19937 random(1);
  for (int round = 0; round < 200; ++round) {
    List list;
    std::vector<int> model;
    for (int value = 0; value < 12; ++value) {
      const unsigned place = static_cast<unsigned>(random() % (model.size() + 1));
      switch (random() % 5) {
        case 0:
          // Doubling the place lets a resize shrink or grow: from 4 items it reaches any even size
          // from 0 to 8.
          list.resize(2 * place, value);
          model.resize(2 * place, value);
          break;
        case 1:
          if (place == model.size()) break;
          list.erase_at(place);
          model.erase(model.begin() + place);
          break;
        case 2:
          list = List(list);
          break;
        case 3:
          // The exchange returns the old items, which are assigned back, so the model stays as it
          // is.
          list = std::exchange(list, {value});
          break;
        default:
          list.insert_at(place, value);
          model.insert(model.begin() + place, value);
      }
      ASSERT_TRUE(std::ranges::equal(list, model));
    }
  }
}
