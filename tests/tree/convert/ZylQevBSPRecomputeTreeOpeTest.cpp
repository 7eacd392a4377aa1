/*
 * Checks the rebuilding of a tree, or of the part below a given node, from the boundary that it
 * shows. After each rebuild the tree must hold the same solid, and closing its boundary must leave
 * no edge without a partner. Rebuilds follow one another on the same tree, so each also tests the
 * result of the one before.
 */
#include <gtest/gtest.h>

#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>
#include <zyl/tree/convert/ZylQevBSPRecomputeTreeOpe.h>

#include "support/Oracles.h"
#include "support/Trees.h"
#include "tree/Walk.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Recompute = ZylQevBSPRecomputeTreeOpe;

ZylQevBSPTreeNode* FirstShowingNode(const ZylQevBSPTree& tree) {
  return FindNode(tree.GetRootNode(), [](const auto& node) { return node.GetVisuPolyhedron() != nullptr; });
}

TEST(RecomputeTree, KeepsTheSolidAndAClosableBoundary) {
  for (const SolidCase& test : SolidCases(10)) {
    for (const auto strategy : {Recompute::BalancedTree, Recompute::MinimizeSplits}) {
      const auto tree = MakeTreeInWorld(test.solid, test.isConvex, test.factory.get());
      ZylQevBSPTreeNode* const top = FirstShowingNode(*tree);
      // A child that is a leaf has nothing to rebuild, so the other side is taken.
      ZylQevBSPTreeNode* const below = top->GetLeftChild()->IsALeaf() ? top->GetRightChild() : top->GetLeftChild();

      // Each rebuild but the first starts from a closed boundary, with the vertices that the closure has inserted.
      for (ZylQevBSPTreeNode* start : {below, top, static_cast<ZylQevBSPTreeNode*>(nullptr)}) {
        const Ref<ZylQevBSPTreeNode> old = Share(start ? start : tree->GetRootNode());
        // The starts go from the inside out, and a null start means the whole tree. Rebuilding
        // from `top` first would discard the nodes below it and leave `below` pointing at a
        // released one.
        Recompute recompute(tree.get(), start, strategy);
        recompute.SetObjectFactory(test.factory.get());
        ASSERT_EQ(recompute.Run(), kSuccess);
        // The count is 0 while `old` still holds the node, so nothing else refers to the part that
        // was replaced.
        EXPECT_EQ(old->GetRefCount(), 0);
        ExpectHolds(*tree, test.solid);

        ZylQevBSPTreeVisuClosureOperator closure(tree.get());
        closure.SetObjectFactory(test.factory.get());
        ASSERT_EQ(closure.Run(), kSuccess);
        EXPECT_EQ(CountUnpairedEdges(VisibleBoundary(*tree)), 0);
      }
    }
  }
}

TEST(RecomputeTree, MinimizeSplitsStartsWithTheMostCarriedPlane) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const auto tree = MakeTreeInWorld(box, true);
  ZylQevBSPPlane* const repeated = box->GetPolygon(3)->GetSupportingPlane();
  // Repeats a face's plane inside the box, where its front side is empty. The solid stays the
  // same, but this plane is now on two nodes and the others on one.
  FirstInLeaf(*tree)->Branch(repeated, MatterSide::kIn, MatterSide::kOut);
  ASSERT_EQ(Recompute(tree.get(), nullptr, Recompute::MinimizeSplits).Run(), kSuccess);
  EXPECT_EQ(tree->GetRootNode()->GetPlane(), repeated);
  // 6 planes and 7 leaves: the repeated branch is gone, which had brought the tree to 15 nodes.
  EXPECT_EQ(tree->GetNbNodes(), 13);
}

TEST(RecomputeTree, RefusesWhatItCannotRebuild) {
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(Recompute(tree.get(), nullptr, Recompute::BalancedTree).Run(), kFailure);
  EXPECT_EQ(Recompute(tree.get(), nullptr, static_cast<Recompute::Strategy>(2)).Run(), kCheckFailed);
  EXPECT_EQ(Recompute(nullptr, nullptr, Recompute::BalancedTree).Run(), kFailure);
  // None of the refusals may have changed the tree.
  EXPECT_EQ(tree->GetNbNodes(), 13);
}

}  // namespace
