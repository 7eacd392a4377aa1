#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/Primitives.h"
#include "tree/boundary/PointIndex.h"

using namespace zyl;
using namespace zyl::test;

namespace {

constexpr int kSide = 8;

/// The points of a grid of kSide points a side, in an order that no axis follows.
std::vector<PointRef> GridPoints(std::mt19937& random) {
  std::vector<PointRef> points;
  for (int x = 0; x < kSide; ++x) {
    for (int y = 0; y < kSide; ++y) {
      for (int z = 0; z < kSide; ++z) points.push_back(PointAt({x * 1.5, y * 1.5 - 4, z * 1.5 + 2}));
    }
  }
  std::ranges::shuffle(points, random);
  return points;
}

std::vector<ZylQevBSPPoint*> PointersTo(const std::vector<PointRef>& grid) {
  std::vector<ZylQevBSPPoint*> points;
  points.reserve(grid.size());
  for (const PointRef& point : grid) points.push_back(point.get());
  return points;
}

/// So many of the points, spread over the list.
std::vector<PointIndex::Id> SomeIds(std::size_t size, std::size_t nbPoints) {
  std::vector<PointIndex::Id> ids;
  ids.reserve(size);
  for (PointIndex::Id i = 0; i < size; ++i) ids.push_back(static_cast<PointIndex::Id>(3 * i % nbPoints));
  return ids;
}

/// Whether p lies on the closed segment between a and b; grid coordinates keep every product exact.
bool IsOnSegment(const ZylMathPoint& p, const ZylMathPoint& a, const ZylMathPoint& b) {
  const ZylMathVector ab = b - a;
  const ZylMathVector ap = p - a;
  const ZylMathVector cross = Cross(ab, ap);
  if (cross.x != 0 || cross.y != 0 || cross.z != 0) return false;
  const auto dot = [](const ZylMathVector& u, const ZylMathVector& v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
  return dot(ab, ap) >= 0 && dot(ap, ap) <= dot(ab, ab);
}

// Indexes of one leaf, of a few leaves and of many levels: every point on a segment between two indexed points,
// along the axes, the diagonals or anywhere, is reported, and nothing outside the indexed set.
TEST(PointIndex, ReportsEveryIndexedPointOnASegment) {
  std::mt19937 random(7);
  const std::vector<PointRef> grid = GridPoints(random);
  const std::vector<ZylQevBSPPoint*> points = PointersTo(grid);

  for (const std::size_t size : {1, 2, 23, 24, 25, 49, 200, 512}) {
    const std::vector<PointIndex::Id> ids = SomeIds(size, points.size());
    const PointIndex index(points, ids);
    for (int probe = 0; probe < 300; ++probe) {
      const ZylQevBSPPoint& a = *points[ids[random() % size]];
      const ZylQevBSPPoint& b = *points[ids[random() % size]];
      std::vector<bool> reported(points.size());
      index.ForEachNear(a, b, [&](PointIndex::Id id) { reported[id] = true; });
      for (PointIndex::Id i = 0; i < points.size(); ++i) {
        const bool isIndexed = std::ranges::find(ids, i) != ids.end();
        if (!isIndexed) {
          EXPECT_FALSE(reported[i]) << "size " << size << ", point " << i;
        } else if (IsOnSegment(points[i]->GetApproximatedPoint(), a.GetApproximatedPoint(), b.GetApproximatedPoint())) {
          EXPECT_TRUE(reported[i]) << "size " << size << ", point " << i;
        }
      }
    }
  }
}

/// Whether two grid points differ on one axis at most, so that the segment between them holds others of the grid, and
/// leaves of the index share their coordinates at its divides.
bool AreOnOneGridLine(const ZylMathPoint& a, const ZylMathPoint& b) {
  return (a.x == b.x) + (a.y == b.y) + (a.z == b.z) >= 2;
}

// The search between noted points starts below the root where it can: it still reports every indexed point on the
// segment but for its ends, from one leaf, from neighbouring leaves and across the whole index, along the grid's
// lines too, whose points lie on the divides, whether the entries were noted as the index was built or after.
TEST(PointIndex, ReportsEveryIndexedPointOnASegmentBetweenIds) {
  std::mt19937 random(11);
  const std::vector<PointRef> grid = GridPoints(random);
  const std::vector<ZylQevBSPPoint*> points = PointersTo(grid);

  for (const bool notedAsBuilt : {false, true}) {
    for (const std::size_t size : {1, 25, 200, 512}) {
      const std::vector<PointIndex::Id> ids = SomeIds(size, points.size());
      PointIndex index(points, ids, notedAsBuilt ? points.size() : 0);
      EXPECT_EQ(index.IsNoted(), notedAsBuilt);
      if (!notedAsBuilt) index.NoteEntriesById(points.size());
      for (int probe = 0; probe < 600; ++probe) {
        const PointIndex::Id a = ids[random() % size];
        PointIndex::Id b = ids[random() % size];
        while (probe % 2 == 1 &&
               !AreOnOneGridLine(points[a]->GetApproximatedPoint(), points[b]->GetApproximatedPoint()))
          b = ids[random() % size];
        std::vector<bool> reported(points.size());
        index.ForEachNear(a, b, [&](PointIndex::Id id) { reported[id] = true; });
        for (PointIndex::Id i = 0; i < points.size(); ++i) {
          const bool isIndexed = std::ranges::find(ids, i) != ids.end();
          if (!isIndexed || i == a || i == b) {
            EXPECT_FALSE(reported[i]) << "size " << size << ", point " << i;
          } else if (IsOnSegment(points[i]->GetApproximatedPoint(), points[a]->GetApproximatedPoint(),
                                 points[b]->GetApproximatedPoint())) {
            EXPECT_TRUE(reported[i]) << "size " << size << ", point " << i;
          }
        }
      }
    }
  }
}

// An index of many points sorts each leaf along an axis and tests only the entries within a search's window there: on
// a grid, where whole rows of entries share the coordinate of that axis, every point on a segment is still reported,
// between point objects and between noted ids, along the grid's lines and across them, with the entries noted on the
// threads as the index is built and after.
TEST(PointIndex, ReportsEveryPointOnASegmentFromSortedLeaves) {
  constexpr int kWide = 36;
  constexpr int kHigh = 26;
  std::mt19937 random(13);
  std::vector<PointRef> grid;
  for (int x = 0; x < kWide; ++x) {
    for (int y = 0; y < kWide; ++y) {
      for (int z = 0; z < kHigh; ++z) grid.push_back(PointAt({x * 0.75 - 9, y * 1.5, z * 0.5 + 3}));
    }
  }
  std::ranges::shuffle(grid, random);
  const std::vector<ZylQevBSPPoint*> points = PointersTo(grid);
  std::vector<PointIndex::Id> ids(points.size());
  for (PointIndex::Id i = 0; i < ids.size(); ++i) ids[i] = i;
  PointIndex notedAfter(points, ids);
  notedAfter.NoteEntriesById(points.size());
  const PointIndex notedAsBuilt(points, ids, points.size());

  for (int probe = 0; probe < 400; ++probe) {
    const PointIndex& index = probe % 4 < 2 ? notedAfter : notedAsBuilt;
    const PointIndex::Id a = ids[random() % ids.size()];
    PointIndex::Id b = ids[random() % ids.size()];
    while (probe % 2 == 1 && !AreOnOneGridLine(points[a]->GetApproximatedPoint(), points[b]->GetApproximatedPoint()))
      b = ids[random() % ids.size()];
    std::vector<bool> betweenObjects(points.size());
    index.ForEachNear(*points[a], *points[b], [&](PointIndex::Id id) { betweenObjects[id] = true; });
    std::vector<bool> betweenIds(points.size());
    index.ForEachNear(a, b, [&](PointIndex::Id id) { betweenIds[id] = true; });
    for (PointIndex::Id i = 0; i < points.size(); ++i) {
      if (!IsOnSegment(points[i]->GetApproximatedPoint(), points[a]->GetApproximatedPoint(),
                       points[b]->GetApproximatedPoint()))
        continue;
      EXPECT_TRUE(betweenObjects[i]) << "probe " << probe << ", point " << i;
      EXPECT_EQ(betweenIds[i], i != a && i != b) << "probe " << probe << ", point " << i;
    }
  }
}

}  // namespace
