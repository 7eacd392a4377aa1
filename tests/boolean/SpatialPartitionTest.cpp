/*
 * Checks how a box is divided into cells, by halving its sides and by cutting it along planes that
 * come with counts. A partition runs on a bare leaf in m_Root with the shared factory, and a walk
 * over the grown tree then counts its cells or reads its planes. CutAt does both for a list of
 * planes, so its callers compare only the order of the cuts. Return codes and console messages
 * cover refused input.
 */
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/boolean/ZylWoxSDEDBSPCustomSpatialPartition.h>
#include <zyl/boolean/ZylWoxSDEDBSPSpatialPartition.h>

#include "support/Console.h"
#include "support/Solids.h"
#include "tree/Walk.h"

namespace zyl::test {
namespace {

class SpatialPartition : public testing::Test {
 protected:
  /// The cells must be OUT and unflagged, under flagged nodes.
  int CountCells() const {
    int count = 0;
    ForEachNode(m_Root.get(), [&](const ZylQevBSPTreeNode& node) {
      EXPECT_EQ(node.GetMatterSide(), node.IsALeaf() ? MatterSide::kOut : MatterSide::kInternal);
      EXPECT_NE(node.IsSpartialPartitionNode(), node.IsALeaf());
      count += node.IsALeaf();
    });
    return count;
  }

  /// The heights at which the planes cut a box 100 high that is not subdivided further, from the root down.
  std::vector<double> CutAt(const std::vector<std::pair<Coefficients, int>>& counted) {
    std::vector<Ref<ZylQevBSPPlane>> held;
    ZylWoxSDEDBSPCustomSpatialPartition::CountedPlanes planes;
    for (const auto& [equation, count] : counted)
      planes.emplace_back(held.emplace_back(MakePlane(equation)).get(), count);
    m_Root = MakeRef<ZylQevBSPTreeNode>();
    ZylWoxSDEDBSPCustomSpatialPartition partition(m_Root.get(), m_Factory.get(), planes, {{0, 0, 0}, {1, 1, 100}});
    // No side is as long as twice the longest one, so this ratio adds no halving and the tree
    // holds just the cuts by the planes.
    EXPECT_EQ(partition.Subdivide(2), kSuccess);

    std::vector<double> heights;
    for (std::vector<ZylQevBSPTreeNode*> stack{m_Root.get()}; !stack.empty();) {
      const ZylQevBSPTreeNode* node = stack.back();
      stack.pop_back();
      if (node->IsALeaf()) continue;
      // A plane z = h has the equation z - h = 0, so its height is minus the last coefficient; {1,
      // 0, 1, -9} reads as 9.
      heights.push_back(-node->GetPlane()->GetDouble(3));
      // Left goes on last and comes off first, so a node is followed by its left subtree and then
      // by its right one.
      stack.insert(stack.end(), {node->GetRightChild(), node->GetLeftChild()});
    }
    EXPECT_EQ(CountCells(), std::ssize(heights) + 1);
    return heights;
  }

