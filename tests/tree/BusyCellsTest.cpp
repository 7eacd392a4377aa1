#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>

#include "boolean/Workpiece.h"
#include "support/Console.h"
#include "tree/Walk.h"

namespace zyl::test {
namespace {

constexpr double kTolerance = 1e-9;

struct Chip {
  ZylMathPoint low;
  ZylMathPoint high;

  bool Contains(const ZylMathPoint& point) const {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (!(low[axis] < point[axis] && point[axis] < high[axis])) return false;
    }
    return true;
  }
};

int CountSpatialNodes(const ZylQevBSPTree& tree) {
  int count = 0;
  ForEachNode(tree.GetRootNode(), [&](const ZylQevBSPTreeNode& node) { count += node.IsSpartialPartitionNode(); });
  return count;
}

/// Chips cut again and again from one corner of a block fill its unit cells with planes, until the cells are halved.
/// After each round, the tree and its visible boundary are judged point by point against the chips alone.
class BusyCells : public testing::Test {
 protected:
  BusyCells() { m_Workpiece.Apply(kUnite, MakeBox(kBlock.low, kBlock.high, m_Workpiece.factory.get())); }

  void CutChips(int count) {
    std::uniform_real_distribution<double> offset(0, 0.8);
    std::uniform_real_distribution<double> size(0.05, 0.3);
    for (int i = 0; i < count; ++i) {
      Chip chip;
      for (std::size_t axis = 0; axis < 3; ++axis) {
        chip.low[axis] = kCorner[axis] + offset(m_Random);
        chip.high[axis] = chip.low[axis] + size(m_Random);
      }
      m_Chips.push_back(chip);
      m_Workpiece.Apply(kSubtract, MakeBox(chip.low, chip.high, m_Workpiece.factory.get()));
    }
  }

  bool IsInModel(const ZylMathPoint& point) const {
    if (!kBlock.Contains(point)) return false;
    for (const Chip& chip : m_Chips) {
      if (chip.Contains(point)) return false;
    }
    return true;
  }

  void ExpectSameSolid() {
    const Ref<ZylQevBSPPolyhedron> boundary = m_Workpiece.Boundary();
    EXPECT_EQ(m_Workpiece.replay.shown, m_Workpiece.ShownPolygons());
    ZylQevErrorTypes error = kSuccess;
    double inRegions = 0;
    for (auto* region : m_Workpiece.tree->GatherRegionForAllInternalLeafs(error)) inRegions += Volume(Adopt(region));
    EXPECT_EQ(error, kSuccess);
    EXPECT_NEAR(Volume(boundary), inRegions, kTolerance);
    EXPECT_NEAR(Volume(boundary, {10, -3, 7}), inRegions, kTolerance);
    std::uniform_real_distribution<double> near(-0.2, 1.4);
    for (int i = 0; i < 300; ++i) {
      const ZylMathPoint point{kCorner.x + near(m_Random), kCorner.y + near(m_Random), kCorner.z + near(m_Random)};
      EXPECT_EQ(Contains(*m_Workpiece.tree, point), IsInModel(point)) << point.x << " " << point.y << " " << point.z;
      EXPECT_EQ(Contains(boundary, point), IsInModel(point)) << point.x << " " << point.y << " " << point.z;
    }
    EXPECT_FALSE(m_Console.HasErrors() || m_Console.Contains("/!\\")) << m_Console.Text();
  }

  static constexpr Chip kBlock{{0, 0, 0}, {4, 4, 4}};
  /// Chips reach into the cells around this corner of the block.
  static constexpr ZylMathPoint kCorner{3, 3, 3};

