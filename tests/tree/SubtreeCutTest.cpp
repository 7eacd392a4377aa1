#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/ZylQevBSPTree.h>

#include "support/Oracles.h"
#include "support/Trees.h"
#include "tree/Regions.h"
#include "tree/SubtreeCut.h"
#include "tree/Walk.h"

namespace zyl::test {
namespace {

constexpr double kRounding = 1e-9;

using Shown = std::set<ZylQevBSPPolygon*>;

Shown ShownPolygons(const ZylQevBSPTree& tree) {
  const Ref<ZylQevBSPPolyhedron> boundary = VisibleBoundary(tree);
  return {boundary->GetBeginPolygonIterator(), boundary->GetEndPolygonIterator()};
}

double VolumeOfInLeaves(ZylQevBSPTree& tree) {
  ZylQevErrorTypes error = kFailure;
  double volume = 0;
  for (ZylQevBSPPolyhedron* region : tree.GatherRegionForAllInternalLeafs(error)) volume += Volume(Adopt(region));
  EXPECT_EQ(error, kSuccess);
  return volume;
}

/// Whether every child names its mother, which a cut may change only in its graft.
bool AreMothersRight(const ZylQevBSPTree& tree) {
  return !FindNode(tree.GetRootNode(), [](const ZylQevBSPTreeNode& node) {
    return (node.GetLeftChild() && node.GetLeftChild()->GetMother() != &node) ||
           (node.GetRightChild() && node.GetRightChild()->GetMother() != &node);
  });
}

/// Cuts the whole tree along the plane and hangs the two sides under a new root on that plane, as a halving hangs them
/// under a new spatial node.
ZylQevErrorTypes CutRoot(ZylQevBSPTree& tree, ZylQevBSPPlane& plane, SubtreeCut& cut) {
  const Ref<ZylQevBSPPolyhedron> box = Share(tree.GetOBBAsPolyhedron());
  RegionSplit halves;
  if (const auto error = halves.Compute(box.get(), &plane, nullptr)) return error;
  if (const auto error = cut.Run(*tree.GetRootNode(), *box, *halves.cut)) return error;
  const auto root = MakeRef<ZylQevBSPTreeNode>();
  root->SetBoundaryPolyhedron(box.get());
  root->Branch(&plane, MatterSide::kInternal, MatterSide::kInternal);
  const auto sides = cut.Graft();
  root->SetLeftChild(sides[0].get());
  root->SetRightChild(sides[1].get());
  tree.SetRootNode(root.get());
  return kSuccess;
}

TEST(SubtreeCut, KeepsEverySolidAndShowsItsBoundaryCutWhereThePlaneCrossesIt) {
  for (const SolidCase& solid : SolidCases(3)) {
    const Ref<ZylQevBSPTree> tree = MakeTreeInWorld(solid.solid, solid.isConvex, solid.factory.get());
    Shown expected = ShownPolygons(*tree);
    // Between two corners of a face, and off the integer grid, so that it crosses the boundary in no face's plane.
    const ZylQevBSPPolygon& face = *solid.solid->GetPolygon(std::size_t{0});
    const ZylMathPoint& first = face.GetCachedPoint(0)->GetApproximatedPoint();
    const ZylMathPoint middle = first + (face.GetCachedPoint(2)->GetApproximatedPoint() - first) * 0.5;
    const Coefficients normal{0.61, 1, -0.23, 0};
    const Ref<ZylQevBSPPlane> plane = MakePlane(
        {normal[0], normal[1], normal[2], -(normal[0] * middle.x + normal[1] * middle.y + normal[2] * middle.z)},
        solid.factory.get());
    SubtreeCut cut(*plane, solid.factory.get());
    ASSERT_EQ(CutRoot(*tree, *plane, cut), kSuccess);

    ExpectHolds(*tree, solid.solid);
    EXPECT_NEAR(VolumeOfInLeaves(*tree), Volume(solid.solid), kRounding);
    EXPECT_TRUE(AreMothersRight(*tree));
    EXPECT_GT(cut.GetNbDividedNodes(), 6u);
    for (ZylQevBSPPolygon* polygon : cut.GetCutPolygons()) EXPECT_EQ(expected.erase(polygon), 1u);
    expected.insert(cut.GetPieces().begin(), cut.GetPieces().end());
    EXPECT_FALSE(cut.GetCutPolygons().empty());
    EXPECT_EQ(ShownPolygons(*tree), expected);
  }
}

/// A node on the plane of the cut, or on one that coincides with it, gives its two subtrees to the two sides whole.
TEST(SubtreeCut, MovesTheChildrenOfANodeOnTheCutToTheirSides) {
  for (const bool isReversed : {false, true}) {
    const Ref<ZylQevBSPTree> tree = MakeBoxTree({0, 0, 0}, {4, 4, 4});
    const Ref<ZylQevBSPPlane> cut = MakePlane({1, 0, 0, -2});
    // x < 2 is IN below y = 1, x > 2 below z = 3.
    const Ref<ZylQevBSPPlane> onCut = isReversed ? MakePlane({-1, 0, 0, 2}) : cut;
    ZylQevBSPTreeNode& node = *FirstInLeaf(*tree);
    node.Branch(onCut.get(), MatterSide::kIn, MatterSide::kIn);
    ZylQevBSPTreeNode* const low = isReversed ? node.GetRightChild() : node.GetLeftChild();
    ZylQevBSPTreeNode* const high = isReversed ? node.GetLeftChild() : node.GetRightChild();
    low->Branch(MakePlane({0, 1, 0, -1}).get(), MatterSide::kIn, MatterSide::kOut);
    high->Branch(MakePlane({0, 0, 1, -3}).get(), MatterSide::kIn, MatterSide::kOut);
    const Ref<ZylQevBSPTreeNode> keptLow = Share(low);
    const Ref<ZylQevBSPTreeNode> keptHigh = Share(high);

    SubtreeCut subtrees(*cut, nullptr);
    ASSERT_EQ(CutRoot(*tree, *cut, subtrees), kSuccess);
    // The six faces of the box and the node on the cut.
    EXPECT_EQ(subtrees.GetNbDividedNodes(), 7u);
    EXPECT_TRUE(AreMothersRight(*tree));
    EXPECT_NEAR(VolumeOfInLeaves(*tree), 2 * 1 * 4 + 2 * 4 * 3, kRounding);
    for (const auto& [point, isIn] : std::vector<std::pair<ZylMathPoint, bool>>{{{1, 0.5, 3.5}, true},
                                                                                {{1, 1.5, 0.5}, false},
                                                                                {{3, 3.5, 2.5}, true},
                                                                                {{3, 0.5, 3.5}, false},
                                                                                {{5, 0.5, 0.5}, false}}) {
      EXPECT_EQ(tree->ClassifyPoint(point), isIn ? kTrue : kFalse) << point.x << " " << point.y << " " << point.z;
    }
    // Moved, not copied.
    EXPECT_TRUE(FindNode(tree->GetRootNode()->GetLeftChild(), [&](auto& n) { return &n == keptLow.get(); }));
    EXPECT_TRUE(FindNode(tree->GetRootNode()->GetRightChild(), [&](auto& n) { return &n == keptHigh.get(); }));
  }
}

TEST(SubtreeCut, LeavesTheTreeAsItWasWhenAVisiblePolygonLiesInThePlane) {
  for (const SolidCase& solid : SolidCases(2)) {
    if (solid.isConvex) continue;
    const Ref<ZylQevBSPTree> tree = MakeTreeInWorld(solid.solid, solid.isConvex, solid.factory.get());
    // The plane of a face, which the walk meets only after it has divided the nodes of the box.
    const Ref<ZylQevBSPPlane> plane =
        Share(solid.solid->GetPolygon(solid.solid->GetNbPolygons() - 1)->GetSupportingPlane());
    const std::uint32_t nbNodes = tree->GetNbNodes();
    const Shown shown = ShownPolygons(*tree);
    const Ref<ZylQevBSPTreeNode> root = Share(tree->GetRootNode());

    RegionSplit halves;
    ASSERT_EQ(halves.Compute(tree->GetOBBAsPolyhedron(), plane.get(), nullptr), kSuccess);
    SubtreeCut cut(*plane, solid.factory.get());
    EXPECT_NE(cut.Run(*root, *tree->GetOBBAsPolyhedron(), *halves.cut), kSuccess);
    EXPECT_GT(cut.GetNbDividedNodes(), 6u);
    EXPECT_EQ(tree->GetRootNode(), root.get());
    EXPECT_EQ(tree->GetNbNodes(), nbNodes);
    EXPECT_TRUE(AreMothersRight(*tree));
    EXPECT_EQ(ShownPolygons(*tree), shown);
    ExpectHolds(*tree, solid.solid);
  }
}

}  // namespace
}  // namespace zyl::test
