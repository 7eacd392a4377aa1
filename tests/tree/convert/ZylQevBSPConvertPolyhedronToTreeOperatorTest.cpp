/*
 * Checks the conversion of a polyhedron, or of a single polygon, into a tree. The converter picks
 * a face through a selector, branches on its plane and goes on with what remains on either side,
 * and callbacks hear of the leaves and visible polygons as they are made. Results are compared
 * with independent tests of the solid, over many generated solids. Solids known to be convex are
 * converted both with and without that knowledge, since the two ways must agree. GetTree is read
 * after a successful Run.
 */
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelectorForRemoval.h>
#include <zyl/tree/convert/ZylQevBSPPolygonToTreeOperator.h>

#include "support/Oracles.h"
#include "support/Trees.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Converter = ZylQevBSPConvertPolyhedronToTreeOperator;

// Sums the polygons over all calls. The atomic count allows calls from several threads.
struct CountingCallback : ZylQevBSPVisuCallback {
  void OnVisuPolygonsAdded(const std::vector<ZylQevBSPPolygon*>& polygons) override { count += polygons.size(); }
  std::atomic<std::size_t> count = 0;
};

/// Counts the leaves made beside faces, and gives each the side `answer` when one is set.
struct LeafCallback : ZylQevBSPVisuCallback {
  // The proposed side is checked before it is overwritten. With orientation -1 and side +1 both
  // comparisons are false, hence equal, and the leaf in front is expected to be IN.
  void OnLeafCreated(ZylQevBSPPolygon* face, char orientation, signed char side, MatterSide* matter) override {
    // The solid lies behind a face of orientation +1.
    EXPECT_EQ(*matter, (side < 0) == (orientation > 0) ? MatterSide::kIn : MatterSide::kOut);
    EXPECT_NE(face, nullptr);
    ++count;
    if (answer) *matter = *answer;
  }
  std::optional<MatterSide> answer;
  std::atomic<std::size_t> count = 0;
};

struct FixedSelector : ZylQevBSPPlaneSelector {
  explicit FixedSelector(int answer) : index(answer) {}
  int SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron&) override { return index; }
  int SelectNextPolygonIndexByPlane(const OrientedPolygons&) override { return index; }
  int index;
};

TEST(Converter, ATreeHoldsTheSolidAndShowsItsBoundary) {
  for (const SolidCase& test : SolidCases(20)) {
    // A solid that is not convex has false here twice, as it may not be declared convex.
    for (const bool asConvex : {false, test.isConvex}) {
      Converter converter(*test.solid);
      converter.SetObjectFactory(test.factory.get());
      converter.SetInputConvexity(asConvex);
      converter.SetBuildVisu(true);
      ASSERT_EQ(converter.Run(), kSuccess);
      const auto tree = Adopt(converter.GetTree());
      ExpectHolds(*tree, test.solid);
      EXPECT_EQ(tree->GetOBB(), test.solid->GetOBB());
      // Compares addresses: the convex conversion hands out the solid itself as the bounding
      // polyhedron, the general one does not.
      EXPECT_EQ(tree->GetOBBAsPolyhedron() == test.solid, asConvex);
    }
  }
}

TEST(Converter, TellsTheCallbackOfEveryLeafAndTakesTheSideThatItLeaves) {
  Random random(11);
  for (const SolidCase& test : SolidCases(3)) {
    for (const bool asConvex : {false, test.isConvex}) {
      // No answer keeps the proposed sides, kOut empties the tree, and kInternal has to be
      // ignored.
      for (const std::optional<MatterSide> answer :
           {std::optional<MatterSide>{}, {MatterSide::kOut}, {MatterSide::kInternal}}) {
        LeafCallback callback;
        callback.answer = answer;
        Converter converter(*test.solid);
        converter.SetObjectFactory(test.factory.get());
        converter.SetInputConvexity(asConvex);
        // Leaves are reported although no visible boundary has been asked for.
        converter.SetVisuCallback(&callback);
        ASSERT_EQ(converter.Run(), kSuccess);
        const auto tree = Adopt(converter.GetTree());

        std::size_t nbLeaves = 0;
        tree->IterateOverNodeAndCallFunction([&](ZylQevBSPTreeNode* node, bool&) { nbLeaves += node->IsALeaf(); },
                                             nullptr);
        EXPECT_EQ(callback.count, nbLeaves);
        // A side that no leaf may have is not taken.
        const bool isEmptied = answer == MatterSide::kOut;
        for (int i = 0; i < 100; ++i) {
          const ZylMathPoint point = RandomPoint(random);
          ASSERT_EQ(Contains(*tree, point), !isEmptied && Contains(test.solid, point));
        }
      }
    }
  }
}

