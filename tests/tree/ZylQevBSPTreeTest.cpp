/*
 * Exercises whole trees: classifying points, walking, simplifying, gathering regions, rebuilding
 * spatial cells and drawing. Several tests take the chain of a box and cut the cell inside it into
 * parts of the same side, so that the tree changes while the solid does not. Results are held
 * against volumes, node counts or a second way to the same answer. Gathered regions come with a
 * reference that the test has to release, whereas nodes are reached through bare pointers that do
 * not keep them alive.
 */
#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Trees.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Node = ZylQevBSPTreeNode;

/// Cuts a leaf at `at` along an axis into two leaves of its side.
void Halve(Node* leaf, std::size_t axis, double at) {
  // Halve(leaf, 0, 2) gives {1, 0, 0, -2}, the plane x = 2 with x < 2 on the left. As both leaves
  // keep the old side, the solid stays as it was.
  Coefficients plane{0, 0, 0, -at};
  plane[axis] = 1;
  leaf->Branch(MakePlane(plane).get(), leaf->GetMatterSide(), leaf->GetMatterSide());
}

TEST(Tree, WithoutRootAnswersNothing) {
  const auto tree = MakeRef<ZylQevBSPTree>();
  tree->SetOBB(WorldBox());
  EXPECT_EQ(tree->GetOBB(), WorldBox());
  EXPECT_TRUE(tree->IsEmpty() && tree->AreNodesRegionsUpToDate());
  EXPECT_EQ(tree->GetNbNodes() + tree->GetDepth(), 0);
  EXPECT_EQ(tree->GetOBBAsPolyhedron(), nullptr);
  EXPECT_EQ(tree->Invert(), kFailure);
  EXPECT_EQ(tree->ClassifyPoint(ZylMathPoint{}), kUndecided);
  ZylQevErrorTypes error = kFailure;
  EXPECT_TRUE(tree->GatherRegionForAllNodes(error).empty());
  EXPECT_EQ(error, kSuccess);
}

TEST(Tree, OfABoxIsAChainThatSharesTheBoxAsRegion) {
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 2, 3});
  // Six forks, one for each face, with their six OUT leaves and the IN leaf. Only the forks and
  // the IN leaf have a region, hence the 7 below.
  EXPECT_EQ(tree->GetNbNodes(), 13);
  EXPECT_EQ(tree->GetNbPolyhedralRegions(), 7);
  EXPECT_EQ(tree->GetOBB().Volume(), 6);
  for (const Node* node = FirstInLeaf(*tree)->GetMother(); node; node = node->GetMother()) {
    EXPECT_EQ(node->GetBoundaryPolyhedron(), FirstInLeaf(*tree)->GetBoundaryPolyhedron());
    EXPECT_EQ(node->GetSubHyperplane()->GetSupportingPlane(), node->GetPlane());
  }
  EXPECT_TRUE(MakeRef<ZylQevBSPTree>(WorldBox(), nullptr, Node::kOut)->IsEmpty());

  // A new box gives the root a new region and drops those of the nodes below, which belonged to
  // the old box.
  tree->SetOBB(WorldBox());
  EXPECT_EQ(tree->GetNbPolyhedralRegions(), 1);
  tree->SetOBBAsPolyhedron(tree->GetOBBAsPolyhedron());
  EXPECT_TRUE(tree->GetOBB().IsContaining(WorldBox(), 1e-9));
}

TEST(Tree, ClassifiesInsideOutsideAndBoundary) {
  const auto tree = MakeBoxTree({0, 0, 0}, {2, 2, 2});
  Halve(FirstInLeaf(*tree), 0, 1);
  for (const bool fast : {false, true}) {
    // On the cut x = 1, but both sides of it are IN. The next point lies in the plane z = 0 of a
    // face and is still outside, being beyond x = 2.
    EXPECT_EQ(tree->ClassifyPoint({1, 1, 1}, fast), kTrue);
    EXPECT_EQ(tree->ClassifyPoint({3, 1, 0}, fast), kFalse);
    EXPECT_EQ(tree->ClassifyPoint(MakeBox({0, 0, 0}, {2, 2, 2})->GetPolygon(0)->GetCachedPoint(0), fast), kUndefined);
  }

  std::vector<Node::MatterSide> leaves;
  const auto note = [&](const Node* node, ZylQevExtendedBool side) {
    if (side == kUndecided) leaves.push_back(node->GetMatterSide());
  };
  ASSERT_EQ(tree->Invert(), kSuccess);
  // On the face x = 2 the walk goes down both sides and ends in two leaves. The inversion has made
  // the one outside the box IN and the one inside OUT.
  EXPECT_EQ(tree->ClassifyPoint({2, 1, 1}, false, note), kUndefined);
  EXPECT_EQ(leaves, (std::vector{Node::kIn, Node::kOut}));
}

