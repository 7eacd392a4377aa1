/*
 * Splits mesh edges until none exceeds a limit in the maximum norm, and checks that area, volume
 * and closedness survive, and that bad input or an impossible split throws.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshEdgeSplitter.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/FaultyMesh.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

using ZylQevMeshUtilities::ComputeMeshArea;

TEST(EdgeSplitter, KeepsTheSurfaceAndLeavesNoLongEdge) {
  const IndexedMesh triangle{{{0, 0, 0}, {4, 0, 0}, {3, 1, 0}}, {{0, 1, 2}}};
  for (const IndexedMesh& shape : {triangle, LShape(2), TorusShape(3, 1, 6, 4)}) {
    const auto before = NewMesh(shape);
    const auto mesh = NewMesh(shape);
    ZylQevMeshEdgeSplitter(mesh.get(), 0.4).Run();
    const IndexedMesh refined = ReadMesh(*mesh).value();
    for (const ZylPolyTriangle& vertices : refined.triangles) {
      const auto [a, b, c] = refined.PointsOf(vertices);
      ASSERT_LE(std::max({MaxNorm(a - b), MaxNorm(b - c), MaxNorm(c - a)}), 0.4);
    }
    EXPECT_NEAR(ComputeMeshArea(mesh.get()), ComputeMeshArea(before.get()), 1e-10);
    EXPECT_NEAR(MeshVolume(*mesh), MeshVolume(*before), 1e-10);
    // Only closedness is compared, not the count: splitting the border of an open mesh gives it
    // more open edges.
    EXPECT_EQ(CountOpenEdges(*mesh) == 0, CountOpenEdges(*before) == 0);
  }
}

TEST(EdgeSplitter, LeavesAnEdgeAtTheLimit) {
  const auto cube = NewMesh(CubeShape());
  // In the maximum norm the diagonals of the unit cube's faces also measure 1, so no edge exceeds
  // the limit.
  ZylQevMeshEdgeSplitter(cube.get(), 1).Run();
  EXPECT_EQ(ReadMesh(*cube), CubeShape());
}

TEST(EdgeSplitter, ThrowsWhereItCannotGoOn) {
  FaultyMesh full(FaultyMesh::kNewTriangles, CubeShape());
  const auto cube = NewMesh(CubeShape());
  // Near 1e16 doubles lie 2 apart, so an edge of length 2 has no representable midpoint and cannot
  // be split to reach the limit of 1.
  const auto coarse = NewMesh(Moved(CubeShape(2), {1e16, 1e16, 1e16}));
  const std::pair<ZylIPolyMesh*, double> cases[] = {
      {nullptr, 1}, {cube.get(), 0}, {cube.get(), NAN}, {&full, 0.5}, {coarse.get(), 1}};
  for (const auto& [mesh, limit] : cases) EXPECT_THROW(ZylQevMeshEdgeSplitter(mesh, limit).Run(), std::runtime_error);
}

}  // namespace
}  // namespace zyl::test