TEST(Converter, InvertsWhatItShowsAndLeavesItsInputAlone) {
  auto cases = SolidCases(4);
  // An open polyhedron of one triangle joins the solids, without a factory of its own.
  cases.push_back({nullptr, MakePolyhedron({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 1, 2}}), false});
  for (const SolidCase& test : cases) {
    // A copy taken before the run, to show that the inversion touches neither the polygons nor the
    // orientations of the input.
    const auto before = test.solid->GetAllPolygonsAndOrientations();
    CountingCallback callback;
    Converter converter(*test.solid);
    converter.SetInputConvexity(test.isConvex);
    converter.SetBuildVisu(true);
    converter.SetInvertVisu(true);
    converter.SetVisuCallback(&callback);
    ASSERT_EQ(converter.Run(), kSuccess);

    const auto shown = VisibleBoundary(*Adopt(converter.GetTree()));
    EXPECT_EQ(test.solid->GetAllPolygonsAndOrientations(), before);
    EXPECT_NEAR(Volume(shown), -Volume(test.solid), 1e-9);
    EXPECT_EQ(callback.count, shown->GetNbPolygons());
  }
}

TEST(Converter, PlanesComeInTheOrderOfTheSelectorOrNearestToTheCentroid) {
  const auto box = MakeBox({0, 0, 0}, {4, 1, 4});
  const auto planeOf = [&](int face) { return box->GetPolygon(face)->GetSupportingPlane(); };
  // Marks face 2, so that the root of the last tree can be traced back to it.
  box->GetPolygon(2)->SetAttribute({{}, 8});
  const std::vector priority{planeOf(5), planeOf(1)};
  ZylQevBSPPlaneSelectorForRemoval selector(&priority);
  const auto convert = [&](bool isConvex, bool sortByCentroid) {
    Converter converter(*box, &selector);
    converter.SetInputConvexity(isConvex);
    converter.SetSortPolygonsByCentroid(sortByCentroid);
    EXPECT_EQ(converter.Run(), kSuccess);
    return Adopt(converter.GetTree());
  };

  // The selector names 5 and 1 first. With neither left it answers position 0, which takes the
  // remaining faces in their order: 0, 2, 3, 4. The convex conversion does so even with sorting by
  // centroid switched on. Each next plane hangs on the left, behind the one before, so the chain
  // ends in the cell inside the box.
  for (const auto& tree : {convert(true, true), convert(false, false)}) {
    const ZylQevBSPTreeNode* node = tree->GetRootNode();
    for (const int face : {5, 1, 0, 2, 3, 4}) {
      EXPECT_EQ(node->GetPlane(), planeOf(face));
      node = node->GetLeftChild();
    }
    EXPECT_EQ(node->GetMatterSide(), MatterSide::kIn);
  }
  // The centroid is (2, 0.5, 2), at a distance of 0.5 from the two y faces and 2 from the others.
  // Face 2 therefore comes first, although the selector would name face 5.
  EXPECT_EQ(convert(false, true)->GetRootNode()->GetAttribute().index, 8);
}

TEST(Converter, RefusesAnEmptyInputAndAnIndexOutOfRange) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  for (const bool isConvex : {false, true}) {
    Converter ofNothing(*MakeRef<ZylQevBSPPolyhedron>());
    ofNothing.SetInputConvexity(isConvex);
    EXPECT_EQ(ofNothing.Run(), kFailure);

    // Index 3 is valid for the 6, 5 and 4 faces that remain at first and fails once only 3 are
    // left, so the range has to be checked at each step, not just at the start.
    for (const int index : {-1, 3, 6}) {
      FixedSelector selector(index);
      Converter converter(*box, &selector);
      converter.SetInputConvexity(isConvex);
      // Sorting by centroid would take the choice away from the selector in the general
      // conversion.
      converter.SetSortPolygonsByCentroid(false);
      EXPECT_EQ(converter.Run(), kOutOfRange);
    }
  }
}

TEST(PolygonToTree, HoldsThePrismOverThePolygonWhicheverWayItsEdgesFace) {
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  // Has to be made before the box: it puts the planes x = 0 and y = 0 into the factory facing the
  // other way, so two edges of the box's top get the orientation -1.
  const auto neighbour = MakeBox({-1, -1, 0}, {0, 0, 1}, factory.get());
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1}, factory.get());
  ZylQevBSPPolygon& top = *box->GetPolygon(5);

  ZylQevBSPPolygonToTreeOperator alone(top, kOutward);
  ASSERT_EQ(alone.Run(), kSuccess);
  const auto prism = Adopt(alone.GetTree());
  EXPECT_EQ(prism->GetRootNode()->GetPlane(), top.GetEdge(3));
  // The prism has no ends along the polygon's normal, so a point far below the top is still
  // inside. The next two points lie beyond x = 0 and y = 1.
  EXPECT_EQ(prism->ClassifyPoint({0.5, 0.5, -7}), kTrue);
  EXPECT_EQ(prism->ClassifyPoint({-0.5, 0.5, 1}), kFalse);
  EXPECT_EQ(prism->ClassifyPoint({0.5, 1.5, 1}), kFalse);

  const auto tree = MakeBoxTree({-2, -2, -2}, {2, 2, 2});
  ZylQevBSPPolygonToTreeOperator grafted(top, kOutward);
  grafted.SetRootNode(tree.get(), FirstInLeaf(*tree));
  ASSERT_EQ(grafted.Run(), kSuccess);
  EXPECT_EQ(Adopt(grafted.GetTree()), tree);
  // The innermost leaf lies under the 6 planes of the box, and the 4 edges of the polygon add a
  // chain below it.
  EXPECT_EQ(tree->GetDepth(), 10);
}

}  // namespace
