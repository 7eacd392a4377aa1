/*
 * Checks the reordering of a polyhedron's polygons, in place, before a conversion. Given a point,
 * the operator brings the nearest planes forward; without one, it moves the polygons on the convex
 * hull to the end. Orientations have to travel with their polygons.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/convert/ZylQevBSPSortConvexPolygonsOpe.h>

#include "support/Console.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

TEST(PolygonSorter, BringsTheNearestPlanesForwardWithTheirOrientations) {
  for (const bool fullSort : {false, true}) {
    const auto box = MakeBox({0, 0, 0}, {10, 2, 6});
    box->GetPolygonsOrientations()[2] = kInward;
    const auto faces = box->GetAllPolygonsAndOrientations();
    ASSERT_EQ(ZylQevBSPSortConvexPolygonsOpe(box.get(), {3, 1, 4}, fullSort).Run(), kSuccess);

    std::vector<OrientedPolygon> expected;
    // The point (3, 1, 4) is at distances 3, 7, 1, 1, 4 and 2 from faces 0 to 5. A full sort gives
    // 2, 3, 5, 0, 4, 1, with the tie in its old order. Otherwise the nearest face, 2, just changes
    // places with face 0.
    for (const int face : fullSort ? std::vector{2, 3, 5, 0, 4, 1} : std::vector{2, 1, 0, 3, 4, 5}) {
      expected.push_back(faces[face]);
    }
    EXPECT_EQ(box->GetAllPolygonsAndOrientations(), expected);
  }
}

TEST(PolygonSorter, MovesHullPolygonsToTheEnd) {
  const auto corner = MakeVoxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ZylQevBSPSortConvexPolygonsOpe sorter(corner.get());
  const CapturedConsole console;
  ASSERT_EQ(sorter.Run(), kSuccess);
  EXPECT_EQ(sorter.GetNbPolygonInConvexHull(), corner->GetNbPolygons() - 2);
  // The two faces in the notch of the L, in the planes x = 1 and y = 1, are the ones off the hull.
  // Both planes contain this point.
  for (const int face : {0, 1}) EXPECT_EQ(corner->GetPolygon(face)->GetSupportingPlane()->Evaluate({1, 1, 0.5}), 0);
  // Counted before the null case below writes a message of its own to the same capture.
  EXPECT_EQ(std::ranges::count(console.Text(), '\n'), 6);

  EXPECT_EQ(ZylQevBSPSortConvexPolygonsOpe(nullptr).Run(), kFailure);
  EXPECT_TRUE(console.Contains("Error Null Pointer : (m_polyedron)"));
}

}  // namespace
