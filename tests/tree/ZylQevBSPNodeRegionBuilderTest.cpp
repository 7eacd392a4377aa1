/*
 * Runs the region computation on a sliced box and checks what it does to the tree besides: which
 * forks it removes, merges or keeps, and how it fails. The fixture builds the same kind of tree at
 * two widths, and each of its tests alters one or two slices before the builder runs. The last
 * test does without the fixture, for trees that lack what a run starts from.
 */
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/ZylQevBSPNodeRegionBuilder.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Trees.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Node = ZylQevBSPTreeNode;

/// A box cut into unit slices along x, each of them IN below y = 1. Sixteen slices make a parallel pass; two do not.
class RegionBuilder : public testing::TestWithParam<int> {
 protected:
  RegionBuilder() {
    for (int width = GetParam(); width > 1; width /= 2) {
      std::vector<Node*> halves;
      for (Node* slice : m_Slices) {
        // Two halves are stored for each slice already cut, so their count gives the position: at
        // width 8 the first slice is cut at 1 * 4 = 4 and the second at 3 * 4 = 12.
        const double middle = static_cast<double>(halves.size() + 1) * width / 2;
        slice->Branch(MakePlane({1, 0, 0, -middle}).get(), Node::kIn, Node::kIn);
        halves.insert(halves.end(), {slice->GetLeftChild(), slice->GetRightChild()});
      }
      m_Slices = halves;
    }
    for (Node* slice : m_Slices) slice->Branch(MakePlane({0, 1, 0, -1}).get(), Node::kIn, Node::kOut);
  }

  ZylQevErrorTypes Build() const { return ZylQevBSPNodeRegionBuilder(m_Tree.get()).Run(); }

  const Ref<ZylQevBSPTree> m_Tree = MakeBoxTree({0, 0, 0}, {static_cast<double>(GetParam()), 3, 1});
  std::vector<Node*> m_Slices{FirstInLeaf(*m_Tree)};
};

TEST_P(RegionBuilder, BypassesAPlaneThatMissesItsRegionUnlessItCutsOffAnOutLeaf) {
  const auto farPlane = MakePlane({0, 0, 1, -9});
  Node* const mother = m_Slices[0]->GetMother();
  // The box ends at z = 1, so both slices lie wholly to the left of z = 9. This fork gives way to
  // its OUT child; in the next one the empty right leaf is OUT, and the fork stays.
  m_Slices[0]->Branch(farPlane.get(), Node::kOut, Node::kIn);
  m_Slices[1]->Branch(farPlane.get(), Node::kIn, Node::kOut);
  ASSERT_EQ(Build(), kSuccess);

  EXPECT_TRUE(m_Tree->AreNodesRegionsUpToDate());
  EXPECT_EQ(mother->GetLeftChild()->GetMatterSide(), Node::kOut);
  EXPECT_NEAR(Volume(mother->GetLeftChild()->GetBoundaryPolyhedron()), 3, 1e-12);
  EXPECT_EQ(mother->GetRightChild(), m_Slices[1]);
  EXPECT_FALSE(m_Slices[1]->GetRightChild()->IsRegionAvailable());
}

TEST_P(RegionBuilder, AForcedRunKeepsWhatIsUpToDateAndAlwaysMerges) {
  m_Slices[1]->GetRightChild()->SetMatterSide(Node::kIn);
  ASSERT_EQ(Build(), kSuccess);
  EXPECT_TRUE(m_Slices[1]->IsALeaf());

  // Held, so that a region built anew could not turn up at the same address and pass for the old
  // one.
  const Ref<ZylQevBSPPolyhedron> region = Share(m_Slices[0]->GetLeftChild()->GetBoundaryPolyhedron());
  EXPECT_NEAR(Volume(region), 1, 1e-12);
  ASSERT_EQ(Build(), kSuccess);
  EXPECT_EQ(m_Slices[0]->GetLeftChild()->GetBoundaryPolyhedron(), region);
}

TEST_P(RegionBuilder, AnswersAFailedSplit) {
  m_Slices[1]->SetPlane(nullptr);
  const CapturedConsole console;
  EXPECT_EQ(Build(), kFailure);
  EXPECT_TRUE(console.Contains(GetParam() > 2 ? "error in PolyhedronSplitter.Run !!!" : "PolyhedronSplitter Failed"));
}

INSTANTIATE_TEST_SUITE_P(Slices, RegionBuilder, testing::Values(2, 16));

TEST(RegionBuilderInput, NeedsATreeARootAndItsRegion) {
  EXPECT_EQ(ZylQevBSPNodeRegionBuilder(nullptr).Run(), kFailure);
  EXPECT_EQ(ZylQevBSPNodeRegionBuilder(MakeRef<ZylQevBSPTree>().get()).Run(), kFailure);
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
  // This takes the root's region too, the polyhedron from which the others would be cut.
  tree->InvalidateAllRegions();
  const CapturedConsole console;
  EXPECT_EQ(tree->ComputeAllRegionOfTree(), kFailure);
  EXPECT_TRUE(console.Contains("Error Null Pointer : (pMotherPolyhedron)"));
}

}  // namespace