  CapturedConsole m_Console;
  Workpiece m_Workpiece{kUnitCells};
  std::vector<Chip> m_Chips;
  Random m_Random{7};
};

TEST_F(BusyCells, HalveWhereChipsPileUpAndKeepTheSolid) {
  const int spatialNodesAtStart = CountSpatialNodes(*m_Workpiece.tree);
  for (int round = 0; round < 4; ++round) {
    CutChips(120);
    ExpectSameSolid();
  }
  EXPECT_GT(CountSpatialNodes(*m_Workpiece.tree), spatialNodesAtStart);
  ASSERT_EQ(ZylQevBSPTreeVisuClosureOperator(m_Workpiece.tree.get()).Run(), kSuccess);
  EXPECT_EQ(CountUnpairedEdges(m_Workpiece.Boundary()), 0u);
}

TEST_F(BusyCells, MoveTheCutOffAFaceThatLiesOnIt) {
  // Thin slots with faces on the middles of the unit cells around the corner, where a first cut would go. They leave
  // the chips below material to cut, so that the cells fill with planes.
  for (const double middle : {2.5, 3.5}) {
    m_Chips.push_back({{2.1, 2.1, middle}, {3.9, 3.9, middle + 0.05}});
    m_Chips.push_back({{middle, 2.2, 2.2}, {middle + 0.05, 3.8, 3.8}});
  }
  for (const Chip& chip : m_Chips) {
    m_Workpiece.Apply(kSubtract, MakeBox(chip.low, chip.high, m_Workpiece.factory.get()));
  }
  const int spatialNodesAtStart = CountSpatialNodes(*m_Workpiece.tree);
  CutChips(1200);
  EXPECT_GT(CountSpatialNodes(*m_Workpiece.tree), spatialNodesAtStart);
  ExpectSameSolid();
}

TEST_F(BusyCells, HalveSoonerWhereEachChipGoesDownThroughTheOnesBefore) {
  // A dense raster over a wavy floor: each chip overlaps most of the chips of its row and of the row before, so that
  // its boolean goes down through their fronts before it finds that it swallows them. Such cells are halved before
  // they have doubled: 9 halvings, where cells that must double first would get 6.
  constexpr int kRows = 20;
  constexpr int kHalvings = 8;
  const int spatialNodesAtStart = CountSpatialNodes(*m_Workpiece.tree);
  for (int row = 0; row < kRows; ++row) {
    for (int step = 0; step < 40; ++step) {
      const double x = kCorner.x + 0.02 * step;
      const double y = kCorner.y + 0.03 * row;
      const double floor = kCorner.z + 0.5 + 0.1 * std::sin(7 * x) * std::cos(5 * y);
      m_Chips.push_back({{x, y, floor}, {x + 0.2, y + 0.2, kCorner.z + 1.2}});
      m_Workpiece.Apply(kSubtract, MakeBox(m_Chips.back().low, m_Chips.back().high, m_Workpiece.factory.get()));
    }
  }
  // Each halving turns the two cells of a spatial leaf into spatial nodes.
  EXPECT_GE(CountSpatialNodes(*m_Workpiece.tree), spatialNodesAtStart + 2 * kHalvings);
  ExpectSameSolid();
}

TEST_F(BusyCells, LeaveWholeTheCellsWhereChipsCutLittle) {
  // Pockets empty the corner first, and nine chips in ten fall into them: the corner's cells are reached again and
  // again, but each boolean leaves few planes in them, and halving them would cost more than it saves.
  for (const Chip& pocket : {Chip{{2.1, 2.1, 2.5}, {3.9, 3.9, 3.95}}, Chip{{2.5, 2.2, 2.2}, {3.97, 3.8, 3.8}}}) {
    m_Chips.push_back(pocket);
    m_Workpiece.Apply(kSubtract, MakeBox(pocket.low, pocket.high, m_Workpiece.factory.get()));
  }
  const int spatialNodesAtStart = CountSpatialNodes(*m_Workpiece.tree);
  std::uniform_real_distribution<double> inPockets(3.1, 3.6);
  for (int i = 0; i < 1200; ++i) {
    if (i % 10 == 0) {
      CutChips(1);
      continue;
    }
    Chip air;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      air.low[axis] = inPockets(m_Random);
      air.high[axis] = air.low[axis] + 0.2;
    }
    m_Workpiece.Apply(kSubtract, MakeBox(air.low, air.high, m_Workpiece.factory.get()));
  }
  EXPECT_EQ(CountSpatialNodes(*m_Workpiece.tree), spatialNodesAtStart);
  ExpectSameSolid();
}

TEST_F(BusyCells, NoHalvingUndoesABooleanThatLeftTheBoundaryStale) {
  const Chip pocket{{3.1, 3.1, 3.1}, {3.9, 3.9, 3.9}};
  ZylQevBSPBooleanOperator unseen = m_Workpiece.Prepare(MakeBox(pocket.low, pocket.high, m_Workpiece.factory.get()));
  unseen.SetUpdateVisu(false);
  ASSERT_EQ(unseen.RunSubstract(1, nullptr), kSuccess);
  m_Chips.push_back(pocket);
  CutChips(1200);
  std::uniform_real_distribution<double> near(-0.2, 1.4);
  for (int i = 0; i < 300; ++i) {
    const ZylMathPoint point{kCorner.x + near(m_Random), kCorner.y + near(m_Random), kCorner.z + near(m_Random)};
    EXPECT_EQ(Contains(*m_Workpiece.tree, point), IsInModel(point)) << point.x << " " << point.y << " " << point.z;
  }
}

}  // namespace
}  // namespace zyl::test
