/*
 * Checks the operator that numbers the vertices of a closed polyhedron and gathers the polygons
 * around each. Its rings are compared with those that the polyhedron builds itself, keyed by
 * point. A vertex is looked up through three planes that meet in it, and Run has to succeed before
 * the rings are read.
 */
#include <memory>

#include <gtest/gtest.h>

#include <zyl/tree/check/ZylQevBSPPolyhedronOneRingOpe.h>

#include "support/Console.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

TEST(OneRingTest, RingsHoldThePolygonsOfEachVertexWhateverTheirOrientations) {
  for (unsigned seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    // Planes that the factory already holds the other way round give faces of orientation -1.
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
    for (int i = 0; i < 100; ++i) MakePlane(RandomGridPlane(random), factory.get());
    const auto solid = RandomSolid(SolidKind::kGridConvex, random, factory.get());
    ZylQevBSPPolyhedronOneRingOpe rings(solid.get());
    ASSERT_EQ(rings.Run(), kSuccess);

    std::unordered_map<ZylQevBSPPoint*, std::vector<ZylQevBSPPolygon*>> holders;
    ASSERT_EQ(solid->BuildOneRingOfVertices(holders), kSuccess);
    for (const auto& [point, polygons] : holders) {
      // A closed solid has at least three faces at a vertex, so these indices exist. Three
      // different face planes at a corner of a convex solid meet in that corner alone, so the
      // first three are enough even where more faces meet.
      const int vertex = rings.GetVertexNumFromPlanes(
          {polygons[0]->GetSupportingPlane(), polygons[1]->GetSupportingPlane(), polygons[2]->GetSupportingPlane()});
      EXPECT_EQ(rings.GetVertexRing(vertex), ZylQevBSPPolyhedronOneRingOpe::Ring(polygons.begin(), polygons.end()));
      EXPECT_TRUE(rings.IsVertexInRingPlanes(vertex));
    }
    // A number equal to the count of vertices belongs to none of them and gets an empty ring, not
    // an error.
    EXPECT_TRUE(rings.GetVertexRing(static_cast<int>(holders.size())).empty());
  }
}

TEST(OneRingTest, OpenPolyhedronFails) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  box->RemovePolygon(box->GetPolygon(5));
  const CapturedConsole console;
  ZylQevBSPPolyhedronOneRingOpe rings(box.get());
  EXPECT_EQ(rings.Run(), kFailure);
  EXPECT_TRUE(console.Contains("ZylQevBSPPolyhedronOneRingOpe::Run : error in  : 1"));
  // After a failed Run the query must still answer, even for a negative number.
  EXPECT_FALSE(rings.IsVertexInRingPlanes(-1));
}

}  // namespace
