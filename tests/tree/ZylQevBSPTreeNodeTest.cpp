/*
 * Builds small trees by hand, mainly from forks along x, and checks how a node owns, shares and
 * gives up its children, plane, region and sub-hyperplane. A node keeps its children alive but not
 * its mother, so releases, swaps and copies must leave a surviving child with the right mother or
 * with none. Other tests follow a region computed from the root down and the choice of spatial
 * leaves. Reference counts and equal pointers tell sharing from copying.
 */
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Trees.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Node = ZylQevBSPTreeNode;

/// Makes the node a fork on the plane x = `at`, OUT behind and IN in front.
void ForkAt(Node* node, double at) { node->Branch(MakePlane({1, 0, 0, -at}).get(), Node::kOut, Node::kIn); }

TEST(TreeNode, ReleasesAChainOfAMillionNodesInEveryWay) {
  constexpr std::uint32_t kLength = 1'000'000;
  const auto plane = MakePlane({1, 0, 0, 0});
  const auto makeChain = [&] {
    auto top = MakeRef<Node>();
    Node* node = top.get();
    for (std::uint32_t i = 0; i < kLength; ++i) {
      node->Branch(plane.get(), Node::kIn, Node::kOut);
      // Of every three nodes the first has only a right child, the second continues the chain on
      // its left and the third on its right, so a release meets each shape. One that recursed
      // would nest a million calls here.
      if (i % 3 == 0) node->SetLeftChild(nullptr);
      node = i % 3 == 1 ? node->GetLeftChild() : node->GetRightChild();
    }
    return top;
  };

  Ref<Node> chain = makeChain();
  EXPECT_EQ(chain->GetLocalDepth(), kLength);
  Node* copy = nullptr;
  ASSERT_EQ(chain->FullyDuplicate(copy), kSuccess);
  chain.reset();
  // The count leaves out the test's own reference, as it reads 0 below while `plane` is still
  // held. What remains are the forks of the copy, which share the plane instead of duplicating it.
  EXPECT_EQ(plane->GetRefCount(), kLength);
  EXPECT_EQ(Node::FastKillSubTree(copy), kSuccess);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(makeChain()->SetLeaf(Node::kIn), kSuccess);
  EXPECT_EQ(plane->GetRefCount(), 0);

  const CapturedConsole console;
  EXPECT_EQ(Node::FastKillSubTree(copy), kFailure);
  EXPECT_TRUE(console.Contains("Error Null Pointer : (FromNode)"));
}

TEST(TreeNode, AHeldDescendantSurvivesAReleaseWholeAndAKillEmptied) {
  for (const bool kill : {false, true}) {
    Node* top = new Node;
    ForkAt(top, 0);
    const Ref<Node> held = Share(top->GetRightChild());
    ForkAt(held.get(), 1);
    held->SetBoundaryPolyhedron(MakeBox({0, 0, 0}, {2, 2, 2}).get());

    if (kill) {
      EXPECT_EQ(Node::FastKillSubTree(top), kSuccess);
    }
    // After a kill `top` is null, so in that round the release is handed nothing. Otherwise it
    // drops the top but not the child that `held` keeps.
    Node::ReleaseObject(top);
    EXPECT_EQ(held->GetMother(), nullptr);
    EXPECT_EQ(held->IsALeaf(), kill);
    EXPECT_EQ(held->IsRegionAvailable(), !kill);
  }
}

TEST(TreeNode, KeepsMotherLinksThroughSwapsAndCopies) {
  const auto top = MakeRef<Node>();
  ForkAt(top.get(), 0);
  // Held, since replacing the left child drops the tree's reference to it before it comes back on
  // the right.
  const Ref<Node> out = Share(top->GetLeftChild());
  top->SetLeftChild(top->GetRightChild());
  top->SetRightChild(out.get());
  Node::MotherSide side{};
  EXPECT_EQ(top->GetOtherChild(out.get())->GetMother(side), top);
  EXPECT_EQ(side, Node::kLeft);
  EXPECT_EQ(out->GetMother(side), top);
  EXPECT_EQ(side, Node::kRight);

  top->SetVisuPolyhedron(MakeBox({0, 0, 0}, {1, 1, 1}));
  // The target is the source's own right child. The copy takes the tree as it stood, one fork with
  // two leaves, so the depth ends at 2: top, then `out`, then its new leaves.
  ASSERT_EQ(top->FullyDuplicate(*out), kSuccess);
  EXPECT_EQ(top->GetLocalDepth(), 2);
  EXPECT_EQ(out->GetPlane(), top->GetPlane());
  EXPECT_EQ(out->GetVisuPolyhedron(), nullptr);
  EXPECT_EQ(out->GetLeftChild()->GetMother(), out);
  EXPECT_EQ(out->GetLeftChild()->GetMatterSide(), Node::kIn);
}

