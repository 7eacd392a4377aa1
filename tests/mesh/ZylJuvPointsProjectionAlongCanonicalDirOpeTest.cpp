/*
 * Projects points onto a mesh along a coordinate axis and lists the hits of the line through them,
 * as pairs of depth and triangle index. A plain search over all triangles serves as the reference
 * on a turned torus; plates and a cube then pin down snapping, tolerance, layers and reduction to
 * chosen triangles.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylJuvPointsProjectionAlongCanonicalDirOpe.h>

#include "platform/mesh/Orientation.h"
#include "support/Console.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

using Projection = ZylJuvPointsProjectionAlongCanonicalDirOpe;

// The direction is an int so that a test can also pass a value that names no axis.
std::unique_ptr<Projection> Project(const Ref<ZylIPolyMesh>& mesh, int direction = Projection::kAlongZ,
                                    Projection::MeshOverlap overlap = Projection::kManyLayers) {
  return std::unique_ptr<Projection>(ZylJuvCreatePointsProjectionAlongCanonicalDirOpe(
      mesh.get(), static_cast<Projection::Direction>(direction), overlap));
}

/// The ascending depths at which the line through a point crosses any triangle.
std::vector<double> SearchDepths(const IndexedMesh& shape, const ZylMathPoint& point, int axis) {
  std::vector<double> depths;
  for (const ZylPolyTriangle& triangle : shape.triangles) {
    const auto [a, b, c] = shape.PointsOf(triangle);
    // Seen along the axis, the three cross products are twice the signed areas between the point
    // and each side. The point is inside when all have one sign, whichever way the triangle faces.
    // For a triangle seen edge-on they sum to zero, so it is skipped before the division by
    // normal[axis].
    const double u = Cross(a - point, b - point)[axis];
    if (u * Cross(b - point, c - point)[axis] <= 0 || u * Cross(c - point, a - point)[axis] <= 0) continue;
    const ZylMathVector normal = Cross(b - a, c - a);
    depths.push_back(point[axis] + Dot(normal, a - point) / normal[axis]);
  }
  std::ranges::sort(depths);
  return depths;
}

TEST(Projection, AgreesWithASearchOfAllTriangles) {
  const IndexedMesh shape = Turned(TorusShape(300, 100, 20, 10), {1, 2, 3}, 1);
  const auto mesh = NewMesh(shape);
  std::mt19937 random(1);
  std::uniform_real_distribution coordinate(-420.0, 420.0);
  for (int axis = 0; axis < 3; ++axis) {
    const auto projection = Project(mesh, axis);
    for (int trial = 0; trial < 500; ++trial) {
      // The seed is fixed, so each run tries the same points. Lines that miss the torus count too:
      // they must give no hits and a projection that returns false.
      const ZylMathPoint point{coordinate(random), coordinate(random), coordinate(random)};
      const std::vector<double> depths = SearchDepths(shape, point, axis);
      Projection::Hits hits;
      projection->ComputeIntersectionsWithRay(ViewAlong(axis, point), hits, 0, trial % 2);
      ASSERT_EQ(hits.size(), depths.size());
      for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].first, depths[i], 1e-7);

      ZylMathPoint landing;
      ASSERT_EQ(projection->ComputeProjection(point, landing), !depths.empty());
      if (depths.empty()) continue;
      ZylMathPoint expected = point;
      // Of all crossings, the projection must land on the one nearest to the point, before or
      // behind it.
      expected[axis] = std::ranges::min(depths, {}, [&](double depth) { return std::abs(depth - point[axis]); });
      EXPECT_LT(landing.DistanceTo(expected), 1e-7);
    }
  }
}

TEST(Projection, ASnapConcernsOnlyItsTriangle) {
  // Near the corner of the lower plate a point lands on the corner itself. From z = 4 the upper
  // plate is nearer, 1 against 4, and the lower plate's corner must not pull the landing aside.
  const auto mesh = NewMesh(Joined(PlateShape(1, 1), Moved(PlateShape(1, 1), {-0.5, -0.4, 5})));
  ZylMathPoint landing;
  ASSERT_TRUE(Project(mesh)->ComputeProjection({0.005, 0.002, 1}, landing));
  EXPECT_EQ(landing, (ZylMathPoint{0, 0, 0}));
  ASSERT_TRUE(Project(mesh)->ComputeProjection({0.005, 0.002, 4}, landing));
  EXPECT_LT(landing.DistanceTo({0.005, 0.002, 5}), 1e-12);
}

TEST(Projection, PriorityLayersAndReductionChooseTheHits) {
  const auto cube = NewMesh(CubeShape());
  const auto projection = Project(cube);
  Projection::Hits hits;
  // The line passes 1e-5 outside the cube, ten times the tolerance: exact priority finds nothing,
  // the other mode still reports a hit.
  EXPECT_FALSE(projection->ComputeIntersectionsWithRay({0.5, -1e-5}, hits, 1e-6, /*iPriorityToExact=*/true));
  EXPECT_TRUE(projection->ComputeIntersectionsWithRay({0.5, -1e-5}, hits, 1e-6, /*iPriorityToExact=*/false));
  projection->ComputeIntersectionsWithRay({0.5, 0.5}, hits, 1e-6, true);
  EXPECT_EQ(hits, (Projection::Hits{{0, 0}, {1, 1}}));
  Project(cube, Projection::kAlongZ, Projection::kSingleLayer)->ComputeIntersectionsWithRay({0.5, 0.5}, hits, 0, true);
  EXPECT_EQ(hits, (Projection::Hits{{0, 0}}));

  const CapturedConsole console;
  // The second call is refused with a message and triangle 3 stays the only one searched. The line
  // runs through the side that triangles 1 and 3 share, so the full search reports just one of
  // them at depth 1.
  projection->SetReduction({3});
  projection->SetReduction({2});
  EXPECT_TRUE(console.Contains("SetReduction already used"));
  projection->ComputeIntersectionsWithRay({0.5, 0.5}, hits, 0, true);
  EXPECT_EQ(hits, (Projection::Hits{{1, 3}}));
  projection->UnsetReduction();
  projection->ComputeIntersectionsWithRay({0.5, 0.5}, hits, 0, true);
  EXPECT_EQ(hits.size(), 2u);
}

TEST(Projection, FindsNothingWithoutTrianglesOrDirection) {
  // Each case has a single fault: no mesh, a mesh without triangles, or a direction beyond the
  // axes 0 to 2.
  const std::pair<Ref<ZylIPolyMesh>, int> cases[] = {{nullptr, 2}, {NewMesh({}), 2}, {NewMesh(CubeShape()), 3}};
  for (const auto& [mesh, direction] : cases) {
    ZylMathPoint landing;
    Projection::Hits hits;
    EXPECT_FALSE(Project(mesh, direction)->ComputeProjection({}, landing));
    EXPECT_FALSE(Project(mesh, direction)->ComputeIntersectionsWithRay({}, hits, 0, true));
  }
}

}  // namespace
}  // namespace zyl::test
