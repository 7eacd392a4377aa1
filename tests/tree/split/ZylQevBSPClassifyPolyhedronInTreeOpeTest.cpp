/*
 * Checks how the polygons of a polyhedron are cut by a tree and sorted into four groups: inside,
 * outside, and on the border with the matter behind or in front of them. A polygon that crosses a
 * node's plane is cut and its pieces go down both sides; one that lies in the plane is taken
 * through both subtrees, and the matter found below and above decides its group. Small trees made
 * by hand give areas that can be worked out on paper, and random solids are compared with a point
 * test. Further tests cover the border-only mode, merging, bad input and very deep trees.
 */
#include <memory>

#include <gtest/gtest.h>

#include <zyl/tree/split/ZylQevBSPClassifyPolyhedronInTreeOpe.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPolyhedronOpe.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Classifier = ZylQevBSPClassifyPolyhedronInTreeOpe;

constexpr MatterSide kIn = MatterSide::kIn;
constexpr MatterSide kOut = MatterSide::kOut;

// The left child lies behind the plane, where the equation is negative, and the right child in
// front.
Ref<ZylQevBSPTreeNode> MakeNode(const Coefficients& plane, MatterSide behind, MatterSide inFront) {
  auto node = MakeRef<ZylQevBSPTreeNode>();
  node->Branch(MakePlane(plane).get(), behind, inFront);
  return node;
}

