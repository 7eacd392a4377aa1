/*
 * Simplifies meshes and measures independently how far the surface has moved. Decimated works on a
 * fresh copy and checks that the number of open edges is unchanged, and Deviation samples one
 * surface against the triangles of the other. Because that measure is one-sided, the main test
 * applies it both ways. Other cases check topology, degenerate triangles and refused input, and
 * the last one runs meshoptimizer on the same plate for comparison.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <zyl/mesh/ZylQevMeshEdgeSplitter.h>

#include "platform/mesh/Decimation.h"
#include "platform/mesh/TriangleTree.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

// If the point projects strictly inside all three sides, the distance to the plane counts;
// otherwise it is the distance to the nearest side. A triangle without area has a zero normal, so
// it falls back to its sides and the normal is never normalized.
double Distance(const ZylMathPoint& point, const TrianglePoints& triangle) {
  const ZylMathVector normal = NormalOf(triangle);
  bool isAbove = true;
  double nearest = ZylMathInfinite;
  for (int k = 0; k < 3; ++k) {
    const ZylMathVector edge = triangle[NextCorner(k)] - triangle[k];
    const ZylMathVector offset = point - triangle[k];
    isAbove &= Dot(Cross(edge, offset), normal) > 0;
    nearest = std::min(nearest, (offset - edge * std::clamp(Dot(offset, edge) / edge.SquareNorm(), 0.0, 1.0)).Norm());
  }
  return isAbove ? std::abs(Dot(point - triangle[0], normal.Normalized())) : nearest;
}

/// How far a net of points on one surface gets from the other; infinite beyond the reach.
double Deviation(const IndexedMesh& from, const IndexedMesh& to, double reach) {
  constexpr int kSteps = 4;
  const TriangleTree tree(to);
  double largest = 0;
  for (const ZylPolyTriangle& triangle : from.triangles) {
    const TrianglePoints corners = from.PointsOf(triangle);
    ZylMathBox box = BoxOf(corners);
    box.Inflate(reach);
    // One query serves all samples of the triangle: they lie in its box, so the inflated box meets
    // any triangle within reach of one of them. With no candidate the distance stays infinite.
    const auto near = tree.Near(box);
    for (int i = 0; i <= kSteps; ++i) {
      // With four steps this visits 15 points, corners and sides included.
      for (int j = 0; i + j <= kSteps; ++j) {
        const ZylMathPoint point =
            corners[0] + ((corners[1] - corners[0]) * i + (corners[2] - corners[0]) * j) / kSteps;
        double nearest = ZylMathInfinite;
        for (const TrianglePoints* other : near) nearest = std::min(nearest, Distance(point, *other));
        largest = std::max(largest, nearest);
      }
    }
  }
  return largest;
}

IndexedMesh Decimated(const IndexedMesh& shape, double deviation) {
  const auto mesh = NewMesh(shape);
  EXPECT_EQ(Decimate(*mesh, deviation), kPolyDone);
  EXPECT_EQ(CountOpenEdges(*mesh), CountOpenEdges(*NewMesh(shape)));
  return ReadMesh(*mesh).value();
}

IndexedMesh Refined(const IndexedMesh& shape, double longestEdge) {
  const auto mesh = NewMesh(shape);
  ZylQevMeshEdgeSplitter(mesh.get(), longestEdge).Run();
  return ReadMesh(*mesh).value();
}

IndexedMesh Roughened(IndexedMesh shape, double amplitude) {
  std::mt19937 random(1);
  std::uniform_real_distribution noise(-amplitude, amplitude);
  // Triangles share points by index, so moving a point moves all its triangles together and opens
  // no gap.
  for (ZylMathPoint& point : shape.points) point += {noise(random), noise(random), noise(random)};
  return shape;
}

IndexedMesh PimpledPlate() {
  IndexedMesh plate = PlateShape(40, 40);
  // The plate has 41 * 41 = 1681 points, so index 840 is the one in the centre. Its height of 0.3
  // exceeds the deviation of 0.1 used below, so flattening it would be wrong.
  plate.points[plate.points.size() / 2].z = 0.3;
  return plate;
}

TEST(Decimation, StaysWithinTheDeviationBothWays) {
  const struct {
    IndexedMesh shape;
    double deviation;
    std::size_t mostTriangles;
  } cases[] = {
      {TorusShape(10, 3, 64, 32), 0.2, 1400},
      {TorusShape(10, 3, 32, 16), 1, 300},
      {Roughened(Refined(LShape(), 0.15), 0.02), 0.06, 1000},
      {PimpledPlate(), 0.1, 180},
  };
  for (const auto& [shape, deviation, mostTriangles] : cases) {
    const IndexedMesh result = Decimated(shape, deviation);
    // Guards against a decimator that does nothing: the first torus starts with 2 * 64 * 32 = 4096
    // triangles and may keep 1400.
    EXPECT_LE(result.triangles.size(), mostTriangles) << "of " << shape.triangles.size();
    EXPECT_LE(Deviation(shape, result, deviation), deviation);
    EXPECT_LE(Deviation(result, shape, deviation), deviation);
  }
}

TEST(Decimation, WithoutDeviationLeavesTheCornersOfAPolyhedron) {
  // Turning and moving rounds the coordinates, so faces are flat only up to rounding. The points
  // added by refining must still go, leaving the 12 corners.
  const IndexedMesh result = Decimated(Moved(Turned(Refined(LShape(), 0.2), {1, 2, 3}, 1), {100, 200, 300}), 0);
  EXPECT_EQ(result.points.size(), 12u);
  EXPECT_NEAR(MeshVolume(*NewMesh(result)), 3, 1e-9);
}

TEST(Decimation, KeepsTheTopologyAtAnyDeviation) {
  const IndexedMesh torus = Decimated(TorusShape(10, 3, 24, 12), INFINITY);
  // On a closed torus V - E + F = 0 and E = 3F / 2, hence F = 2V. A closed surface with another
  // number of handles would break this equality.
  EXPECT_EQ(torus.triangles.size(), 2 * torus.points.size());
  EXPECT_EQ(Decimated(TetrahedronShape(), 100), TetrahedronShape());
}

TEST(Decimation, DropsNeedlesThatLieBackToBack) {
  IndexedMesh cube = CubeShape();
  cube.points.insert(cube.points.end(), {{0.25, 0, 0}, {0.5, 0, 0}});
  // The four triangles lie on the cube edge from 0 to 1 and use each of their sides once in each
  // direction, so they are closed by themselves. Both they and points 8 and 9 must disappear.
  cube.triangles.insert(cube.triangles.end(), {{0, 8, 9}, {0, 9, 1}, {1, 9, 8}, {1, 8, 0}});
  EXPECT_EQ(Decimated(cube, 0), CubeShape());
}

TEST(Decimation, RefusesANegativeDeviation) {
  const auto plate = NewMesh(PlateShape(3, 3));
  for (const double deviation : {-1.0, double{NAN}}) EXPECT_EQ(Decimate(*plate, deviation), kPolyFailed);
  EXPECT_EQ(ReadMesh(*plate), PlateShape(3, 3));
}

// The reason for a decimator of our own.
TEST(Decimation, MeshoptimizerDoesNotKeepTheDeviation) {
  constexpr double kDeviation = 0.1;
  const IndexedMesh plate = PimpledPlate();
  std::vector<float> xyz;
  for (const auto& [x, y, z] : plate.points) xyz.insert(xyz.end(), {float(x), float(y), float(z)});
  std::vector<int> indices;
  for (const ZylPolyTriangle& triangle : plate.triangles)
    indices.insert(indices.end(), triangle.begin(), triangle.end());

  // The simplifier takes an error relative to the size of the mesh, so the absolute deviation is
  // divided by that scale.
  const float error = kDeviation / meshopt_simplifyScale(xyz.data(), plate.points.size(), sizeof(float[3]));
  // A target of 0 indices leaves the error limit to stop the simplification, and locking the
  // border keeps the plate's outline.
  indices.resize(meshopt_simplify(indices.data(), indices.data(), indices.size(), xyz.data(), plate.points.size(),
                                  sizeof(float[3]), 0, error, meshopt_SimplifyLockBorder));
  IndexedMesh result{plate.points, {}};
  for (std::size_t i = 0; i < indices.size(); i += 3)
    result.triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
  // The reach of 1 is wider than the permitted deviation, so larger distances are measured instead
  // of becoming infinite at once.
  EXPECT_GT(Deviation(plate, result, 1), 2 * kDeviation);
}

}  // namespace
}  // namespace zyl::test
