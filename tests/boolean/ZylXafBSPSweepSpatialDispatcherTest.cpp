/*
 * Tests the step that sends a polyhedron down a spatially partitioned tree and collects the parts
 * that reach its leaves. A box-only dispatch fills the filtrage result, while the boolean types
 * fill the result that a boolean operator can take as its second operand. Most tests build a
 * workpiece and dispatch a piece into its tree, then check counts and areas, or run the boolean
 * and compare sampled points with the source solids.
 */
#include <utility>

#include <gtest/gtest.h>

#include <zyl/boolean/ZylXafBSPSweepSpatialDispatcher.h>

#include "boolean/Workpiece.h"
#include "support/Console.h"

namespace zyl::test {
namespace {

using Dispatcher = ZylXafBSPSweepSpatialDispatcher;
using Type = ZylQevBSPBooleanOperationType;

Dispatcher::Pieces PieceOf(const Ref<ZylQevBSPPolyhedron>& polyhedron, ZylQevBSPConvexity convexity = kConvex) {
  return {{polyhedron.get(), convexity, polyhedron->GetOBB(), nullptr}};
}

double AreaOf(const Dispatcher::Elements& elements) {
  double area = 0;
  for (const auto& element : elements) {
    for (const auto& piece : element.pieces) area += Area(piece.polyhedron);
  }
  return area;
}

TEST(Dispatcher, BoxesAccumulateTheSpatialLeavesThatTheyTouch) {
  const CapturedConsole console;
  Workpiece workpiece(kUnitCells);
  Dispatcher dispatcher(workpiece.tree.get());
  EXPECT_TRUE(console.Contains("Dispatcher Min Region Volume 0.000512\n"));
  const auto countAfter = [&](const ZylMathPoint& low, const ZylMathPoint& high) {
    EXPECT_EQ(dispatcher.DispatchOBB(PieceOf(MakeBox(low, high)), Type::kBoxOnly, 0), kSuccess);
    return dispatcher.GetFiltrageResult().size();
  };
  // A spatial leaf is two cells high.
  EXPECT_EQ(countAfter({7, 0, 0}, {8, 1, 1}), 0u);
  EXPECT_EQ(countAfter({0.25, 0.25, 0.25}, {0.75, 0.75, 1.75}), 1u);
  // The box crosses x = 3 and y = 3 but stays within one leaf's height, so it touches 2 * 2 = 4
  // leaves. The one from the call before is still counted: 1 + 4 = 5.
  EXPECT_EQ(countAfter({2.5, 2.5, 0.5}, {3.5, 3.5, 1}), 5u);
  EXPECT_FALSE(console.HasErrors());

  Workpiece plain;
  Dispatcher unpartitioned(plain.tree.get());
  EXPECT_EQ(unpartitioned.DispatchOBB(PieceOf(MakeBox({0, 0, 0}, {1, 1, 1})), Type::kBoxOnly, 0), kSuccess);
  EXPECT_TRUE(unpartitioned.GetFiltrageResult().empty());
}

TEST(Dispatcher, DeliversThePartsThatReachLeavesWhichTheBooleanMayChange) {
  Workpiece workpiece(kUnitCells);
  const auto piece = PieceOf(MakeBox({0, 0, 0.5}, {2, 2, 1.5}));
  Dispatcher dispatcher(workpiece.tree.get());
  dispatcher.SetJustSplitPolygons();
  ASSERT_EQ(dispatcher.DispatchOBB(piece, Type::kUnion, 0), kSuccess);
  EXPECT_EQ(dispatcher.GetResult().size(), 8u);
  // The box measures 2 by 2 by 1, so its surface is 2 * 4 + 4 * 2 = 16. The split parts must add
  // up to that, with no face lost, doubled or added along the cuts.
  EXPECT_NEAR(AreaOf(dispatcher.GetResult()), 16, 1e-9);

  const CapturedConsole console;
  Dispatcher::DumpStatOnDispatcher(dispatcher.GetResult());
  EXPECT_TRUE(console.Contains("Max Nb Dispatcher Tree Depth 15\n") && console.Contains("Nb Nodes With 1 BREP 8\n"));

  // Nothing has been put into the workpiece, so a subtraction can't change it. The eight parts of
  // the union must not linger in the result either.
  ASSERT_EQ(dispatcher.DispatchOBB(piece, Type::kSubtraction, 0), kSuccess);
  EXPECT_TRUE(dispatcher.GetResult().empty());
}

TEST(Dispatcher, ItsResultIsAnOperandForTheBoolean) {
  Random random(5);
  for (const SolidKind kind : {SolidKind::kConvex, SolidKind::kStar}) {
    Workpiece workpiece(kUnitCells);
    const auto solid = RandomSolid(kind, random);
    Dispatcher dispatcher(workpiece.tree.get());
    dispatcher.ReCheckConvexity(true);
    ASSERT_EQ(dispatcher.DispatchOBB(PieceOf(solid, kNotConvex), Type::kUnion, 0), kSuccess);

    ZylQevBSPBooleanOperator boolean = workpiece.Prepare(solid);
    // Moves the parts out, so the dispatcher's result is not to be read after this.
    ASSERT_EQ(boolean.SetSecondOperand(std::move(dispatcher.GetResult()), false), kSuccess);
    ASSERT_EQ(boolean.RunUnion(1, nullptr), kSuccess);
    for (int i = 0; i < 500; ++i) {
      const ZylMathPoint point = RandomPoint(random);
      ASSERT_EQ(Contains(*workpiece.tree, point), Contains(solid, point));
    }
  }
}

TEST(Dispatcher, AnIntersectionSeesEveryCellThatThePiecePassesBy) {
  // Partitioned from its root, the tree lists the passed-by cells of the first levels too.
  Workpiece workpiece;
  ZylQevBSPTreeNode* root = workpiece.tree->GetRootNode();
  ASSERT_EQ(root->SetLeaf(MatterSide::kOut), kSuccess);
  ASSERT_EQ(ZylWoxSDEDBSPSpatialPartition(root, workpiece.factory.get(), workpiece.box).Subdivide(kUnitCells),
            kSuccess);
  // Subdivide was given the root and not the tree, so the tree's flag is set here.
  workpiece.tree->SetTreeContainSpatialNodes(true);
  const auto solid = MakeBox({-1, -1, -1}, {5, 5, 3});
  workpiece.Apply(kUnite, solid);

  // The piece rises past the solid's top at z = 3, and the solid reaches past the piece at the
  // sides. A point such as (4, 4, 1) is in the solid alone, so the cell around it must be emptied
  // though the piece doesn't enter it.
  const auto piece = MakeBox({0.5, 0.5, 0.5}, {3.5, 2.5, 4.5});
  Dispatcher dispatcher(workpiece.tree.get());
  ASSERT_EQ(dispatcher.DispatchOBB(PieceOf(piece), Type::kIntersection, 0), kSuccess);
  ZylQevBSPBooleanOperator boolean = workpiece.Prepare(piece);
  ASSERT_EQ(boolean.SetSecondOperand(std::move(dispatcher.GetResult()), false), kSuccess);
  ASSERT_EQ(boolean.RunIntersection(1, nullptr), kSuccess);
  Random random(6);
  for (int i = 0; i < 500; ++i) {
    const ZylMathPoint point = RandomPoint(random);
    ASSERT_EQ(Contains(*workpiece.tree, point), Contains(solid, point) && Contains(piece, point));
  }
}

TEST(Dispatcher, ReportsWhatIsMissing) {
  const CapturedConsole console;
  EXPECT_EQ(Dispatcher(nullptr).DispatchOBB({}, Type::kBoxOnly, 0), kFailure);
  EXPECT_TRUE(console.Contains("Error Null Pointer : (m_Tree)"));

  Workpiece workpiece;
  Dispatcher dispatcher(workpiece.tree.get());
  EXPECT_EQ(dispatcher.DispatchOBB({}, Type::kUnion, 0), kFailure);
  EXPECT_TRUE(console.Contains("[E] ZylXafBSPSweepSpatialDispatcher::DispatchForLevel"));
  // Starts as true to show that the failing call sets it to false.
  bool intersecting = true;
  EXPECT_EQ(dispatcher.IsIntersecting({}, MakeRef<ZylQevBSPTreeNode>().get(), intersecting), kFailure);
  EXPECT_TRUE(!intersecting && console.Contains("Il n'y a pas de BoundaryPolyhedron"));
}

TEST(Dispatcher, OnlyAShallowAndCrowdedCellMustGrow) {
  struct Exposed : Dispatcher {
    using Dispatcher::Dispatcher;
    using Dispatcher::DoTreeMustGrow;
  };
  Workpiece workpiece;
  Exposed dispatcher(workpiece.tree.get());
  const Dispatcher::DispatcherElem element{PieceOf(MakeBox({0, 0, 0}, {1, 1, 1})), workpiece.tree->GetRootNode(),
                                           nullptr, 3};
  EXPECT_FALSE(dispatcher.DoTreeMustGrow(element));
  // The box has six polygons, so a limit of 5 makes the cell crowded. The element's depth is 3,
  // and a greatest depth of 3 already stops the growth.
  dispatcher.SetMaxNbPolygonsInCell(5);
  EXPECT_TRUE(dispatcher.DoTreeMustGrow(element));
  dispatcher.SetMaxTreeDepth(3);
  EXPECT_FALSE(dispatcher.DoTreeMustGrow(element));
}

}  // namespace
}  // namespace zyl::test