TEST(TreeNode, SetLeafKeepsRegionAndVisuOnly) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
  Node& root = *tree->GetRootNode();
  root.SetVisuPolyhedron(box);
  ASSERT_EQ(root.SetLeaf(Node::kOut), kSuccess);
  EXPECT_TRUE(root.IsALeaf() && root.IsRegionAvailable() && root.GetVisuPolyhedron());
  EXPECT_FALSE(root.GetPlane() || root.GetSubHyperplane());

  const CapturedConsole console;
  root.SetSubHyperplane(box->GetPolygon(0));
  EXPECT_EQ(console.Text(), "ZylQevBSPTreeNode::SetSubHyperplane : i am a leaf !!!\n");
}

TEST(TreeNode, ComputesARegionFromTheRootDownButNotForAnEmptyCell) {
  const auto box = MakeBox({0, 0, 0}, {4, 1, 1});
  const auto root = MakeRef<Node>();
  ForkAt(root.get(), 1);
  root->SetAttribute({{1, 2, 3, 4}, 7});
  Node* const beyondOne = root->GetRightChild();
  ForkAt(beyondOne, 9);
  Node* const empty = beyondOne->GetRightChild();
  ForkAt(empty, 2);

  EXPECT_EQ(beyondOne->ComputeRegionAtNode(nullptr, nullptr), kFailure);
  // Success does not promise a region: the box has nothing beyond x = 9, yet the way down still
  // fills in the root and the slab from x = 1 to 4, whose volume is 3.
  EXPECT_EQ(empty->GetLeftChild()->ComputeRegionAtNode(box.get(), nullptr), kSuccess);
  EXPECT_EQ(root->GetBoundaryPolyhedron(), box);
  EXPECT_EQ(root->GetSubHyperplane()->GetAttribute().index, 7);
  EXPECT_NEAR(Volume(beyondOne->GetLeftChild()->GetBoundaryPolyhedron()), 3, 1e-12);
  EXPECT_FALSE(empty->IsRegionAvailable() || empty->GetLeftChild()->IsRegionAvailable());
}

TEST(TreeNode, CollectsSpatialLeavesFromLeftToRightExceptOut) {
  const auto root = MakeRef<Node>();
  ForkAt(root.get(), 0);
  Node* const left = root->GetLeftChild();
  Node* const right = root->GetRightChild();
  ForkAt(left, -1);
  ForkAt(right, 1);
  for (Node* node : {root.get(), left, right, right->GetLeftChild(), right->GetRightChild()}) {
    node->SetSpatialPartionFlag(true);
  }

  std::vector<Node*> leaves;
  EXPECT_EQ(Node::CollectSpatialPartitionLeaves(root.get(), leaves), kSuccess);
  // `left` counts although it is a fork, since its children lack the flag. `right` does not, since
  // its children have it, and of those the left one is OUT.
  EXPECT_EQ(leaves, (std::vector{left, right->GetRightChild()}));
  EXPECT_EQ(Node::CollectSpatialPartitionLeaves(nullptr, leaves), kFailure);
  left->SetLeftChild(nullptr);
  EXPECT_FALSE(left->IsASpatialPartitionLeaf());
}

}  // namespace

TEST(TreeNode, HoldsItsRegionAndSubHyperplaneApartAndLetsEachGoAlone) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const Ref<ZylQevBSPPolygon> face = Share(box->GetPolygon(0));
  // Taken with the references of the box and the test in place, so the same number at the end
  // shows that neither node kept one.
  const std::int32_t faceHolders = face->GetRefCount();
  const auto node = MakeRef<Node>();
  ForkAt(node.get(), 0.5);

  node->SetSubHyperplane(face.get());
  node->SetBoundaryPolyhedron(box.get());
  const auto copy = MakeRef<Node>();
  copy->CopyAttributeFrom(node.get());
  EXPECT_EQ(copy->GetSubHyperplane(), face);
  EXPECT_EQ(copy->GetBoundaryPolyhedron(), box);

  node->SetBoundaryPolyhedron(nullptr);
  EXPECT_EQ(node->GetSubHyperplane(), face);
  EXPECT_FALSE(node->IsRegionAvailable());
  node->SetBoundaryPolyhedron(box.get());
  node->SetSubHyperplane(nullptr);
  EXPECT_EQ(node->GetBoundaryPolyhedron(), box);
  EXPECT_EQ(node->GetSubHyperplane(), nullptr);

  // A copy of a node without either lets go of what it shared.
  copy->CopyAttributeFrom(MakeRef<Node>().get());
  EXPECT_FALSE(copy->GetSubHyperplane() || copy->IsRegionAvailable());
  EXPECT_EQ(face->GetRefCount(), faceHolders);
}
