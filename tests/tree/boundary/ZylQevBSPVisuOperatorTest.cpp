/*
 * Recomputes the shown boundary of BSP trees and compares it with the solid that each tree should
 * hold. The trees come from converted solids, or from a unit box with a second box grafted at its
 * first inner leaf, which leaves the intersection of the two as the expected solid. One helper
 * does the recomputing for every test, so that they differ only in the tree they prepare and in
 * what they check afterwards.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>
#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Trees.h"
#include "tree/Walk.h"

using namespace zyl;
using namespace zyl::test;

namespace {

ZylQevErrorTypes RecomputeVisu(ZylQevBSPTree& tree) {
  ZylQevBSPVisuOperator visu(tree, nullptr);
  visu.SetObjectFactory(tree.GetFactory());
  visu.SetRemoveExistingVisu();
  return visu.Run();
}

TEST(VisuOperator, FindsTheBoundaryOfAConvertedSolidInItsOwnBox) {
  for (const SolidCase& test : SolidCases(10)) {
    ZylQevBSPConvertPolyhedronToTreeOperator converter(*test.solid);
    converter.SetInputConvexity(test.isConvex);
    ASSERT_EQ(converter.Run(), kSuccess);
    const auto tree = Adopt(converter.GetTree());
    ASSERT_EQ(RecomputeVisu(*tree), kSuccess);
    ExpectHolds(*tree, test.solid);
  }
}

TEST(VisuOperator, TheBoundaryClosesUpWithoutTouchingTheRegions) {
  for (const SolidCase& test : SolidCases(10)) {
    const auto tree = MakeTreeInWorld(test.solid, test.isConvex, test.factory.get());
    // The second pass starts from nodes whose polygons the closure has already changed, so it
    // shows that recomputing does not depend on what was shown before.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(RecomputeVisu(*tree), kSuccess);
      ASSERT_EQ(ZylQevBSPTreeVisuClosureOperator(tree.get()).Run(), kSuccess);
      ExpectHolds(*tree, test.solid);
      EXPECT_EQ(CountUnpairedEdges(VisibleBoundary(*tree)), 0);
    }
    ForEachNode(tree->GetRootNode(),
                [](const ZylQevBSPTreeNode& node) { EXPECT_EQ(CountUnpairedEdges(node.GetBoundaryPolyhedron()), 0); });
  }
}

TEST(VisuOperator, GoesOnBelowPlanesThatMissTheirRegionOrRepeatAnAncestors) {
  struct Case {
    double low, high;
  };
  // For {0.5, 2} the planes at 2 miss the unit box and the expected solid runs from 0.5 to 1; for
  // {0, 1} all six planes repeat the box's own.
  for (const auto [low, high] : {Case{0.5, 2}, Case{-1, 0.5}, Case{0, 0.5}, Case{0.5, 1}, Case{0, 1}}) {
    const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
    Graft(*tree, FirstInLeaf(*tree), MakeBox({low, low, low}, {high, high, high}), true);
    const CapturedConsole console;
    ASSERT_EQ(RecomputeVisu(*tree), kSuccess);
    // Comparing the whole text, not a part of it, makes any further message fail the test.
    EXPECT_EQ(console.Text(), "\t--> Passage dans ZylQevBSPVisuOperator::Run\n");
    const double from = std::max(low, 0.0);
    const double to = std::min(high, 1.0);
    ExpectHolds(*tree, MakeBox({from, from, from}, {to, to, to}));
  }
}

// The old boundary goes in the walk that recomputes it, which reaches neither the leaves nor the subtrees of empty
// cells: a box that overlaps the tree's has leaves outside it, and one beside it a whole subtree there.
TEST(VisuOperator, DropsTheOldBoundaryOfNodesThatItDoesNotVisit) {
  for (const double low : {0.5, 2.0}) {
    const double high = low + 1.5;
    const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
    Graft(*tree, FirstInLeaf(*tree), MakeBox({low, low, low}, {high, high, high}), true);
    const auto stale = MakeBox({4, 4, 4}, {5, 5, 5});
    ForEachNode(tree->GetRootNode(), [&](ZylQevBSPTreeNode& node) { node.SetVisuPolyhedron(stale.get()); });
    ASSERT_EQ(RecomputeVisu(*tree), kSuccess);
    ForEachNode(tree->GetRootNode(),
                [&](const ZylQevBSPTreeNode& node) { EXPECT_NE(node.GetVisuPolyhedron(), stale.get()); });
    // With low at 2 the boxes are disjoint, so there is no common box to compare with.
    if (low < 1) ExpectHolds(*tree, MakeBox({low, low, low}, {1, 1, 1}));
  }
}

TEST(VisuOperator, AnswersRealFailures) {
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
  FirstInLeaf(*tree)->SetMatterSide(MatterSide::kUndetermined);
  EXPECT_EQ(RecomputeVisu(*tree), kUnresolved);
  // The leaf is still undetermined here, yet the answer changes to kFailure: missing regions count
  // before an unresolved side. A tree without nodes is no failure.
  tree->InvalidateAllRegions();
  EXPECT_EQ(RecomputeVisu(*tree), kFailure);
  EXPECT_EQ(RecomputeVisu(*MakeRef<ZylQevBSPTree>()), kSuccess);
}

}  // namespace
