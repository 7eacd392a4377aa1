/*
 * Checks two strategies for choosing the next plane of a tree: by a list of priorities, and by the
 * highest count. Ask puts the same faces to the three overloads of a selector and returns their
 * answers as positions in the list of faces, so that differences between the overloads become
 * visible. Planes are compared by address, which works because the polygons come from the one box
 * of the fixture.
 */
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/convert/CMinimizeSplitsPlaneSelector.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelectorForRemoval.h>

#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

class PlaneSelectors : public testing::Test {
 protected:
  ZylQevBSPPlane* Plane(int face) const { return m_Box->GetPolygon(face)->GetSupportingPlane(); }

  /// The answers of the three selections among these faces of the box.
  std::vector<int> Ask(ZylQevBSPPlaneSelector& selector, const std::vector<int>& faces) const {
    const auto polyhedron = MakeRef<ZylQevBSPPolyhedron>();
    for (const int face : faces) polyhedron->AddAPolygon(m_Box->GetPolygon(face), kOutward);
    const std::vector polygons(polyhedron->GetBeginPolygonIterator(), polyhedron->GetEndPolygonIterator());
    // The first overload returns an iterator, which is turned into an index; the other two return
    // an index directly.
    return {static_cast<int>(selector.SelectNextPolygonByPlane(&polygons) - polygons.begin()),
            selector.SelectNextPolygonIndexByPlane(*polyhedron),
            selector.SelectNextPolygonIndexByPlane(polyhedron->GetAllPolygonsAndOrientations())};
  }

  const Ref<ZylQevBSPPolyhedron> m_Box = MakeBox({0, 0, 0}, {1, 1, 1});
};

TEST_F(PlaneSelectors, ForRemovalFollowsItsPriorities) {
  const std::vector priority{Plane(5), Plane(2), Plane(1)};
  ZylQevBSPPlaneSelectorForRemoval selector(&priority);
  // Plane 5 is absent, so plane 2 is sought. It stands at positions 1 and 3: the iterator overload
  // takes the first and the index overloads the last. Without a match or without a list, the
  // answer is position 0.
  EXPECT_EQ(Ask(selector, {1, 2, 0, 2, 1}), (std::vector{1, 3, 3}));
  EXPECT_EQ(Ask(selector, {0, 3}), (std::vector{0, 0, 0}));
  ZylQevBSPPlaneSelectorForRemoval withoutList;
  EXPECT_EQ(Ask(withoutList, {0, 5}), (std::vector{0, 0, 0}));
}

TEST_F(PlaneSelectors, MinimizeSplitsTakesTheFirstMaximumAndCountsAMissingPlaneZero) {
  const CMinimizeSplitsPlaneSelector::PlaneCounts counts{{Plane(0), 3}, {Plane(1), 5}, {Plane(2), 5}};
  CMinimizeSplitsPlaneSelector selector(&counts);
  // The faces count 0, 3, 5 and 5, and the tie goes to position 2. With no faces the iterator
  // overload returns the end, here 0, and the others return -1.
  EXPECT_EQ(Ask(selector, {4, 0, 1, 2}), (std::vector{2, 2, 2}));
  EXPECT_EQ(Ask(selector, {}), (std::vector{0, -1, -1}));
}

}  // namespace