TEST(Tree, AVisitorSteersAndStopsTheWalk) {
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
  Node* const root = tree->GetRootNode();
  std::vector<Node*> visited;
  tree->IterateOverNodeAndCallFunction([&](Node* node, bool&) {
    visited.push_back(node);
    // A visitor may cut off the subtree below the node it is given: the walk does not enter the
    // dropped children, so it ends after three nodes.
    if (node != root) std::ignore = node->SetLeaf(Node::kOut);
  });
  EXPECT_EQ(visited, (std::vector{root, root->GetRightChild(), root->GetLeftChild()}));
  tree->IterateOverNodeAndCallFunction([&](Node* node, bool& stop) {
    EXPECT_EQ(node, root);
    stop = true;
  });
}

TEST(Tree, SimplifiesUpwardsFromCandidatesButNeverASpatialNode) {
  const auto tree = MakeBoxTree({0, 0, 0}, {4, 4, 4});
  Node* const cell = FirstInLeaf(*tree);
  cell->SetSpatialPartionFlag(true);
  Halve(cell, 0, 2);
  Node* const left = cell->GetLeftChild();
  Halve(left, 1, 2);
  Halve(left->GetLeftChild(), 2, 2);
  Halve(cell->GetRightChild(), 1, 2);

  // An unordered set may offer `left` before the child that has to merge first, so the outcome
  // must not depend on the order. `left` becomes a leaf, but the cell above it is spatial and the
  // cell's right child is no candidate.
  const std::unordered_set<Node*> candidates{nullptr, left, left->GetLeftChild(), left->GetRightChild()};
  ASSERT_EQ(tree->SimplifySameMatterSideLeaves(nullptr, &candidates), kSuccess);
  EXPECT_TRUE(left->IsALeaf() && !left->GetPlane() && left->GetMatterSide() == Node::kIn);
  EXPECT_FALSE(cell->GetRightChild()->IsALeaf());
  ASSERT_EQ(tree->SimplifySameMatterSideLeaves(), kSuccess);
  // The 13 nodes of the box's tree and the two leaves of the spatial cell, which stays a fork
  // though both are IN.
  EXPECT_EQ(tree->GetNbNodes(), 15);
}

/// A copy of the solid's subtree under each of eight spatial cells, whose planes are those of the grid solids.
tbb::concurrent_vector<Node*> Partition(ZylQevBSPTree& tree, const SolidCase& test) {
  std::vector<Node*> cells{FirstInLeaf(tree)};
  tbb::concurrent_vector<Node*> spatialLeaves;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Copied first, because `cells` is emptied and refilled with the halves. The passes cut 1, 2
    // and 4 cells, so the returned list holds the 4 lowest spatial forks while `cells` ends with
    // 8.
    spatialLeaves.assign(cells.begin(), cells.end());
    cells.clear();
    for (Node* node : spatialLeaves) {
      node->SetSpatialPartionFlag(true);
      Halve(node, axis, 2);
      cells.insert(cells.end(), {node->GetLeftChild(), node->GetRightChild()});
    }
  }
  for (Node* cell : cells) Graft(tree, cell, test.solid, test.isConvex);
  tree.SetTreeContainSpatialNodes(true);

  ZylQevBSPVisuOperator visu(tree, nullptr);
  visu.SetRemoveExistingVisu();
  EXPECT_EQ(visu.Run(), kSuccess);
  return spatialLeaves;
}

