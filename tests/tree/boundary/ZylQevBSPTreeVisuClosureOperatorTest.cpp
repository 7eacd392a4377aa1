#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/tree/boundary/ZylQevBSPPointOnEdgeComparator.h>
#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "geometry/NumberedBoundary.h"
#include "geometry/ObjectNumbers.h"
#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Solids.h"
#include "tree/boundary/ClosedBoundary.h"

using namespace zyl;
using namespace zyl::test;

namespace {

ZylQevErrorTypes Close(const Ref<ZylQevBSPPolyhedron>& polygons) {
  const auto tree = MakeRef<ZylQevBSPTree>();
  tree->BuildRootNode()->SetVisuPolyhedron(polygons.get());
  return ZylQevBSPTreeVisuClosureOperator(tree.get()).Run();
}

/// Cuts each polygon on its own by a random plane, which leaves T-junctions and repeated points all over.
Ref<ZylQevBSPPolyhedron> Shatter(const Ref<ZylQevBSPPolyhedron>& polygons, Random& random) {
  auto shards = MakeRef<ZylQevBSPPolyhedron>();
  for (const auto& [polygon, orientation] : polygons->GetAllPolygonsAndOrientations()) {
    const auto alone = MakeRef<ZylQevBSPPolyhedron>();
    alone->AddAPolygon(polygon, orientation);
    const auto plane = MakePlane(random() % 3 ? RandomGridPlane(random) : RandomPlane(random));
    ZylQevBSPSplitPolyhedronByPlaneOpe splitter(plane.get(), alone.get());
    EXPECT_EQ(splitter.Run(), kSuccess);
    ZylQevBSPPolyhedron* behind = nullptr;
    ZylQevBSPPolyhedron* inFront = nullptr;
    splitter.GetResult(behind, inFront);
    const auto pieces = behind && inFront ? MakeRef<ZylQevBSPPolyhedron>(std::vector{behind, inFront}) : alone;
    shards->AddPolygons(pieces->GetAllPolygonsAndOrientations());
  }
  return shards;
}

/// The closure numbers the vertices of the boundary that it hands over by the points that it followed: each entry's
/// number stands for its loop's point, a lookup answers a number of the point, and the numbers' order of first
/// appearance is that of numbering the loops.
void ExpectNumberedAsTheirLoops(const ShownBoundary& shown) {
  ASSERT_TRUE(shown.netVertices);
  const NetBoundary boundary = NetBoundaryOf(shown);
  const ObjectNumbers<ZylQevBSPPoint> expected = NumberVertexLoops(boundary.polygons);
  const ObjectNumbers<ZylQevBSPPoint>& numbers = *shown.netVertices;
  const auto ranks = numbers.RanksOfFirstAppearance();
  for (std::size_t i = 0; i < boundary.polygons.size(); ++i) {
    const auto loop = LoopOf(boundary.polygons[i]);
    ASSERT_EQ(numbers[i].size(), loop.size());
    for (std::size_t k = 0; k < loop.size(); ++k) {
      ASSERT_EQ(numbers.Objects()[numbers[i][k]], loop[k]);
      ASSERT_EQ(ranks[numbers[i][k]], expected[i][k]);
    }
  }
  for (const ZylQevBSPPoint* point : expected.Objects()) ASSERT_EQ(numbers.Objects()[numbers(point)], point);
}

TEST(VisuClosureTest, ShatteredSurfacesBecomeWatertightAgainAndAgain) {
  std::size_t cracks = 0;
  for (unsigned seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    auto surface = RandomSolid(kSolidKinds[seed % kSolidKinds.size()], random);
    const double volume = Volume(surface);
    for (int round = 0; round < 3; ++round) {
      for (int cut = 0; cut < 3; ++cut) surface = Shatter(surface, random);
      cracks += CountUnpairedEdges(surface);
      ASSERT_EQ(Close(surface), kSuccess);
      ASSERT_EQ(CountUnpairedEdges(surface), 0u);
    }
    EXPECT_TRUE(ArePolygonsSound(surface));
    EXPECT_NEAR(Volume(surface), volume, 1e-10);
  }
  EXPECT_GT(cracks, 1000u);
}

TEST(VisuClosureTest, ReportsItsWorkAndLeavesNothingForASecondRun) {
  // A square, listed twice, beside two triangles that repeat its corners and meet in the middle of its side.
  const auto polygons =
      MakePolyhedron({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}},
                     {{0, 1, 2, 3}, {4, 5, 6}, {6, 5, 7}});
  polygons->AddAPolygon(polygons->GetPolygon(0), kInward);
  const CapturedConsole console;
  ASSERT_EQ(Close(polygons), kSuccess);
  for (const char* line :
       {" : 8 points to test", " : 2 have been merged", " After Merge: 6 points", " : 1 polygons to be inserted"}) {
    EXPECT_TRUE(console.Contains(line)) << line;
  }
  ASSERT_EQ(Close(polygons), kSuccess);
  EXPECT_TRUE(console.Contains(" : 0 have been merged") && console.Contains(" : 0 polygons to be inserted"));
  EXPECT_EQ(polygons->GetPolygon(0)->GetNbEdges(), 5u);

