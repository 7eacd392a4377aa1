/*
 * Checks behaviour around the sweep itself: uniting intervals, splitting a path into convex
 * pieces, copying a generator, dropping buried faces and counting runs. Run makes one united solid
 * of several intervals, while RunAsConvexPieces adds a convex piece for each straight, unbroken
 * stretch; Hull supplies the expected volumes. The last test follows the reference count of a
 * polyhedron held by sweep records.
 */
#include <cstddef>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/sweep/ZylQevBSPSweepGenerator.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorFromProfile.h>
#include <zyl/sweep/ZylQevSweepElementaryStructure.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>

#include "SweepFixture.h"
#include "support/Console.h"
#include "support/Oracles.h"

namespace zyl::test {
namespace {

using SweepGenerator = SweepFixture;

// Multiplying the step, instead of adding it up, keeps rounding from piling up over a long path.
// There is one point more than there are intervals.
std::vector<ZylMathPoint> PointsAlong(const ZylMathVector& step, int nbIntervals) {
  std::vector<ZylMathPoint> points;
  for (int i = 0; i <= nbIntervals; ++i) points.push_back(ZylMathPoint{} + step * i);
  return points;
}

TEST_F(SweepGenerator, RunUnitesSeveralIntervalsIntoOnePiece) {
  const std::vector<ZylMathPoint> points = PointsAlong({4, 1, 0}, 3);
  SweepResult result;
  ASSERT_EQ(GetGenerator(kEndMill, MakePath(points, k25Axis)).Run(0, 3, result, nullptr, nullptr), kSuccess);
  ASSERT_EQ(result.pieces.size(), 1u);
  EXPECT_FALSE(result.isConvex || result.pieces[0].isConvex || result.pieces[0].tree);
  EXPECT_NEAR(Volume(result.pieces[0].polyhedron), Hull(kEndMill, 16, {0, 0, 1}, points[0], points[3]).Volume(), 2e-3);
  for (const ZylMathPoint& tip : points) {
    // The corners of this box are 4.24 from the tool's axis, inside the 16-gon, whose sides are
    // 4.90 away.
    EXPECT_TRUE(result.box.IsContaining(
        ZylMathOBB(ZylMathBox(tip - ZylMathVector{3, 3, 0}, tip + ZylMathVector{3, 3, 20})), 0));
  }
}

// Path and discretization are set before the copy is made, so the copy must carry both and depend
// on nothing that dies with the original.
TEST_F(SweepGenerator, ACopyOutlivesItsOriginal) {
  const ZylMathVector axis{0, 1, 0};
  auto original =
      std::make_unique<ZylQevBSPSweepGeneratorFromProfile>(MakeTool(kTaperedMill).get(), &axis, k3Axis, nullptr);
  original->SetTrajectory(MakePath({{0, 0, 0}, {4, 1, 2}}, k3Axis, axis).get());
  original->SetFixedDiscretizationMode(7);
  ZylQevBSPSweepGeneratorFromProfile copy(*original);
  original.reset();

  SweepResult result;
  ASSERT_EQ(copy.Run(0, 1, result, nullptr, nullptr), kSuccess);
  EXPECT_NEAR(Volume(result.pieces[0].polyhedron), Hull(kTaperedMill, 7, axis, {0, 0, 0}, {4, 1, 2}).Volume(), 1e-6);
}

TEST_F(SweepGenerator, ConvexPiecesJoinOnlyWhatIsStraightAndUnbroken) {
  const ZylMathVector up{0, 0, 1};
  // A stretch is the first and last tip of one expected piece. Duplicated points go in pairs, so
  // the gap case has the intervals 0 to 1, 1 to 2 and 30 to 35, and the jump from 2 to 30 is not
  // swept.
  const struct {
    const char* name;
    Ref<ZylJuvTrajectory> path;
    std::vector<std::vector<ZylMathPoint>> stretches;
  } cases[] = {
      {"a long ramp", MakePath(PointsAlong({0.1, 0.03, 0.01}, 1000), k3Axis), {{{0, 0, 0}, {100, 30, 10}}}},
      {"a slight bend",
       MakePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 2e-5, 0}}, k3Axis),
       {{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 2e-5, 0}}}},
      {"there and back",
       MakePath({{0, 0, 0}, {9, 0, 0}, {4, 0, 0}}, k25Axis),
       {{{0, 0, 0}, {9, 0, 0}}, {{9, 0, 0}, {4, 0, 0}}}},
      {"a gap",
       MakePath({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {30, 0, 0}, {35, 0, 0}}, k25Axis, up, true),
       {{{0, 0, 0}, {2, 0, 0}}, {{30, 0, 0}, {35, 0, 0}}}},
      {"a bead", MakeRef<ZylWoxDEDTrajectory3X>(PointsAlong({1, 0, 0}, 5), false), {{{0, 0, 0}, {5, 0, 0}}}},
  };
  for (const auto& [name, path, stretches] : cases) {
    SCOPED_TRACE(name);
    const SweepResult result = Sweep(kEndMill, path);
    ASSERT_EQ(result.pieces.size(), stretches.size());
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      const Hull hull(kEndMill, 16, up, stretches[i][0], stretches[i][1]);
      EXPECT_TRUE(IsClosedAndConvex(result.pieces[i].polyhedron));
      EXPECT_NEAR(Volume(result.pieces[i].polyhedron), hull.Volume(), 1e-6 * hull.Volume());
      EXPECT_TRUE(result.pieces[i].polyhedron->PointIsInside(stretches[i][1] + up));
    }
  }
}