TEST(Tree, RebuildsSpatialCellsWhenDueWithoutChangingTheSolid) {
  for (const SolidCase& test : SolidCases(8)) {
    const auto tree = MakeRef<ZylQevBSPTree>(WorldBox(), test.factory.get(), Node::kIn);
    const auto spatialLeaves = Partition(*tree, test);
    ExpectHolds(*tree, test.solid);
    std::vector<Ref<Node>> cells;
    for (const Node* leaf : spatialLeaves) cells.insert(cells.end(), {leaf->GetLeftChild(), leaf->GetRightChild()});

    for (int call = 1; call <= 6; ++call) {
      tree->SetOBB(WorldBox());
      const CapturedConsole console;
      ASSERT_EQ(tree->RebuildOldTreeNode(spatialLeaves, 2), kSuccess);
      // With a limit of 2, a cell is left alone for two calls and rebuilt in the third, after
      // which the count starts again: calls 3 and 6 rebuild all 8 cells.
      EXPECT_TRUE(console.Contains(call % 3 == 0 ? "NbRebuildNodes = 8\n" : "NbRebuildNodes = 0\n"));
      EXPECT_FALSE(console.Contains("error"));
    }
    EXPECT_TRUE(std::ranges::any_of(cells, [](const Ref<Node>& cell) { return !cell->GetMother(); }));
    ExpectHolds(*tree, test.solid);
  }
}

TEST(Tree, RebuildToleratesRepeatedCutOffAndUnknownLeaves) {
  const SolidCase test = SolidCases(1).back();
  const auto tree = MakeRef<ZylQevBSPTree>(WorldBox(), nullptr, Node::kIn);
  const auto spatialLeaves = Partition(*tree, test);
  EXPECT_EQ(tree->RebuildOldTreeNode({spatialLeaves[0], nullptr, spatialLeaves[0]}, 0), kSuccess);
  ExpectHolds(*tree, test.solid);

  ASSERT_EQ(tree->GetRootNode()->SetLeaf(Node::kOut), kSuccess);
  EXPECT_EQ(tree->RebuildOldTreeNode(spatialLeaves, 0), kSuccess);
  const CapturedConsole console;
  EXPECT_EQ(tree->RebuildOldTreeNode({tree->GetRootNode()}, 0), kNotFound);
  EXPECT_EQ(console.Text(), "ZylQevBSPTree::RebuildOldTreeNode : can not retrieve node !\n");
}

double VolumeAndRelease(const ZylQevBSPTree::Polyhedra& regions) {
  double volume = 0;
  // Adopt takes over the reference that comes with each gathered region, so a list may be passed
  // here only once.
  for (ZylQevBSPPolyhedron* region : regions) volume += Volume(Adopt(region));
  return volume;
}

TEST(Tree, GatheredRegionsTileTheSolidAndTheRestOfTheBox) {
  for (const SolidCase& test : SolidCases(10)) {
    const auto tree = MakeTreeInWorld(test.solid, test.isConvex, test.factory.get());
    ZylQevErrorTypes error = kFailure;
    const auto in = tree->GatherRegionForAllInternalLeafs(error);
    ASSERT_EQ(error, kSuccess);
    EXPECT_TRUE(tree->AreNodesRegionsUpToDate());
    EXPECT_NEAR(VolumeAndRelease(in), Volume(test.solid), 1e-9);

    ZylQevBSPTree::Polyhedra inAgain, out, internal;
    ASSERT_EQ(tree->GatherRegionForAllNodes(nullptr, inAgain, out, internal), kSuccess);
    // Compares addresses only, since the references of the first list are gone. They still match
    // because the nodes keep their regions.
    EXPECT_EQ(inAgain, in);
    EXPECT_EQ(in.size() + out.size() + internal.size(), tree->GetNbPolyhedralRegions());
    EXPECT_NEAR(VolumeAndRelease(inAgain) + VolumeAndRelease(out), Volume(tree->GetOBBAsPolyhedron()), 1e-9);
    // Called only to release them: the region of a fork overlaps those of its children, so it has
    // no place in the sum above.
    VolumeAndRelease(internal);
  }
}

TEST(Tree, GathersBelowAStartNodeThatTheComputationMergesAway) {
  const auto tree = MakeBoxTree({0, 0, 0}, {4, 1, 1});
  Node* const cell = FirstInLeaf(*tree);
  Halve(cell, 0, 1);
  ZylQevErrorTypes error = kFailure;
  // Merging the two IN halves removes the start node, yet what comes back is its own part, from x
  // = 1 to 4, and not the whole cell's volume of 4.
  EXPECT_NEAR(VolumeAndRelease(tree->GatherRegionForAllInternalLeafs(error, cell->GetRightChild())), 3, 1e-12);
  EXPECT_TRUE(cell->IsALeaf());
}