  const std::unique_ptr<ZylQevBSPObjectFactory> m_Factory{ZylQevCreateObjectFactory(false)};
  Ref<ZylQevBSPTreeNode> m_Root;
};

Coefficients Floor(double height) { return {0, 0, 1, -height}; }

TEST_F(SpatialPartition, HalvesTheLongestSideUntilItIsShort) {
  // A side is halved until it is shorter than the ratio times the longest side of the box. For
  // {10, 1, 1} and 0.1 that limit is 1: the long side ends at 0.625 in 16 parts, and the short
  // ones, equal to the limit, are halved once, so 16 * 2 * 2 = 64.
  const struct {
    ZylMathPoint size;
    double ratio;
    int nbCells;
  } cases[] = {{{1, 1, 1}, 0.1, 4096}, {{10, 1, 1}, 0.1, 64}, {{1, 1, 0}, 0.5, 16}, {{1, 1, 1}, 1.5, 1}, {{}, 0.1, 1}};
  for (const auto& [size, ratio, nbCells] : cases) {
    m_Root = MakeRef<ZylQevBSPTreeNode>(MatterSide::kIn);
    ASSERT_EQ(ZylWoxSDEDBSPSpatialPartition(m_Root.get(), m_Factory.get(), {{}, size}).Subdivide(ratio), kSuccess);
    EXPECT_EQ(CountCells(), nbCells);
  }
  EXPECT_EQ(ZylWoxSDEDBSPSpatialPartition(m_Root.get(), m_Factory.get(), {{}, {1, 1, 1}}).Subdivide(0),
            kInvalidArgument);
  // A billion cells would not fit in memory.
  m_Root = MakeRef<ZylQevBSPTreeNode>();
  const CapturedConsole console;
  EXPECT_EQ(ZylWoxSDEDBSPSpatialPartition(m_Root.get(), m_Factory.get(), {{}, {1, 1, 1}}).Subdivide(1e-3), kOutOfRange);
  EXPECT_TRUE(m_Root->IsALeaf() && console.Contains("asks for more than 2^24 cells"));
  EXPECT_EQ(ZylWoxSDEDBSPSpatialPartition(m_Root.get(), nullptr, {{}, {1, 1, 1}}).Subdivide(0.1), kFailure);
}

TEST_F(SpatialPartition, TheUpperHalfIsOnTheRightEvenWhenTheFactoryHoldsTheOppositePlane) {
  bool reversed = false;
  // The factory holds x = 1 facing down the axis before the partition asks for the same cut. That
  // plane gives -0.5 at x = 1.5, where the node's own plane must be positive.
  const auto opposite = Adopt(m_Factory->GetPlane({-1, 0, 0, 1}, reversed, kQuantize));
  m_Root = MakeRef<ZylQevBSPTreeNode>();
  ASSERT_EQ(ZylWoxSDEDBSPSpatialPartition(m_Root.get(), m_Factory.get(), {{}, {2, 2, 2}}).Subdivide(1), kSuccess);
  EXPECT_GT(m_Root->GetPlane()->Evaluate({1.5, 0, 0}), 0);
}

TEST_F(SpatialPartition, FewPlanesCutInTheirOrderUnlessTheyMissTheBoxOrFaceDownwards) {
  // In the first list 50 is the root, 9 goes to its left, 70 to its right and 10 to the right of
  // 9, so the walk reads 50, 9, 10, 70.
  const CapturedConsole console;
  // A tilted plane cuts across the axis of its largest coefficient; one that faces down is left out.
  EXPECT_EQ(
      CutAt({{Floor(50), 9}, {Floor(200), 8}, {{0, 0, -1, 30}, 7}, {{1, 0, 1, -9}, 6}, {Floor(70), 5}, {Floor(10), 4}}),
      (std::vector<double>{50, 9, 10, 70}));
  EXPECT_FALSE(console.Contains("choice of"));
  EXPECT_TRUE(console.Contains("Subdivide, m_GlobalBox zMin = 0, zMax = 100\n"));
  EXPECT_TRUE(console.Contains("Subdivide, Plan #4 z = 70\n"));

  const std::vector<double> heights = CutAt({{{0.05, 0, 1, -60}, 9}, {Floor(30), 5}});
  EXPECT_TRUE(heights.size() == 2 && heights[1] == 30);

  EXPECT_EQ(ZylWoxSDEDBSPCustomSpatialPartition(m_Root.get(), m_Factory.get(), {{nullptr, 1}}, {}).Subdivide(1),
            kFailure);
}

TEST_F(SpatialPartition, SevenOfManyPlanesCutInBalancedOrder) {
  const CapturedConsole console;
  std::vector<std::pair<Coefficients, int>> planes;
  // The counts fall from 50 to 41, so the seven planes kept are those at 90 down to 84. Their
  // middle, 87, cuts first, then 85 and 89.
  for (int i = 0; i < 10; ++i) planes.emplace_back(Floor(90 - i), 50 - i);
  EXPECT_EQ(CutAt(planes), (std::vector<double>{87, 85, 84, 86, 89, 88, 90}));
  EXPECT_TRUE(console.Contains("choice of 7 planes among 10\n"));

  // The positions start at every third of 21 candidates, and evenly spaced ones leave them there.
  planes.clear();
  for (int i = 0; i < 30; ++i) planes.emplace_back(Floor(1 + i), i < 20 ? 5 : 1);
  EXPECT_EQ(CutAt(planes), (std::vector<double>{10, 4, 1, 7, 16, 13, 19}));

  // With these gaps each position is the lowest of its group of three, and moves to the middle one.
  for (int i = 0; i < 30; ++i) planes[static_cast<std::size_t>(i)].first = Floor(1 + i / 3 * 9 + i % 3);
  // The groups run from 1 to 3, from 10 to 12 and so on up to 55 to 57, which makes the middle
  // planes 2, 11, 20 and so on up to 56.
  EXPECT_EQ(CutAt(planes), (std::vector<double>{29, 11, 2, 20, 47, 38, 56}));
}

}  // namespace
}  // namespace zyl::test