  EXPECT_EQ(Close(nullptr), kSuccess);
  EXPECT_EQ(ZylQevBSPTreeVisuClosureOperator(nullptr).Run(), kFailure);
}

TEST(VisuClosureTest, HandsOverTheNetBoundaryOfWhatItClosed) {
  // The square of the test above, listed both ways, cancels; the triangles stay, in order.
  const auto polygons =
      MakePolyhedron({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}},
                     {{0, 1, 2, 3}, {4, 5, 6}, {6, 5, 7}});
  polygons->AddAPolygon(polygons->GetPolygon(0), kInward);
  const auto tree = MakeRef<ZylQevBSPTree>();
  tree->BuildRootNode()->SetVisuPolyhedron(polygons.get());
  std::optional<ShownBoundary> shown;
  // A small boundary's work beside the closure sees the polygons and orientations that the closure hands over.
  std::optional<NetBoundary> seenBeside;
  const auto beside = [&](const ShownBoundary& found) { seenBeside = NetBoundaryOf(found); };
  ASSERT_EQ(CloseShownBoundary(*tree, nullptr, &shown, beside), kSuccess);
  const NetBoundary boundary = NetBoundaryOf(*shown);
  ASSERT_TRUE(seenBeside);
  EXPECT_EQ(seenBeside->polygons, boundary.polygons);
  EXPECT_EQ(seenBeside->isReversed, boundary.isReversed);
  EXPECT_EQ(boundary.nbOccurrences, 4u);
  EXPECT_EQ(boundary.polygons, (std::vector{polygons->GetPolygon(1), polygons->GetPolygon(2)}));
  EXPECT_EQ(boundary.isReversed, std::vector<bool>(2, false));
  EXPECT_EQ(polygons->GetPolygon(0)->GetNbEdges(), 5u);
  ExpectNumberedAsTheirLoops(*shown);
}

TEST(VisuClosureTest, NumbersTheVerticesOfAShatteredSurfaceAsItsLoops) {
  // Shattered, a surface holds points that the closure merges and T-junctions that it inserts.
  for (unsigned seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    auto surface = RandomSolid(kSolidKinds[seed % kSolidKinds.size()], random);
    for (int cut = 0; cut < 3; ++cut) surface = Shatter(surface, random);
    const auto tree = MakeRef<ZylQevBSPTree>();
    tree->BuildRootNode()->SetVisuPolyhedron(surface.get());
    std::optional<ShownBoundary> shown;
    ASSERT_EQ(CloseShownBoundary(*tree, nullptr, &shown), kSuccess);
    ExpectNumberedAsTheirLoops(*shown);
  }
}

TEST(VisuClosureTest, NumbersTheVerticesOfALargeShatteredSurfaceInTheOrderOfItsLoops) {
  // Loops of so many vertices are numbered on the threads, from the ids that the insertion gives the loops that take
  // junctions, and in order of first appearance: the numbers are those of numbering the closed loops.
  constexpr std::size_t kOnThreadsFromVertices = std::size_t{1} << 15;
  for (unsigned seed = 0; seed < 2; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    auto surface = RandomSolid(kSolidKinds[seed % kSolidKinds.size()], random);
    const auto nbVertices = [&] {
      std::size_t count = 0;
      for (const ZylQevBSPPolygon* polygon : surface->GetPolygons()) count += polygon->GetNbEdges();
      return count;
    };
    while (nbVertices() < kOnThreadsFromVertices) surface = Shatter(surface, random);
    const auto tree = MakeRef<ZylQevBSPTree>();
    tree->BuildRootNode()->SetVisuPolyhedron(surface.get());
    std::optional<ShownBoundary> shown;
    ASSERT_EQ(CloseShownBoundary(*tree, nullptr, &shown), kSuccess);
    EXPECT_EQ(CountUnpairedEdges(surface), 0u);
    ExpectNumberedAsTheirLoops(*shown);
    ASSERT_TRUE(shown->netVertices->IsInOrder());
    const NetBoundary boundary = NetBoundaryOf(*shown);
    const ObjectNumbers<ZylQevBSPPoint> expected = NumberVertexLoops(boundary.polygons);
    EXPECT_TRUE(std::ranges::equal(shown->netVertices->Objects(), expected.Objects()));
  }
}

