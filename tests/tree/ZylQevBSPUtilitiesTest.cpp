/*
 * Checks by areas and volumes the helpers that carve a cell with planes, find the part of a node's
 * plane inside its region, copy polygons and read them out for display. Ownership differs between
 * them: some hand over a new object, others one that a node still owns, and AddAPlane takes the
 * plane it is given. The tests follow this with `detach` and `Adopt`.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/ZylJuvUpdateVisuHelper.h>
#include <zyl/tree/ZylQevBSPUtilities.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Trees.h"
#include "tree/Walk.h"

using namespace zyl;
using namespace zyl::test;
using namespace ZylQevBSPUtilities;

namespace {

double AreaOf(ZylQevBSPPolygon& polygon) {
  double area = 0;
  EXPECT_EQ(ComputePolygonArea(polygon, area), kSuccess);
  return area;
}

TEST(TreeUtilities, AddAPlaneCarvesACellAndDropsShortNormals) {
  const auto tree = MakeBoxTree({0, 0, 0}, {4, 1, 1});
  ZylQevBSPTreeNode* leaf = FirstInLeaf(*tree);
  const auto add = [&](const Coefficients& equation, bool outOnLeft) {
    ZylQevBSPPlane* plane = MakePlane(equation).detach();
    AddAPlane(plane, leaf, outOnLeft, 1);
    // The plane is taken even when it is dropped for its short normal, so the caller has nothing
    // left to release.
    EXPECT_EQ(plane, nullptr);
  };
  const CapturedConsole console;
  add({1, 0, 0, -1}, true);
  // This would cut at x = 2. As it is dropped, the cell reaches from x = 1 to 3, with its centre
  // at 2 and a volume of 2 instead of 1.
  add({0.5, 0, 0, -1}, true);
  add({1, 0, 0, -3}, false);
  EXPECT_EQ(console.Text(), "ZylQevBSPUtilities::AddAPlane : remove plane with pitchoun normal !!\n");
  EXPECT_EQ(leaf->GetMatterSide(), MatterSide::kUndetermined);

  ZylMathOBB box;
  ASSERT_EQ(ZylJuvUpdateVisuHelper::RetrieveOBB(leaf, box), kSuccess);
  EXPECT_NEAR(box.GetCenter().x, 2, 1e-9);
  EXPECT_NEAR(Volume(leaf->GetBoundaryPolyhedron()), 2, 1e-12);
}

TEST(TreeUtilities, SubHyperplanesAreTheSameWithAndWithoutRegions) {
  for (const SolidCase& test : SolidCases(4)) {
    const auto tree = MakeTreeInWorld(test.solid, test.isConvex, test.factory.get());
    std::vector<std::pair<ZylQevBSPTreeNode*, double>> areas;
    ForEachNode(tree->GetRootNode(), [&](ZylQevBSPTreeNode& node) {
      if (node.IsALeaf()) return;
      ZylQevBSPPolygon* clipped = nullptr;
      ASSERT_EQ(ComputeSubHyperPlaneAtNodeWithoutRegions(*tree->GetOBBAsPolyhedron(), &node, clipped, nullptr,
                                                         tree->GetFactory()),
                kSuccess);
      areas.emplace_back(&node, AreaOf(*Adopt(clipped)));
    });
    // Still the number of a plain box's tree, so clipping without regions has stored none. This
    // must be asked before the pass below, which leaves its results in the nodes.
    EXPECT_EQ(tree->GetNbPolyhedralRegions(), 7);

    for (const auto& [node, area] : areas) {
      ZylQevBSPPolygon* stored = nullptr;
      ASSERT_EQ(ComputeSubHyperPlaneAtNode(*tree, node, stored, nullptr, tree->GetFactory()), kSuccess);
      // This polygon belongs to the node and is not adopted, unlike the clipped one above.
      EXPECT_EQ(stored, node->GetSubHyperplane());
      EXPECT_NEAR(AreaOf(*stored), area, 1e-9);
    }
  }
}

TEST(TreeUtilities, ASubHyperplaneNeedsAPlaneThatMeetsTheRegionAndNeverRecoloursItsFace) {
  const auto tree = MakeBoxTree({0, 0, 0}, {1, 1, 1});
  ZylQevBSPTreeNode* const node = FirstInLeaf(*tree);
  ZylQevBSPPolygon* polygon = nullptr;
  node->Branch(MakePlane({1, 0, 0, -2}).get(), MatterSide::kIn, MatterSide::kOut);
  EXPECT_EQ(ComputeSubHyperPlaneAtNode(*tree, node, polygon, nullptr, nullptr), kFailure);
  EXPECT_EQ(ComputeSubHyperPlaneAtNodeWithoutRegions(*tree->GetOBBAsPolyhedron(), node, polygon, nullptr, nullptr),
            kFailure);
  EXPECT_EQ(polygon, nullptr);

  // Now the plane is that of a face of the box, where the root already has its sub-hyperplane. The
  // index 5 of this node must not reach the root's polygon.
  node->SetPlane(tree->GetRootNode()->GetPlane());
  node->SetAttribute({{}, 5});
  ASSERT_EQ(ComputeSubHyperPlaneAtNode(*tree, node, polygon, nullptr, nullptr), kSuccess);
  EXPECT_EQ(polygon->GetAttribute().index, 5);
  EXPECT_EQ(tree->GetRootNode()->GetSubHyperplane()->GetAttribute().index, ZylQevBSPExtraAttribute::kNoIndex);
}

TEST(TreeUtilities, CopiesBackwardsAndMeasuresWithSigns) {
  const auto box = MakeBox({0, 0, 0}, {1, 2, 3});
  ZylQevBSPPolyhedron* target = nullptr;
  ASSERT_EQ(PutPolygonsInOnePolyhedron({nullptr, MakeRef<ZylQevBSPPolyhedron>().get()}, target), kSuccess);
  EXPECT_EQ(target, nullptr);
  ASSERT_EQ(CopyPolygonsOfPolyhedron(*box, target, true), kSuccess);
  const auto inverted = Adopt(target);
  // The same polygon objects in reverse order, so reversing a loop of the box, as the last step
  // does, also alters `inverted`.
  EXPECT_EQ(inverted->GetPolygon(0), box->GetPolygon(5));

  double area = 0;
  ASSERT_EQ(ComputeSeveralPolygonsArea(*inverted, area, true), kSuccess);
  // 2 * (1 * 2 + 1 * 3 + 2 * 3) = 22, negative because of the flag, as the shared loops themselves
  // are unchanged.
  EXPECT_DOUBLE_EQ(area, -22);
  ASSERT_EQ(ComputeVisuPolyhedronArea(*MakeTreeInWorld(inverted, false), area), kSuccess);
  EXPECT_DOUBLE_EQ(area, 22);
  ASSERT_EQ(box->GetPolygon(0)->ReverseLoop(), kSuccess);
  EXPECT_DOUBLE_EQ(AreaOf(*box->GetPolygon(0)), -6);
}

TEST(VisuHelper, ReadsOnlyTheVerticesThatAreComputed) {
  using namespace ZylJuvUpdateVisuHelper;
  const auto box = MakeBox({1, 1, 1}, {2, 2, 2});
  ZylQevBSPPolygon& face = *box->GetPolygon(1);
  const ZylMathPoint corner = face.GetCachedPoint(2)->GetApproximatedPoint();
  face.SetAttribute({{1, 2, 3, 4}, 9});
  face.DEBUG_ClearAllPoints();
  // Called for its effect: it computes this one vertex again after all four have been cleared.
  face.GetCachedPoint(2);

  VisuPolygon_t data;
  ASSERT_EQ(RetrieveGraphicData(&face, data), kSuccess);
  EXPECT_EQ(data.nbVertices, 1);
  // Room is kept for four vertices of three numbers each, and the one that is known comes first
  // although it is vertex 2.
  EXPECT_EQ(data.coordinates, (std::vector<double>{corner.x, corner.y, corner.z, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_GT(data.normal[0], 0);
  EXPECT_EQ(data.color, *RetrieveColor(&face));
  int number = 0;
  EXPECT_EQ(RetrieveTrajNum(&face, number), kSuccess);
  EXPECT_EQ(number, 9);
  EXPECT_EQ(RetrieveGraphicData(nullptr, data), kFailure);
}

}  // namespace
