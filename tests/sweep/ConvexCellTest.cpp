/*
 * Checks `ConvexCell` against `MakeConvex`, which builds the same solid from the planes by another
 * route. `CutCube` clips a cube plane by plane and collects the faces that remain.
 */
#include <vector>

#include <gtest/gtest.h>

#include "SweepFixture.h"
#include "support/Oracles.h"
#include "support/Solids.h"
#include "sweep/ConvexCell.h"

namespace zyl::test {
namespace {

/// The cube of the random solids cut by the planes, every other one held as its opposite; null when nothing is left.
Ref<ZylQevBSPPolyhedron> CutCube(const std::vector<Coefficients>& planes) {
  ConvexCell cell(ZylMathOBB(ZylMathBox({0, 0, 0}, {kSolidSize, kSolidSize, kSolidSize})), planes.size());
  std::vector<HalfSpace> halfSpaces;
  for (const auto& [a, b, c, d] : planes) {
    // At odd positions the plane is negated and flagged: (1, 0, 0, -2) is held as (-1, 0, 0, 2),
    // which bounds the same half-space. Both forms must cut alike.
    const bool isReversed = halfSpaces.size() % 2 == 1;
    halfSpaces.push_back({isReversed ? MakePlane({-a, -b, -c, -d}) : MakePlane({a, b, c, d}), isReversed});
    cell.Clip(halfSpaces.back());
  }
  if (cell.IsEmpty()) return nullptr;
  auto solid = MakeRef<ZylQevBSPPolyhedron>();
  for (const auto& [polygon, orientation] : cell.BuildFaces()) solid->AddAPolygon(polygon, orientation);
  return solid;
}

TEST(ConvexCell, CutsThroughVerticesEdgesAndFacesLeaveTheExactSolid) {
  Random random(1);
  int nbSolids = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<Coefficients> planes;
    // Gives 1 to 7 planes, depending on the trial.
    for (int i = 0; i <= trial % 7; ++i) planes.push_back(RandomGridPlane(random));
    const auto solid = CutCube(planes);

    // `CutCube` starts from the cube, but `MakeConvex` knows only planes, so the six sides are
    // added after the cell has been cut.
    planes.insert(planes.end(), {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}});
    planes.insert(planes.end(), {{1, 0, 0, -kSolidSize}, {0, 1, 0, -kSolidSize}, {0, 0, 1, -kSolidSize}});
    const auto expected = MakeConvex(planes);
    ASSERT_EQ(solid != nullptr, expected != nullptr);
    if (!solid) continue;

    ++nbSolids;
    ASSERT_TRUE(IsClosedAndConvex(solid));
    EXPECT_EQ(solid->GetNbPolygons(), expected->GetNbPolygons());
    EXPECT_EQ(solid->GetDistinctVertices().size(), expected->GetDistinctVertices().size());
    EXPECT_NEAR(Volume(solid), Volume(expected), 1e-12);
  }
  // Keeps the test from passing on trials where nearly everything was cut away.
  EXPECT_GT(nbSolids, 500);
}

TEST(ConvexCell, ACornerOfOneUlpIsCutOff) {
  // The corner (4, 4, 4) has the sum 12. The plane at 12 only touches it and leaves six faces,
  // while the next double below 12 cuts off a tiny seventh.
  const double offset = std::nextafter(3.0 * kSolidSize, 0);
  EXPECT_EQ(CutCube({{1, 1, 1, -3.0 * kSolidSize}})->GetNbPolygons(), 6u);
  const auto solid = CutCube({{1, 1, 1, -offset}});
  EXPECT_EQ(solid->GetNbPolygons(), 7u);
  EXPECT_TRUE(IsClosedAndConvex(solid));
}

}  // namespace
}  // namespace zyl::test
