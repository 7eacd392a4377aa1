/*
 * Checks that MeetingPoint gives the same rounded position for three planes in any order, and that
 * an open PointScope makes it hand out one shared record for them. The planes are picked so that
 * computing with them in another order does round differently, without which the checks would pass
 * trivially. Scopes nest: the innermost one supplies the current table, and closing it brings back
 * the one outside.
 */
#include <algorithm>
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>

#include "geometry/PointTable.h"
#include "support/Primitives.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Permutation = std::array<std::size_t, 3>;

PlaneTriple Permuted(const std::array<PlaneRef, 3>& planes, const Permutation& order) {
  return {planes[order[0]].get(), planes[order[1]].get(), planes[order[2]].get()};
}

/// Three planes whose meeting point, computed in doubles, rounds differently for two orders of the planes.
std::array<PlaneRef, 3> PlanesWhoseOrderMatters() {
  Random random(3);
  // The fixed seed makes the search end at the same planes in each run. A triple is passed over if
  // it does not meet or if both orders happen to round alike.
  for (;;) {
    const std::array<PlaneRef, 3> planes{PlaneOf(RandomPlane(random)), PlaneOf(RandomPlane(random)),
                                         PlaneOf(RandomPlane(random))};
    bool meet = false;
    const PointRef first =
        Adopt(ZylQevBSPPointNS::CreatePoint(planes[0].get(), planes[1].get(), planes[2].get(), meet));
    const PointRef other =
        Adopt(ZylQevBSPPointNS::CreatePoint(planes[1].get(), planes[2].get(), planes[0].get(), meet));
    if (meet && first->GetApproximatedPoint() != other->GetApproximatedPoint()) return planes;
  }
}

TEST(PointTable, APointRoundsAlikeInWhateverOrderItsPlanesAreNamed) {
  const std::array<PlaneRef, 3> planes = PlanesWhoseOrderMatters();
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  Permutation order{0, 1, 2};
  const ZylMathPoint position = MeetingPoint(Permuted(planes, order), nullptr)->GetApproximatedPoint();
  do {
    EXPECT_EQ(MeetingPoint(Permuted(planes, order), nullptr)->GetApproximatedPoint(), position);
    EXPECT_EQ(MeetingPoint(Permuted(planes, order), factory.get())->GetApproximatedPoint(), position);
    // The scope lasts for one pass, so its table starts empty and the point is computed from this
    // order instead of being found under an earlier one.
    const PointScope scope;
    EXPECT_EQ(MeetingPoint(Permuted(planes, order), nullptr)->GetApproximatedPoint(), position);
  } while (std::ranges::next_permutation(order).found);
}

TEST(PointTable, GivesOneRecordForThePointOfTheSamePlanesWhileItIsOpen) {
  const std::array<PlaneRef, 3> planes = PlanesWhoseOrderMatters();
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  PointRef kept;
  {
    PointScope scope;
    // The temporary reference is gone after this line. The raw pointer stays valid because the
    // table holds the point.
    const ZylQevBSPPoint* first = MeetingPoint(Permuted(planes, {2, 0, 1}), nullptr).get();
    // The table alone holds the point now, and hands it out again.
    kept = MeetingPoint(Permuted(planes, {1, 0, 2}), nullptr);
    EXPECT_EQ(kept.get(), first);
    // One beyond the first holder: the table and kept.
    EXPECT_EQ(kept->GetRefCount(), 1);

    // A factory interns its own, which the table leaves alone.
    const PointRef interned = MeetingPoint(Permuted(planes, {0, 1, 2}), factory.get());
    EXPECT_NE(interned.get(), kept.get());
    EXPECT_EQ(scope.Table().Size(), 1u);

    {
      const PointScope inner;
      // The inner table knows nothing of the outer one's point. As kept is still alive, a new
      // point cannot have its address.
      EXPECT_NE(MeetingPoint(Permuted(planes, {0, 1, 2}), nullptr).get(), kept.get());
    }
    EXPECT_EQ(PointTable::Current(), &scope.Table());
    EXPECT_EQ(MeetingPoint(Permuted(planes, {0, 2, 1}), nullptr).get(), kept.get());
  }
  EXPECT_EQ(PointTable::Current(), nullptr);
  // Closing the scope released the table's reference, which leaves the test as the one holder.
  EXPECT_EQ(kept->GetRefCount(), 0);
  EXPECT_NE(MeetingPoint(Permuted(planes, {0, 1, 2}), nullptr).get(), kept.get());
}

TEST(PointTable, MakesAPointAnewOnceItsRecordHasExchangedAPlane) {
  const std::array<PlaneRef, 3> planes = PlanesWhoseOrderMatters();
  const PointScope scope;
  const PointRef point = MeetingPoint(Permuted(planes, {0, 1, 2}), nullptr);
  // Equal coefficients but another object, so the record no longer names the planes that it was
  // filed under.
  const PlaneRef same = PlaneOf(planes[0]->GetCoords());
  ASSERT_TRUE(point->ReplacePlaneByEquivalentPlane(same.get(), planes[0].get()));

  const PointRef again = MeetingPoint(Permuted(planes, {0, 1, 2}), nullptr);
  EXPECT_NE(again.get(), point.get());
  EXPECT_TRUE(again->HasPlane(planes[0].get()));
  EXPECT_EQ(MeetingPoint({nullptr, planes[1].get(), planes[2].get()}, nullptr), nullptr);
}

}  // namespace