/// The square [0, 4] x [0, 4] in the plane z = 0, facing up.
Ref<ZylQevBSPPolyhedron> MakeFloor() {
  return MakePolyhedron({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {{0, 1, 2, 3}});
}

/// The areas inside, outside, and on the border facing out and in.
std::array<double, 4> AreasIn(const Ref<ZylQevBSPPolyhedron>& polygons, const Ref<ZylQevBSPTreeNode>& root) {
  Classifier classifier(polygons.get(), root.get());
  EXPECT_EQ(classifier.Run(), kSuccess);
  return {Area(classifier.GetInParts()), Area(classifier.GetOutParts()),
          Area(classifier.GetOnBorderWithSameOrientationParts()),
          Area(classifier.GetOnBorderWithOppositeOrientationParts())};
}

/// Expects the solid on the inner and the outer side of each polygon to be as given.
void ExpectMatterAround(ZylQevBSPPolyhedron* pieces, const Ref<ZylQevBSPPolyhedron>& solid, bool inner, bool outer) {
  // A group without pieces may be null.
  if (!pieces) return;
  for (const auto& [polygon, orientation] : pieces->GetAllPolygonsAndOrientations()) {
    ZylMathVector sum;
    for (const ZylQevBSPPoint* vertex : polygon->GetVertices()) sum += vertex->GetApproximatedPoint().AsVector();
    // The mean of the vertices lies within a convex piece. A polygon has as many vertices as
    // edges.
    const ZylMathPoint middle = ZylMathPoint{} + sum / static_cast<double>(polygon->GetNbEdges());
    // A tiny step towards the outer side; an orientation of -1 turns the normal round.
    const ZylMathVector step = polygon->GetSupportingPlane()->GetNormalVector().Normalized() * (1e-9 * orientation);
    EXPECT_EQ(Contains(solid, middle - step), inner);
    EXPECT_EQ(Contains(solid, middle + step), outer);
  }
}

TEST(ClassifyPolyhedronTest, PiecesLieWhereAnIndependentTestPutsThem) {
  for (unsigned seed = 0; seed < 160; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    // One seed in three goes without a factory. The 16 pairs of kinds repeat every 16 seeds, and
    // 16 is not a multiple of 3, so each pair is tried both ways within the 160 seeds.
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(seed % 3 ? ZylQevCreateObjectFactory(false) : nullptr);
    const SolidKind kindOfB = kSolidKinds[seed / 4 % 4];
    const auto a = RandomSolid(kSolidKinds[seed % 4], random, factory.get());
    const auto b = RandomSolid(kindOfB, random, factory.get());
    ZylQevBSPSplitPolyhedronByPolyhedronOpe splitter(a.get(), b.get());
    splitter.SetConvexityOperand(false, IsConvex(kindOfB));
    ASSERT_EQ(splitter.Run(), kSuccess);

    const std::array results{splitter.GetResultPolyhedronIn(), splitter.GetResultPolyhedronOut(),
                             splitter.GetResultPolyhedronCoplanarSameOrient(),
                             splitter.GetResultPolyhedronCoplanarOppositeOrient()};
    ExpectMatterAround(results[0], b, true, true);
    ExpectMatterAround(results[1], b, false, false);
    ExpectMatterAround(results[2], b, true, false);
    ExpectMatterAround(results[3], b, false, true);
    double area = 0;
    for (ZylQevBSPPolyhedron* result : results) area += Area(result);
    // The groups together must cover the surface of `a`, so no piece is lost or counted twice.
    EXPECT_NEAR(area, Area(a), 1e-10);
  }
}

TEST(ClassifyPolyhedronTest, PolygonInANodesPlaneIsCutByBothSubtrees) {
  // Matter lies below the floor where x < 1 and above it where y < 2.
  for (const double up : {1, -1}) {
    // With the normal pointing down, the space below the floor is in front of the root, which is
    // why the subtrees change places.
    const auto root = MakeNode({0, 0, up, 0}, kOut, kOut);
    const auto below = MakeNode({1, 0, 0, -1}, kIn, kOut);
    const auto above = MakeNode({0, 1, 0, -2}, kIn, kOut);
    root->SetLeftChild((up > 0 ? below : above).get());
    root->SetRightChild((up > 0 ? above : below).get());
    const auto floor = MakeFloor();
    // Matter on both sides needs x < 1 and y < 2, an area of 1 x 2. Neither side has any where x >
    // 1 and y > 2, 3 x 2. Only below: 1 x 2, facing out. Only above: 3 x 2, facing in. Turning the
    // floor over swaps the last two.
    EXPECT_EQ(AreasIn(floor, root), (std::array<double, 4>{2, 6, 2, 6}));
    floor->ReversePolygonsOrientation();
    EXPECT_EQ(AreasIn(floor, root), (std::array<double, 4>{2, 6, 6, 2}));
  }
}

TEST(ClassifyPolyhedronTest, TheBorderAloneInternsOnlyThePointsThatItHolds) {
  // Matter lies below the floor where x < 1 and above it where y < 2. Above it, x = 3 parts two empty cells: its cuts
  // make two points that only pieces off the border hold.
  const auto root = MakeNode({0, 0, 1, 0}, kOut, kOut);
  root->SetLeftChild(MakeNode({1, 0, 0, -1}, kIn, kOut).get());
  root->SetRightChild(MakeNode({0, 1, 0, -2}, kIn, kOut).get());
  root->GetRightChild()->SetRightChild(MakeNode({1, 0, 0, -3}, kOut, kOut).get());
  const auto floor = MakeFloor();
  const std::unique_ptr<ZylQevBSPObjectFactory> forAll(ZylQevCreateObjectFactory(false));
  const std::unique_ptr<ZylQevBSPObjectFactory> forBorder(ZylQevCreateObjectFactory(false));
  Classifier all(floor.get(), root.get());
  all.SetObjectFactory(forAll.get());
  ASSERT_EQ(all.Run(), kSuccess);
  Classifier border(floor.get(), root.get());
  border.SetObjectFactory(forBorder.get());
  border.SetBorderOnly();
  ASSERT_EQ(border.Run(), kSuccess);

  EXPECT_EQ(border.GetInParts(), nullptr);
  EXPECT_EQ(border.GetOutParts(), nullptr);
  EXPECT_EQ(Area(border.GetOnBorderWithSameOrientationParts()), 2);
  EXPECT_EQ(Area(border.GetOnBorderWithOppositeOrientationParts()), 6);
  EXPECT_EQ(Area(all.GetOnBorderWithSameOrientationParts()), 2);
  EXPECT_EQ(Area(all.GetOnBorderWithOppositeOrientationParts()), 6);
  // The cuts meet at (1, 0), (1, 4), (0, 2), (1, 2) and (4, 2), and x = 3 adds (3, 2) and (3, 4).
  // The floor's own corners are not among them, as they existed before.
  EXPECT_EQ(forAll->Size(), 7u);
  EXPECT_EQ(forBorder->Size(), 5u);
  // The corner that both pieces of the border share is one point, the factory's, as are all the others that it made.
  for (ZylQevBSPPolyhedron* pieces :
       {border.GetOnBorderWithSameOrientationParts(), border.GetOnBorderWithOppositeOrientationParts()}) {
    for (const ZylQevBSPPolygon* piece : pieces->GetPolygons()) {
      for (ZylQevBSPPoint* vertex : piece->GetVertices()) {
        // The floor's original corners were not made by the factory.
        if (vertex->IsCartesian()) continue;
        bool ok = false;
        // Asking for the point by its planes must return the very object that the piece holds.
        const Ref<ZylQevBSPPoint> interned = Adopt(forBorder->GetPoint(vertex->GetPlanes(), ok));
        EXPECT_EQ(interned.get(), vertex);
      }
    }
  }
}

TEST(ClassifyPolyhedronTest, TheBorderAloneIsThatOfTheWholeClassification) {
  // Matter lies below the floor where x < 1. A fragment below that meets only cells of its own matter above is skipped
  // unless a cell of other matter may lie in its way: x = 3 within x < 2 parts off an empty cell that the fragment
  // x > 1 as a whole reaches, but none of its pieces.
  const auto sameAbove = [] { return MakeNode({0, 1, 0, -2}, kOut, kOut); };
  // The only matter here would be at x > 3 within x < 2, a cell without space, so the border has
  // to be the same as with nothing above.
  const auto falseAlarm = [] {
    auto node = MakeNode({1, 0, 0, -2}, kOut, kOut);
    node->SetLeftChild(MakeNode({1, 0, 0, -3}, kOut, kIn).get());
    return node;
  };
  const auto crossed = [] { return MakeNode({0, 1, 0, -2}, kIn, kOut); };
  // The plus signs turn the lambdas into function pointers, which gives them a common type. Matter
  // below at x < 1 makes a border of 4; in the last case the areas 1 x 2 and 3 x 2 make 8.
  const std::array<std::pair<Ref<ZylQevBSPTreeNode> (*)(), double>, 3> cases{
      {{+sameAbove, 4}, {+falseAlarm, 4}, {+crossed, 8}}};
  for (const auto& [makeAbove, borderArea] : cases) {
    const auto root = MakeNode({0, 0, 1, 0}, kOut, kOut);
    root->SetLeftChild(MakeNode({1, 0, 0, -1}, kIn, kOut).get());
    root->SetRightChild(makeAbove().get());
    const auto floor = MakeFloor();
    Classifier all(floor.get(), root.get());
    ASSERT_EQ(all.Run(), kSuccess);
    Classifier border(floor.get(), root.get());
    border.SetBorderOnly();
    ASSERT_EQ(border.Run(), kSuccess);
    // Both groups are compared one by one, since equal sums could hide pieces that changed sides.
    for (const auto side :
         {&Classifier::GetOnBorderWithSameOrientationParts, &Classifier::GetOnBorderWithOppositeOrientationParts}) {
      EXPECT_EQ(Area((border.*side)()), Area((all.*side)()));
    }
    EXPECT_EQ(
        Area(border.GetOnBorderWithSameOrientationParts()) + Area(border.GetOnBorderWithOppositeOrientationParts()),
        borderArea);
  }
}

TEST(ClassifyPolyhedronTest, RepeatedPlaneLeadsIntoTheCellThatIsNotEmpty) {
  const auto root = MakeNode({0, 0, 1, 0}, kOut, kOut);
  // The child's normal points down, so its kIn leaf in front is the true space below the floor,
  // and the kOut leaf behind it is a cell without space. On the right the kIn leaf is the empty
  // one. Matter is thus only below, and the whole floor of 16 is border facing out.
  root->SetLeftChild(MakeNode({0, 0, -2, 0}, kOut, kIn).get());
  root->SetRightChild(MakeNode({0, 0, 3, 0}, kIn, kOut).get());
  EXPECT_EQ(AreasIn(MakeFloor(), root), (std::array<double, 4>{0, 0, 16, 0}));
}

TEST(ClassifyPolyhedronTest, UndeterminedLeafDropsPiecesButCannotSettleABorder) {
  const auto floor = MakeFloor();
  // Only the strip x < 1 is counted; the other 12 units of area appear in no group.
  EXPECT_EQ(AreasIn(floor, MakeNode({1, 0, 0, -1}, kIn, MatterSide::kUndetermined)),
            (std::array<double, 4>{4, 0, 0, 0}));

  const CapturedConsole console;
  // Here the floor lies in the root's plane, and its group depends on both sides. An undetermined
  // side above leaves it unresolved, which is an error.
  EXPECT_EQ(Classifier(floor.get(), MakeNode({0, 0, 1, 0}, kIn, MatterSide::kUndetermined).get()).Run(), kUnresolved);
  EXPECT_TRUE(console.Contains("A Polygon has not been correctly classified in subtree"));
  EXPECT_EQ(Classifier(floor.get(), nullptr).Run(), kFailure);
}

TEST(ClassifyPolyhedronTest, MergingUndoesTheCutsThatSeparateNothing) {
  const auto floor = MakeFloor();
  // Pieces dropped at an undetermined leaf do not come back with the only result.
  for (const MatterSide right : {kOut, kIn, MatterSide::kUndetermined}) {
    const auto root = MakeNode({1, 0, 0, -3}, kIn, right);
    // The part x < 3 is cut at y = 1, and what lies beyond that is cut again along the diagonal
    // from (3, 1) to (0, 4). All three pieces are IN, so these cuts separate nothing.
    root->SetLeftChild(MakeNode({0, 1, 0, -1}, kIn, kIn).get());
    root->GetLeftChild()->SetRightChild(MakeNode({1, 1, 0, -4}, kIn, kIn).get());
    Classifier classifier(floor.get(), root.get());
    classifier.SetEnableMergePolygons();
    ASSERT_EQ(classifier.Run(), kSuccess);

    const auto copy = MakeRef<ZylQevBSPPolyhedron>(*classifier.GetInParts());
    // The copy is merged first. The classifier's own result must still show its 3 or 4 pieces
    // afterwards.
    for (ZylQevBSPPolyhedron* parts : {copy.get(), classifier.GetInParts()}) {
      EXPECT_EQ(parts->GetNbPolygons(), right == kIn ? 4u : 3u);
      ASSERT_EQ(classifier.MergePolygons(parts), kSuccess);
      ASSERT_EQ(parts->GetNbPolygons(), 1u);
      EXPECT_EQ(Area(parts), right == kIn ? 16 : 12);
      // When all the pieces come together again the original polygon is put back, not an equal
      // one. A floor that lost its part beyond x = 3 needs a new polygon.
      EXPECT_EQ(parts->GetPolygon(0) == floor->GetPolygon(0), right == kIn);
    }
  }
}

TEST(ClassifyPolyhedronTest, APolygonWithoutPlaneIsAnswered) {
  const auto floor = MakeFloor();
  // Gets the four edges of the square but no supporting plane.
  auto bare = MakeRef<ZylQevBSPPolygon>();
  const ZylQevBSPPolygon& square = *floor->GetPolygon(0);
  for (std::size_t i = 0; i < square.GetNbEdges(); ++i)
    bare->AddBoundary(square.GetEdge(i), square.GetEdgeOrientation(i));
  floor->AddAPolygon(bare.get(), kOutward);
  const CapturedConsole console;
  EXPECT_EQ(Classifier(floor.get(), MakeNode({1, 0, 0, -3}, kIn, kOut).get()).Run(), kMissingVertices);
  EXPECT_EQ(ZylQevBSPSplitPolyhedronByPlaneOpe(MakePlane({1, 0, 0, -3}).get(), floor.get()).Run(), kMissingVertices);
  EXPECT_TRUE(console.Contains("a polygon lacks a plane"));
}

TEST(ClassifyPolyhedronTest, InternalNodeWithoutPlaneFails) {
  const auto floor = MakeFloor();
  // The broken node is reached by a cut piece, then by a piece that lies in the root's plane.
  for (const Coefficients& plane : {Coefficients{1, 0, 0, -3}, Coefficients{0, 0, 1, 0}}) {
    const auto root = MakeNode(plane, kIn, kOut);
    // Makes the left child an internal node that has no plane to cut with.
    root->GetLeftChild()->Branch(nullptr, kIn, kOut);
    EXPECT_EQ(Classifier(floor.get(), root.get()).Run(), kFailure);
  }
}

TEST(ClassifyPolyhedronTest, DeepTreeNeedsNoDeepStack) {
  constexpr int kDepth = 100000;
  // The planes lie at x = 2 + i / kDepth, from 3 down to just above 2, each behind the one before,
  // so the tree is a single chain to the left. Whole coefficients keep them exact. One call per
  // level could exhaust the stack, both in the classification and when the root is released.
  const auto root = MakeRef<ZylQevBSPTreeNode>();
  ZylQevBSPTreeNode* node = root.get();
  for (int i = kDepth; i > 0; --i, node = node->GetLeftChild())
    node->Branch(MakePlane({kDepth, 0, 0, -i - 2.0 * kDepth}).get(), kIn, kOut);
  // The last plane is at 2 + 1 / kDepth. What lies in front of it is outside: 4 x (2 - 1 / kDepth)
  // = 8 - 4 / kDepth, summed over 100000 strips.
  EXPECT_NEAR(AreasIn(MakeFloor(), root)[1], 8 - 4.0 / kDepth, 1e-9);
}

}  // namespace
