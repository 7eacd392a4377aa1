/*
 * Checks whether two polygons pass through one another, and the edge test that places a point
 * between two edges of a polygon. Horizontal floors in the plane z = 0 meet upright walls in the
 * plane y = 1, so the outcome depends only on the wall's range in x and on its lower end.
 */
#include <gtest/gtest.h>

#include <zyl/tree/check/ZylQevBSPIsIntersectionPolygonPolygon.h>

#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

// The polyhedron is a temporary; the returned reference keeps its polygon alive.
Ref<ZylQevBSPPolygon> MakeQuad(const std::vector<ZylMathPoint>& corners) {
  return MakePolyhedron(corners, {{0, 1, 2, 3}})->GetPolygon(0);
}

/// A rectangle in the plane y = 1.
Ref<ZylQevBSPPolygon> MakeWall(double left, double right, double bottom = -1) {
  return MakeQuad({{left, 1, bottom}, {right, 1, bottom}, {right, 1, 2}, {left, 1, 2}});
}

ZylQevExtendedBool Intersect(const Ref<ZylQevBSPPolygon>& a, const Ref<ZylQevBSPPolygon>& b) {
  ZylQevBSPIsIntersectionPolygonPolygon test(a.get(), b.get());
  EXPECT_EQ(test.Run(), kSuccess);
  return test.IsIntersection();
}

// At y = 1 both floors reach from x = 0 to x = 2, the square through the middle of two edges and
// the diamond through two corners. The wall from 2 to 3 touches the end only, and the one whose
// bottom is 0 merely stands on the floor, so both answer kFalse. Swapping the arguments must not
// change an answer. Polygons in a common plane give kUndefined.
TEST(PolygonIntersectionTest, PassingThroughCountsAndTouchingDoesNot) {
  const auto square = MakeQuad({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  const auto diamond = MakeQuad({{0, 1, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}});
  const std::vector<std::pair<Ref<ZylQevBSPPolygon>, ZylQevExtendedBool>> walls{
      {MakeWall(0.5, 1.5), kTrue}, {MakeWall(1, 3), kTrue},     {MakeWall(0, 2), kTrue},    {MakeWall(2, 3), kFalse},
      {MakeWall(-2, -1), kFalse},  {MakeWall(0, 2, 0), kFalse}, {MakeWall(0, 2, 1), kFalse}};
  for (const auto& floor : {square, diamond}) {
    for (const auto& [wall, answer] : walls) {
      EXPECT_EQ(Intersect(floor, wall), answer);
      EXPECT_EQ(Intersect(wall, floor), answer);
    }
  }
  EXPECT_EQ(Intersect(square, square), kUndefined);
  EXPECT_EQ(ZylQevBSPIsIntersectionPolygonPolygon(square.get(), nullptr).Run(), kFailure);
}

TEST(PolygonIntersectionTest, EdgeTestNamesTheFirstEdgeThatStopsThePoint) {
  const auto square = MakeQuad({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  for (const auto& [x, result, edge] :
       {std::tuple(1, kTrue, -1), std::tuple(0, kUndefined, 0), std::tuple(3, kFalse, 2)}) {
    // None of the expected answers is kUndecided, so a result that was never written shows up.
    ZylQevExtendedBool found = kUndecided;
    int stop = 0;
    // The strip between edges 0 and 2 is 0 < x < 2. A point at x = 1 is stopped by neither and
    // gives -1, x = 0 lies on edge 0, and x = 3 is beyond edge 2. The point itself is off the
    // square's plane.
    ASSERT_EQ(ZylQevBSPIsIntersectionPolygonPolygon::IsPointBetweenTwoPoints(MakeWall(x, 9)->GetCachedPoint(0), 0, 2,
                                                                             square.get(), found, stop),
              kSuccess);
    EXPECT_EQ(found, result);
    EXPECT_EQ(stop, edge);
  }
}

}  // namespace
