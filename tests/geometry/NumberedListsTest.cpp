#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/NumberedLists.h"
#include "geometry/ObjectNumbers.h"

using namespace zyl;

namespace {

/// Of the alignment of the library's objects, whose addresses a table may hold without their last three bits.
using Object = std::int64_t;

struct RandomLists {
  std::vector<Object> objects;
  std::vector<std::vector<Object*>> lists;

  RandomLists(std::size_t nbLists, std::size_t longest, std::size_t nbObjects, std::mt19937& random)
      : objects(nbObjects), lists(nbLists) {
    for (std::vector<Object*>& list : lists) {
      list.resize(random() % longest);
      std::ranges::generate(list, [&] { return &objects[random() % objects.size()]; });
    }
  }

  /// The number of each object in order of first appearance.
  std::map<const Object*, std::size_t> Expected() const {
    std::map<const Object*, std::size_t> expected;
    for (const std::vector<Object*>& list : lists) {
      for (const Object* object : list) expected.try_emplace(object, expected.size());
    }
    return expected;
  }
};

// Short lists, many of them empty, long ones that span several pages of positions, and lists whose objects are mostly
// apart, which fill a table that counts on shared ones; those of a small boundary's few thousand entries are numbered
// on one thread, also where nearly every entry is an object of its own and the one-thread table is at its fullest.
// Lists of more entries than one pass numbers in order on the calling thread are numbered in order on the threads, with
// objects mostly shared and, in the last case, mostly apart, where most positions are the first of their objects.
constexpr std::tuple<std::size_t, std::size_t, std::size_t> kCases[] = {{0, 6, 1},
                                                                        {1, 6, 1},
                                                                        {3, 6, 2},
                                                                        {50'000, 6, 25'001},
                                                                        {3, 80, 2},
                                                                        {5'000, 80, 2'501},
                                                                        {20'000, 6, 1'000'000},
                                                                        {2'000, 10, 3'000},
                                                                        {2'000, 6, 1'000'000},
                                                                        {60'000, 6, 1'000'000}};

}  // namespace

// Given up, the lists' numbers serve as those that numbers of the objects keep for their entries. Lists said to share
// their objects are compared by the objects' addresses on the threads, in a table that those mostly apart fill; lists
// said to hold them apart are compared so in a table with room for every entry, below the 60,000 lists' entries, which
// are compared by their positions.
TEST(NumberedLists, NumbersInOrderOfFirstAppearanceOnAnyNumberOfThreads) {
  using Sharing = NumberedLists<Object>::Sharing;
  std::mt19937 random(1);
  for (const auto& [nbLists, longest, nbObjects] : kCases) {
    for (const Sharing sharing : {Sharing::kMostlyApart, Sharing::kMostlyShared}) {
      const RandomLists made(nbLists, longest, nbObjects, random);
      NumberedLists<Object> numbered(nbLists, [&](std::size_t i) { return std::span(made.lists[i]); }, sharing);
      const std::map<const Object*, std::size_t> expected = made.Expected();
      for (std::size_t i = 0; i < nbLists; ++i) {
        ASSERT_EQ(numbered[i].size(), made.lists[i].size());
        for (std::size_t k = 0; k < made.lists[i].size(); ++k) {
          ASSERT_EQ(numbered[i][k], expected.at(made.lists[i][k]));
          ASSERT_EQ(numbered.Objects()[numbered[i][k]], made.lists[i][k]);
        }
      }
      EXPECT_EQ(numbered.Objects().size(), expected.size());

      auto [starts, entries, objects] = std::move(numbered).Release();
      const ObjectNumbers<Object> kept(std::move(starts), std::move(entries), std::move(objects));
      ASSERT_TRUE(kept.KeepsEntries() || expected.empty());
      for (std::size_t i = 0; i < nbLists && kept.KeepsEntries(); ++i) {
        ASSERT_EQ(kept[i].size(), made.lists[i].size());
        for (std::size_t k = 0; k < made.lists[i].size(); ++k) ASSERT_EQ(kept[i][k], expected.at(made.lists[i][k]));
      }
      for (const auto& [object, number] : expected) ASSERT_EQ(kept(object), number);
    }
  }
}

TEST(ObjectNumbers, NumbersAsTheListsWouldAndFindsEachObjectsNumber) {
  std::mt19937 random(2);
  for (const auto& [nbLists, longest, nbObjects] : kCases) {
    const RandomLists made(nbLists, longest, nbObjects, random);
    const ObjectNumbers<Object> numbers(nbLists, [&](std::size_t i) { return std::span(made.lists[i]); });
    const std::map<const Object*, std::size_t> expected = made.Expected();
    ASSERT_EQ(numbers.Objects().size(), expected.size());
    for (const auto& [object, number] : expected) {
      ASSERT_EQ(numbers.Objects()[number], object);
      ASSERT_EQ(numbers(object), number);
    }
    if (!numbers.KeepsEntries()) continue;
    for (std::size_t i = 0; i < nbLists; ++i) {
      ASSERT_EQ(numbers[i].size(), made.lists[i].size());
      for (std::size_t k = 0; k < made.lists[i].size(); ++k) ASSERT_EQ(numbers[i][k], expected.at(made.lists[i][k]));
    }
  }
}