// The last tip is at 200 * 9e-5 = 0.018. At x = 200 the underside comes from the tool 5 earlier,
// at 195 * 9e-5 = 0.01755, so 0.017 is below the solid and 0.019 is in it. Snapping each floor to
// the one before would lose the climb.
TEST_F(SweepGenerator, LevelMovesThatCreepUpwardsAreNotFlattened) {
  const SweepResult result = Sweep(kEndMill, MakePath(PointsAlong({1, 0, 9e-5}, 200), k25Axis));
  EXPECT_FALSE(result.pieces.back().polyhedron->PointIsInside(ZylMathPoint{200, 0, 0.017}));
  EXPECT_TRUE(result.pieces.back().polyhedron->PointIsInside(ZylMathPoint{200, 0, 0.019}));
}

TEST_F(SweepGenerator, FilteringDropsOnlyWhatTheNeighbouringSweepBuries) {
  Generator& generator = GetGenerator(
      kEndMill,
      MakePath({{0, 0, 0}, {9, 0, 0}, {9, 0, 0}, {18, 0, 0}, {40, 0, 0}, {49, 0, 0}}, k25Axis, {0, 0, 1}, true));
  generator.EnablePolygonFiltering(true);
  std::vector<SweepResult> results(3);
  for (int i = 0; SweepResult & result : results) {
    ASSERT_EQ(generator.Run(i, i + 1, result, nullptr, nullptr), kSuccess);
    ++i;
  }
  // A slot has 20 faces, and the 8 facets of the half that points into the neighbour go, which
  // leaves 12. The third sweep starts after a gap, so nothing buries its faces.
  EXPECT_EQ(results[0].pieces[0].polyhedron->GetNbPolygons(), 12u);
  EXPECT_EQ(results[1].pieces[0].polyhedron->GetNbPolygons(), 12u);
  EXPECT_TRUE(IsClosedAndConvex(results[2].pieces[0].polyhedron));

  // A stock's pieces stay whole, and mark as buried the faces that lie in the other piece.
  SweepResult forTheStock;
  ASSERT_EQ(generator.RunAsConvexPieces(0, 1, forTheStock), kSuccess);
  ASSERT_EQ(generator.RunAsConvexPieces(1, 2, forTheStock), kSuccess);
  // Both calls add to the same result, so piece 1 - i below is the neighbour of piece i.
  ASSERT_EQ(forTheStock.pieces.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Ref<ZylQevBSPPolyhedron>& piece = forTheStock.pieces[i].polyhedron;
    const Ref<ZylQevBSPPolyhedron>& other = forTheStock.pieces[1 - i].polyhedron;
    EXPECT_TRUE(IsClosedAndConvex(piece));
    std::size_t nbBuried = 0;
    for (const ZylQevBSPPolygon* polygon : piece->GetPolygons()) {
      if (!polygon->IsBuried()) continue;
      ++nbBuried;
      ZylMathVector sum;
      for (const ZylQevBSPPoint* corner : polygon->GetVertices()) sum += corner->GetApproximatedPoint().AsVector();
      EXPECT_TRUE(other->PointIsInside(ZylMathPoint{} + sum / static_cast<double>(polygon->GetNbEdges())));
    }
    EXPECT_EQ(nbBuried, 8u);
  }
}

TEST_F(SweepGenerator, CountsItsSuccessfulRuns) {
  const CapturedConsole console;
  {
    // The inner scope destroys the generator before the console is read. The third run is out of
    // range and must not be counted.
    ZylQevBSPSweepGeneratorFromProfile generator(MakeTool(kEndMill).get(), nullptr, k3Axis, nullptr);
    generator.SetTrajectory(MakePath(PointsAlong({1, 0, 0}, 2), k3Axis).get());
    for (const int first : {0, 1, 2}) {
      SweepResult result;
      EXPECT_EQ(generator.Run(first, first + 1, result, nullptr, nullptr), first < 2 ? kSuccess : kOutOfRange);
    }
  }
  EXPECT_TRUE(console.Contains(" , nb calls 2\n"));
}

TEST(ElementarySweep, EachCopyHoldsThePolyhedron) {
  const auto polyhedron = MakeRef<ZylQevBSPPolyhedron>();
  ZylQevSweepElementaryStructure record;
  // The count is 0 with a single holder, so 2 means the record and its copy on top of the local
  // reference. SetPolyhedron takes over the reference it is given without adding one, and its flag
  // tells whether the polyhedron held before is released.
  record.SetPolyhedron(Share(polyhedron.get()).detach(), true);
  ZylQevSweepElementaryStructure copy = record;
  EXPECT_EQ(polyhedron->GetRefCount(), 2);

  copy = std::move(record);
  EXPECT_EQ(polyhedron->GetRefCount(), 1);
  // With false the old polyhedron is let go unreleased and the count stays at 1; the pointer is
  // then put back and released with true.
  copy.SetPolyhedron(nullptr, false);
  EXPECT_EQ(polyhedron->GetRefCount(), 1);
  copy.SetPolyhedron(polyhedron.get(), false);
  copy.SetPolyhedron(nullptr, true);
  EXPECT_EQ(polyhedron->GetRefCount(), 0);
}

}  // namespace
}  // namespace zyl::test