TEST(VisuClosureTest, PointsThatDoublesCannotTellApartStayApartAndInOrder) {
  // Two boxes stand on a third. One ends at x = 1 / 3, the other at the double nearest to that.
  const auto base = MakeBox({0, 0, -1}, {1, 1, 0});
  const auto lean = [](const Coefficients& wall) {
    return MakeConvex({wall, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 1, 0, -1}, {0, 0, -1, 0}, {0, 0, 1, -1}});
  };
  const auto nearer = lean({1, 0, 0, -1.0 / 3});
  const auto farther = lean({3, 0, 0, -1});
  const auto all = MakeRef<ZylQevBSPPolyhedron>(std::vector{base.get(), nearer.get(), farther.get()});
  ASSERT_EQ(Close(all), kSuccess);
  EXPECT_EQ(base->GetPolygon(5)->GetNbEdges(), 8u);
  EXPECT_EQ(CountUnpairedEdges(all), 0u);
  EXPECT_TRUE(ArePolygonsSound(all));
}

TEST(VisuClosureTest, AnEarlierPointOfLargerUncertaintyTakesThePlaceOfALaterOneThatHashingLeftApart) {
  // Two triangles meet at a corner that the first holds as three tilted planes and the second as an exact point, just
  // below a rounding of the closure's signatures in x. The estimate of the first lies above it, so hashing leaves the
  // two apart, and only the index, searched from the earlier point, whose uncertainty is the larger, can merge them.
  const ZylMathPoint corner{1 + 0x1p-35 - 0x1p-44, 1.25, 1.5};
  const auto polygons = MakePolyhedron({corner,
                                        {corner.x + 1, corner.y, corner.z},
                                        {corner.x, corner.y + 1, corner.z},
                                        corner,
                                        {corner.x, corner.y - 1, corner.z},
                                        {corner.x + 1, corner.y - 1, corner.z}},
                                       {{0, 1, 2}, {3, 4, 5}});
  std::vector<Ref<ZylQevBSPPlane>> planes;
  for (const auto& [a, b, c] : {std::array{4, 17, 23}, {5, 17, 24}, {6, 18, 23}}) {
    // Small integers times the corner's coordinates leave the planes' offsets exact.
    planes.push_back(MakePlane({double(a), double(b), double(c), -(a * corner.x + b * corner.y + c * corner.z)}));
  }
  bool met = false;
  const Ref<ZylQevBSPPoint> tilted =
      Adopt(ZylQevBSPPointNS::CreatePoint(planes[0].get(), planes[1].get(), planes[2].get(), met, false));
  ASSERT_TRUE(met && !tilted->IsCartesian());
  ASSERT_GT(tilted->GetApproximatedPoint().x, 1 + 0x1p-35);
  ZylQevBSPPoint::Replace(polygons->GetPolygon(0)->GetPoints()[0], tilted.get());

  const CapturedConsole console;
  ASSERT_EQ(Close(polygons), kSuccess);
  EXPECT_TRUE(console.Contains(" : 1 have been merged"));
  EXPECT_EQ(polygons->GetPolygon(1)->GetPoints()[0], tilted.get());
}

TEST(PointOnEdgeComparatorTest, EndsAreNotInsideAndOrderFollowsTheEdge) {
  std::vector<Ref<ZylQevBSPPoint>> at;
  for (const double y : {0, 1, 2, 3, 4, 3}) at.push_back(Adopt(ZylQevBSPPointNS::CreatePoint({1, y, 1})));
  ZylQevBSPPredicatesEvaluator evaluator;
  const ZylQevBSPPointOnEdgeComparator downwards({}, *at[3], *at[0], evaluator);

  const ZylQevBSPPoint* end = nullptr;
  EXPECT_TRUE(downwards.IsStrictlyInsideEdge(*at[1], &end));
  EXPECT_FALSE(downwards.IsStrictlyInsideEdge(*at[4], &end));
  EXPECT_EQ(end, nullptr);
  EXPECT_FALSE(downwards.IsStrictlyInsideEdge(*at[5], &end));
  EXPECT_EQ(end, at[3]);

  std::vector points{at[1].get(), at[0].get(), at[2].get()};
  ASSERT_EQ(downwards.SortPoints(points), kSuccess);
  EXPECT_EQ(points, (std::vector{at[2].get(), at[1].get(), at[0].get()}));
}

}  // namespace