/// Hangs a full subtree of `height` levels under `node`, each node of it showing a polyhedron but every third.
void Grow(Node* node, int height, int& count) {
  // `count` runs on through all calls, mother before children, so nodes 1, 4, 7 and so on show
  // nothing, whatever their depth.
  if (count++ % 3 != 1) node->SetVisuPolyhedron(MakeRef<ZylQevBSPPolyhedron>());
  if (height == 0) return;
  for (const bool left : {true, false}) {
    const auto child = MakeRef<Node>();
    left ? node->SetLeftChild(child.get()) : node->SetRightChild(child.get());
    Grow(child.get(), height - 1, count);
  }
}

TEST(Tree, CollectsTheShownPolyhedraInTheOrderOfItsWalkWhateverTheShapeOfItsCells) {
  // A spine 30 levels deep with a subtree of another shape beside each of its nodes, so that the walk meets leaves,
  // small subtrees, lone children and deep subtrees at every level where it shares out its work.
  const auto tree = MakeRef<ZylQevBSPTree>();
  Node* node = tree->BuildRootNode();
  int count = 0;
  for (int level = 0; level < 30; ++level) {
    if (count++ % 3 != 1) node->SetVisuPolyhedron(MakeRef<ZylQevBSPPolyhedron>());
    const auto next = MakeRef<Node>();
    // Levels 3, 10, 17 and 24 get a lone left child. Elsewhere a level such as 9 hangs a subtree
    // of height 9 % 5 = 4 beside the spine, which is 31 nodes.
    if (level % 7 == 3) {
      node->SetLeftChild(next.get());
    } else {
      const auto side = MakeRef<Node>();
      node->SetLeftChild(side.get());
      node->SetRightChild(next.get());
      Grow(side.get(), level % 5, count);
    }
    node = next.get();
  }

  ZylQevBSPTree::Polyhedra walked;
  tree->IterateOverNodeAndCallFunction([&](Node* visited, bool&) {
    if (visited->GetVisuPolyhedron()) walked.push_back(visited->GetVisuPolyhedron());
  });
  ZylQevBSPTree::Polyhedra collected;
  ASSERT_EQ(tree->CollectVisuPolygon(collected), kSuccess);
  // Keeps two empty lists from passing as equal: 212 of the 318 counted nodes show a polyhedron.
  EXPECT_GT(walked.size(), 100U);
  EXPECT_EQ(collected, walked);
}

TEST(Tree, DrawsItself) {
  const auto draw = [](const ZylQevBSPTree& tree) {
    const CapturedConsole console;
    tree.Dump();
    return console.Text();
  };
  const auto tree = MakeRef<ZylQevBSPTree>();
  EXPECT_EQ(draw(*tree), "Empty tree !\n");

  tree->BuildRootNode()->Branch(nullptr, Node::kIn, Node::kOut);
  EXPECT_EQ(draw(*tree),
            "      __NO Plane__      \n"
            "     /            \\      \n"
            "    IN          OUT     \n"
            "                        \n");

  for (int i = 1; i < 13; ++i) FirstInLeaf(*tree)->Branch(nullptr, Node::kIn, Node::kOut);
  EXPECT_NEAR(static_cast<double>(draw(*tree).size()), 2.75e6, 1e4) << "a chain of depth 13 is drawn in 2.7 MB";
  FirstInLeaf(*tree)->Branch(nullptr, Node::kIn, Node::kOut);
  EXPECT_EQ(draw(*tree), "@@@@ Max depth = 14 --> too big to print :-(\n") << "one more level would take 5.9 MB";
  // The drawing roughly doubles with each level, so a tree this deep has to be refused before any
  // of it is laid out.
  for (int i = 14; i < 40; ++i) FirstInLeaf(*tree)->Branch(nullptr, Node::kIn, Node::kOut);
  EXPECT_EQ(draw(*tree), "@@@@ Max depth = 40 --> too big to print :-(\n");
}

}  // namespace
