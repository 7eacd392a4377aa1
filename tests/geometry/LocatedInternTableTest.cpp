/*
 * Drives a LocatedInternTable of planes through adding, finding, compaction and clearing, with a
 * hash that crowds all keys into three neighbouring values. Lookups and additions go through a
 * Request made for the key, while EraseIf and Clear act on the whole table. Reference counts show
 * who still holds a plane.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPCartesianPlane.h>

#include "geometry/LocatedInternTable.h"
#include "support/Primitives.h"

using namespace zyl;
using namespace zyl::test;

namespace {

/// Puts the planes x = k in runs that start at the last slots of the one shard, so that they wrap round its end.
struct CrowdedHash {
  std::size_t operator()(const PlaneEquation& equation) const {
    // The fourth coefficient of X(k) is -k, so k = 0, 1 and 2 hash to the largest 64-bit value,
    // the one below and the one below that, and k = 3 starts again at the largest.
    return ~std::uint64_t{0} - static_cast<std::uint64_t>(-equation[3]) % kRuns;
  }
  static constexpr std::uint64_t kRuns = 3;
};

struct KeyOf {
  const PlaneEquation& operator()(const ZylQevBSPPlane& plane) const { return plane.GetCoords(); }
};

using Table = LocatedInternTable<PlaneEquation, ZylQevBSPPlane, CrowdedHash, std::equal_to<>, KeyOf, 1>;

PlaneEquation X(int k) { return {1, 0, 0, -static_cast<double>(k)}; }

TEST(LocatedInternTable, ACompactionInPlaceKeepsEveryPlaneThatStaysWithinReach) {
  constexpr int kNbPlanes = 200;
  Table table;
  std::vector<PlaneRef> held;
  for (int k = 0; k < kNbPlanes; ++k) {
    Table::Request request(table, X(k));
    ASSERT_FALSE(request.Contains(X(k)));
    const PlaneRef plane = request.Add(PlaneOf(X(k)));
    // The 67 planes with k % 3 == 1 lose their last outside holder here. They also share one hash
    // value, so the compaction opens gaps between entries that must still be found.
    if (k % 3 != 1) held.push_back(plane);
  }
  ASSERT_EQ(table.Size(), std::size_t{kNbPlanes});

  table.EraseIf([](const ZylQevBSPPlane& plane) { return plane.GetRefCount() == 0; });
  EXPECT_EQ(table.Size(), held.size());
  // Held planes were stored in ascending k, so one running index pairs them with the keys that
  // remain.
  std::size_t next = 0;
  for (int k = 0; k < kNbPlanes; ++k) {
    Table::Request request(table, X(k));
    table.FetchAhead(X(k + 1));
    const PlaneRef found = request.Find(X(k));
    if (k % 3 == 1) {
      EXPECT_FALSE(found) << k;
    } else {
      EXPECT_EQ(found, held[next++]) << k;
    }
  }
  for (const PlaneRef& plane : held) EXPECT_EQ(plane->GetRefCount(), 1) << "the test and the table";
  // The 133 successful finds count as reuses, the 67 failed ones do not.
  EXPECT_EQ(table.GetStatistics().reuses, held.size());
}

TEST(LocatedInternTable, AnEqualKeyTakesThePlaceOfTheOldObject) {
  Table table;
  const PlaneRef first = PlaneOf(X(4));
  const PlaneRef second = PlaneOf(X(4));
  Table::Request(table, X(4)).Add(first);
  Table::Request(table, X(4)).Add(second);
  EXPECT_EQ(table.Size(), 1U);
  EXPECT_EQ(first->GetRefCount(), 0) << "let go by the table";
  EXPECT_EQ(Table::Request(table, X(4)).Find(X(4)), second);
  table.Clear();
  EXPECT_EQ(second->GetRefCount(), 0);
  EXPECT_EQ(table.Size(), 0U);
}

}  // namespace
