#include <array>
#include <cstddef>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/NumberedLists.h"
#include "support/Primitives.h"
#include "tree/boundary/EdgeTwins.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Id = EdgeTwins::Id;

/// Each number stands for the earliest of those that it is merged with: `earlier(i)` answers a number no greater than
/// i that stands for it, or i itself.
template <class Earlier>
std::vector<Id> Survivors(std::size_t nbNumbers, const Earlier& earlier) {
  std::vector<Id> survivors(nbNumbers);
  for (Id i = 0; i < nbNumbers; ++i) {
    const Id first = earlier(i);
    survivors[i] = first == i ? i : survivors[first];
  }
  return survivors;
}

// Loops over a few points share many edges, some of which shrink to one point as their ends are merged. Merging a few
// more points after pairing must give every edge the first twin that pairing all of them afresh gives it: the edges
// that meet the merged points, those that meet the points that took their places, and those that keep their ends.
TEST(EdgeTwinsTest, PointsMergedAfterPairingGiveTheTwinsOfAFreshPairing) {
  std::size_t changed = 0;
  for (unsigned seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const std::size_t nbPoints = 4 + random() % 12;
    std::vector<PointRef> points;
    points.reserve(nbPoints);
    for (std::size_t i = 0; i < nbPoints; ++i) points.push_back(PointAt({static_cast<double>(i), 0, 0}));
    std::vector<std::vector<ZylQevBSPPoint*>> polygons(1 + random() % 30);
    for (auto& loop : polygons) {
      for (std::size_t k = 0, size = 3 + random() % 4; k < size; ++k) loop.push_back(points[random() % nbPoints].get());
    }
    const NumberedLists<ZylQevBSPPoint> loops(polygons.size(), [&](std::size_t i) { return polygons[i]; });
    const std::size_t nbNumbers = loops.Objects().size();
    const std::vector<Id> hashed =
        Survivors(nbNumbers, [&](Id i) { return random() % 4 ? i : static_cast<Id>(random() % (i + 1)); });
    // The index merges a point that hashing kept with an earlier one that hashing kept.
    std::vector<Id> merged;
    const std::vector<Id> survivors = Survivors(nbNumbers, [&](Id i) {
      std::vector<Id> kept;
      for (Id j = 0; j < i; ++j) {
        if (hashed[j] == j) kept.push_back(j);
      }
      if (hashed[i] != i || kept.empty() || random() % 3) return hashed[i];
      merged.push_back(i);
      return kept[random() % kept.size()];
    });

    EdgeTwins twins(loops, hashed, polygons.size());
    const EdgeTwins before(loops, hashed, polygons.size());
    twins.Merge(merged, survivors);
    const EdgeTwins fresh(loops, survivors, polygons.size());
    ASSERT_EQ(twins.NbEdges(), fresh.NbEdges());
    for (Id e = 0; e < fresh.NbEdges(); ++e) {
      ASSERT_EQ(twins.FirstOf(e), fresh.FirstOf(e)) << e;
      changed += before.FirstOf(e) != fresh.FirstOf(e);
    }
  }
  EXPECT_GT(changed, 200u);
}

// A boundary large enough to be split over the threads, in loops over few points so that edges meet their twins across
// the chunks, with some points where many edges meet and some edges that shrink to one point: each edge's first twin is
// the lowest edge of the same two ends, found here by a map in one pass.
TEST(EdgeTwinsTest, SplitPairingGivesTheFirstTwinsOfOnePass) {
  for (const std::size_t nbPoints : {40u, 3000u, 70000u}) {
    SCOPED_TRACE(nbPoints);
    std::mt19937 random(static_cast<unsigned>(nbPoints));
    std::vector<PointRef> points;
    points.reserve(nbPoints);
    for (std::size_t i = 0; i < nbPoints; ++i) points.push_back(PointAt({static_cast<double>(i), 0, 0}));
    std::vector<std::vector<ZylQevBSPPoint*>> polygons(30000);
    for (auto& loop : polygons) {
      const std::size_t near = random() % nbPoints;
      for (std::size_t k = 0, size = 3 + random() % 4; k < size; ++k) {
        const std::size_t point = random() % 8 == 0 ? random() % 5 : (near + random() % 6) % nbPoints;
        loop.push_back(points[point].get());
      }
    }
    const NumberedLists<ZylQevBSPPoint> loops(polygons.size(), [&](std::size_t i) { return polygons[i]; });
    const std::size_t nbNumbers = loops.Objects().size();
    const std::vector<Id> survivors =
        Survivors(nbNumbers, [&](Id i) { return random() % 16 ? i : static_cast<Id>(random() % (i + 1)); });

    const EdgeTwins twins(loops, survivors, polygons.size());
    ASSERT_FALSE(twins.IsEmpty());
    std::map<std::array<Id, 2>, Id> firstOfEnds;
    std::size_t paired = 0;
    for (Id e = 0; e < twins.NbEdges(); ++e) {
      const std::array<Id, 2> ends = twins.EndsOf(e);
      const Id first = ends[0] == ends[1] ? e : firstOfEnds.try_emplace(ends, e).first->second;
      ASSERT_EQ(twins.FirstOf(e), first) << e;
      paired += first != e;
    }
    EXPECT_GT(paired, twins.NbEdges() / 10);
  }
}

}  // namespace
