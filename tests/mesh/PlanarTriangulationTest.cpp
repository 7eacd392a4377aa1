
/*
 * Builds meshes from loops on a plane, from the faces of a solid, from a flat 2D polygon and from
 * two wires, and judges them by vertex count, area, signed volume and open edges. Faulty input is
 * tried beside good input, each with the error code it must return.
 */
#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(PlanarTriangulation, LoopsOnATiltedPlaneFaceAlongItsNormal) {
  const ZylMathPlane plane({5, 6, 7}, {1, -2, 3});
  const auto square = [&](double low, double high) {
    return std::deque{plane.EvalPoint({low, low}), plane.EvalPoint({low, high}), plane.EvalPoint({high, high}),
                      plane.EvalPoint({high, low})};
  };
  ZylIPolyMesh* handedOut = nullptr;
  // Both loops run the same way round, and the inner one still cuts a hole: 16 - 1 = 15. The area
  // is summed along the plane's normal, so a triangle facing backwards would lower it.
  ASSERT_EQ(CreateMeshFromLoops(handedOut, {square(0, 4), square(1, 2)}, plane), kSuccess);
  const IndexedMesh ring = ReadMesh(*Adopt(handedOut)).value();
  EXPECT_EQ(ring.points.size(), 8u);
  double area = 0;
  for (const ZylPolyTriangle& triangle : ring.triangles)
    area += Dot(NormalOf(ring.PointsOf(triangle)), plane.GetNormal()) / 2;
  EXPECT_NEAR(area, 15, 1e-12);
}

TEST(PlanarTriangulation, PolygonsShareTheirPointsAndFailAlone) {
  // The half-spaces leave x, y >= 0 with x + y <= 2, and z from 0 to 3: a prism of volume 2 * 3 =
  // 6. The -1 given with each face turns it inwards, hence -6 below.
  const auto wedge = MakeConvex({{-1, 0, 0, 0}, {0, -1, 0, 0}, {1, 1, 0, -2}, {0, 0, -1, 0}, {0, 0, 1, -3}});
  std::deque<PlanarPolygon> polygons;
  for (const ZylQevBSPPolygon* polygon : wedge->GetPolygons()) {
    const PointList& points = polygon->GetVertices();
    polygons.push_back({{{points.begin(), points.end()}}, polygon->GetSupportingPlane(), -1});
  }
  FaultyMesh full(FaultyMesh::kNewVertices);
  EXPECT_EQ(WriteMeshGeneric(&full, polygons), kMeshFailure);

  ZylQevBSPPoint* const point = wedge->GetDistinctVertices().front();
  // The faulty loop goes in front of the good faces, so a writer that stopped at the first error
  // would leave the mesh open.
  const std::pair<std::deque<ZylQevBSPPoint*>, ZylQevErrorTypes> extras[] = {{{point, point}, kLoopRefused},
                                                                             {{point, nullptr, point}, kMeshFailure}};
  for (const auto& [loop, result] : extras) {
    const auto mesh = ZylPolyMeshImpl::New();
    polygons.push_front({{loop}, point->GetP1(), 1});
    EXPECT_EQ(WriteMeshGeneric(mesh.get(), polygons), result);
    EXPECT_EQ(CountOpenEdges(*mesh), 0);
    EXPECT_DOUBLE_EQ(MeshVolume(*mesh), -6);
    polygons.pop_front();
  }
}

TEST(PlanarTriangulation, OnlyATriangulatedPolygonBecomesAMesh) {
  ZylPolyPolygon2D polygon;
  // The corner at (1, 1) is hollow: the diagonal from (0, 0) gives two triangles of area 2, the
  // other one would give 8 and 4.
  for (const ZylMathPoint2D& corner : {ZylMathPoint2D{0, 0}, {4, 0}, {1, 1}, {0, 4}}) polygon.AddVertex(corner);
  EXPECT_EQ(TriangulationPolyPolyg2D({}, &polygon), kMeshFailure);
  polygon.AddFace({0, 1, 2, 3});
  ZylIPolyMesh* mesh = nullptr;
  EXPECT_EQ(Compute3DMeshFromTriangulatedPolyg2D(&polygon, mesh), kUnresolved);
  ASSERT_EQ(mesh, nullptr);

  ASSERT_EQ(TriangulationPolyPolyg2D({}, &polygon), kSuccess);
  ASSERT_EQ(Compute3DMeshFromTriangulatedPolyg2D(&polygon, mesh), kSuccess);
  EXPECT_EQ(ComputeMeshArea(Adopt(mesh).get()), 4);
}

TEST(PlanarTriangulation, TwoWiresMakeAWall) {
  const std::vector<ZylMathPoint> bottom{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const std::vector<ZylMathPoint> top{{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {2, 2, 4}, {0, 2, 3}};
  ZylIPolyMesh* mesh = nullptr;
  EXPECT_EQ(CreateMeshFrom2Wires({bottom, {}}, mesh), kToleranceTooTight);
  EXPECT_EQ(CreateMeshFrom2Wires({{{bottom[0]}, {top[0]}}}, mesh), kFaceFailure);
  EXPECT_EQ(CreateMeshFrom2Wires({bottom, bottom}, mesh), kMeshFailure);

  // The wires are not closed: three sides of 6, 7 and 7 make the area of 20, and a fourth would
  // add 6.
  ASSERT_EQ(CreateMeshFrom2Wires({bottom, top}, mesh), kSuccess);
  const auto wall = Adopt(mesh);
  EXPECT_EQ(wall->GetNbVertices(), 9);
  EXPECT_EQ(CheckMeshNormalZOrientations(mesh, 0), 0);
  EXPECT_DOUBLE_EQ(ComputeMeshArea(mesh), 20);
}

}  // namespace
}  // namespace zyl::test
