/*
 * Checks the operators that measure or verify solids: the signed volume and centroid of a
 * boundary, the volume of a tree by regions or by samples, the node counts of a tree, and the
 * check of a tree's visible boundary. TreeOf converts a solid together with its boundary and gives
 * the tree the world's box. The boundary check answers with a result code and with console text,
 * so a CapturedConsole has to exist before Run is called. A boundary whose long edges lack
 * vertices that their neighbours have must go through the closure operator before it passes.
 */
#include <gtest/gtest.h>

#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>
#include <zyl/tree/check/ZylQevBSPCheckVisuOperator.h>
#include <zyl/tree/check/ZylQevBSPPolyhedronVolumeOpe.h>
#include <zyl/tree/check/ZylQevBSPRoughTreeVolumeOpe.h>
#include <zyl/tree/check/ZylQevBSPTreeInfoOpe.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "support/Console.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

/// Three unit cubes in the shape of an L.
Ref<ZylQevBSPPolyhedron> MakeCorner() { return MakeVoxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); }
// The cubes are centred at (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5) in x and y, so the mean is 2.5 /
// 3 = 5/6 on both axes. All three are centred at 0.5 in z.
constexpr std::array kCentroidOfCorner{5.0 / 6, 5.0 / 6, 0.5};

/// The solid, with its visible boundary, inside the world's box.
Ref<ZylQevBSPTree> TreeOf(const Ref<ZylQevBSPPolyhedron>& solid) {
  ZylQevBSPConvertPolyhedronToTreeOperator converter(*solid);
  converter.SetBuildVisu(true);
  EXPECT_EQ(converter.Run(), kSuccess);
  const auto tree = Adopt(converter.GetTree());
  tree->SetOBB(WorldBox());
  return tree;
}

void ExpectProperties(const ZylJuvMassProperties& found, double volume, const std::array<double, 3>& centroid,
                      double tolerance) {
  EXPECT_NEAR(found.volume, volume, tolerance);
  for (std::size_t axis = 0; axis < 3; ++axis) EXPECT_NEAR(found.centroid[axis], centroid[axis], tolerance);
}

// One operator serves all three measurements and must see each change made to the polyhedron in
// between, so it may not keep an earlier result. Reversing the faces turns 3 into -3, while the
// centroid, a moment divided by the volume, stays put because both change sign.
TEST(VolumeTest, SignFollowsTheOrientationsAndTheCentroidDoesNot) {
  const auto corner = MakeCorner();
  const ZylQevBSPPolyhedronVolumeOpe measure(*corner);
  ExpectProperties(measure.ComputeGeometricProperties(), 3, kCentroidOfCorner, 1e-14);
  corner->ReversePolygonsOrientation();
  ExpectProperties(measure.ComputeGeometricProperties(), -3, kCentroidOfCorner, 1e-14);
  corner->ReplacePolygons({});
  // A tolerance of 0 asks for exact zeros. Dividing a zero moment by a zero volume would give NaN
  // and fail here.
  ExpectProperties(measure.ComputeGeometricProperties(), 0, {}, 0);
}

TEST(VolumeTest, ASolidFarFromTheOriginIsMeasuredAsWellAsNearIt) {
  // A prism of many sides has corners that no double holds. Their rounding leaves its boundary a little open, which
  // must cost as much far from the origin as near it.
  constexpr int kNbSides = 120;
  const double apothem = 3;
  const double halfHeight = 0.5;
  // A regular polygon of n sides and apothem r has the area n r² tan(π/n). With a height of 1 the
  // prism measures about 28.281, the same at both centres.
  const double volume = 2 * halfHeight * kNbSides * apothem * apothem * std::tan(ZylPI / kNbSides);
  for (const ZylMathPoint centre : {ZylMathPoint{0.1, 0.2, 0.3}, ZylMathPoint{987.6, -704.3, 306.1}}) {
    // A plane {a, b, c, d} keeps the side where ax + by + cz + d is negative. The first one
    // therefore bounds z from above at centre.z + 0.5 and the second from below at centre.z - 0.5.
    std::vector<Coefficients> planes{{0, 0, 1, -centre.z - halfHeight}, {0, 0, -1, centre.z - halfHeight}};
    for (int k = 0; k < kNbSides; ++k) {
      const double angle = Zyl2PI * k / kNbSides;
      const double a = std::cos(angle);
      const double b = std::sin(angle);
      planes.push_back({a, b, 0, -(a * centre.x + b * centre.y) - apothem});
    }
    const auto prism = MakeConvex(planes);
    ASSERT_TRUE(prism);
    ExpectProperties(ZylQevBSPPolyhedronVolumeOpe(*prism).ComputeGeometricProperties(), volume,
                     {centre.x, centre.y, centre.z}, 1e-12);
  }
}

TEST(VolumeTest, TreeIsMeasuredByItsRegionsOrBySamples) {
  const auto tree = TreeOf(MakeCorner());
  // The start value of -1 proves that the first call writes its result: success with a volume of 0
  // is the answer for a tree whose regions have not been computed.
  double volume = -1;
  ASSERT_EQ(ZylQevBSPPolyhedronVolumeOpe::ComputeBSPVolume(*tree, volume), kSuccess);
  EXPECT_EQ(volume, 0) << "no region has been computed";
  ASSERT_EQ(tree->ComputeAllRegionOfTree(), kSuccess);
  ASSERT_EQ(ZylQevBSPPolyhedronVolumeOpe::ComputeBSPVolume(*tree, volume), kSuccess);
  EXPECT_NEAR(volume, 3, 1e-12);

  // The tolerance is more than ten standard deviations.
  tree->SetOBB(ZylMathOBB(ZylMathBox({0, 0, 0}, {2, 2, 1})));
  // The box has just been shrunk to that of the solid, with a volume of 4, so three quarters of it
  // is matter.
  ZylQevBSPRoughTreeVolumeOpe rough(tree.get());
  ExpectProperties(rough.ComputeGeometricProperties(), 3, kCentroidOfCorner, 0.2);
  // Without samples there is nothing to divide by, and the answer must still be exact zeros.
  rough.SetNumberOfSamples(0);
  ExpectProperties(rough.ComputeGeometricProperties(), 0, {}, 0);
}

TEST(TreeInfoTest, CountsLevelsLeavesAndVisiblePlanes) {
  const auto tree = MakeRef<ZylQevBSPTree>();
  ZylQevBSPTreeInfoOpe info(tree.get());
  // Runs the operator again on each call, so that one operator follows the tree as it grows. The
  // order of the values here is that of the expected lists below.
  const auto counts = [&] {
    EXPECT_EQ(info.Run(), kSuccess);
    return std::vector{info.GetDepth(),
                       info.GetMaxWidth(),
                       info.GetNbNodes(),
                       info.GetNbLeaves(),
                       info.GetNbLeavesIN(),
                       info.GetNbVisuPlanes(),
                       info.GetMaxVisuPlaneOccurence()};
  };
  EXPECT_EQ(counts(), (std::vector<std::uint64_t>{0, 0, 0, 0, 0, 0, 0}));
  ZylQevBSPTreeNode* const root = tree->BuildRootNode();
  EXPECT_EQ(counts(), (std::vector<std::uint64_t>{1, 1, 1, 1, 0, 0, 0}));

  root->Branch(MakePlane({1, 0, 0, 0}).get(), MatterSide::kOut, MatterSide::kOut);
  const auto floor = MakePlane({0, 0, 1, 0});
  for (ZylQevBSPTreeNode* child : {root->GetLeftChild(), root->GetRightChild()}) {
    child->Branch(floor.get(), MatterSide::kIn, MatterSide::kOut);
    child->SetVisuPolyhedron(MakeCorner().get());
  }
  // The levels hold 1, 2 and 4 nodes, which gives depth 3, width 4 and 7 nodes. Of the 4 leaves,
  // the one behind the floor in each half is IN. The two nodes that show polygons share the
  // floor's plane, hence one visible plane that occurs twice. The root shows nothing, so its plane
  // is not counted, and the many planes of the corner's own faces play no part.
  EXPECT_EQ(counts(), (std::vector<std::uint64_t>{3, 4, 7, 4, 2, 1, 2}));
  EXPECT_EQ(ZylQevBSPTreeInfoOpe(nullptr).Run(), kFailure);
}

std::uint64_t CountNodes(const ZylQevBSPTree& tree) {
  ZylQevBSPTreeInfoOpe info(&tree);
  EXPECT_EQ(info.Run(), kSuccess);
  return info.GetNbNodes();
}

TEST(CheckVisuTest, AcceptsTheBoundaryOfEverySolidAndLeavesTheTreeAlone) {
  Random random(1);
  for (const SolidKind kind : kSolidKinds) {
    const auto tree = TreeOf(RandomSolid(kind, random));
    ZylQevBSPTreeVisuClosureOperator closure(tree.get());
    ASSERT_EQ(closure.Run(), kSuccess);
    // Counted after the closure and before the check, so that a difference can only come from the
    // check.
    const std::uint64_t nbNodes = CountNodes(*tree);
    const CapturedConsole console;
    EXPECT_EQ(ZylQevBSPCheckVisuOperator(*tree).Run(), kSuccess) << console.Text();
    EXPECT_TRUE(console.Contains("All tests are OK :)"));
    EXPECT_EQ(CountNodes(*tree), nbNodes);
  }
}

TEST(CheckVisuTest, AnOpenBoundaryFailsUntilItIsClosed) {
  // The top is two squares, whose middle vertices the long edges of the front and back do not have.
  const auto bar = MakePolyhedron(
      {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}},
      {{0, 3, 2, 1}, {4, 8, 9, 7}, {8, 5, 6, 9}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
  const auto tree = TreeOf(bar);
  {
    // The inner block ends this capture before the second one starts, which keeps the messages of
    // the failed check out of the later text.
    const CapturedConsole console;
    EXPECT_EQ(ZylQevBSPCheckVisuOperator(*tree).Run(), kVisuNotNeutral);
    EXPECT_TRUE(console.Contains("error in CheckEdgeWatertighness !")) << console.Text();
    EXPECT_FALSE(console.Contains("All tests are OK"));
  }
  ZylQevBSPTreeVisuClosureOperator closure(tree.get());
  ASSERT_EQ(closure.Run(), kSuccess);
  const CapturedConsole console;
  EXPECT_EQ(ZylQevBSPCheckVisuOperator(*tree).Run(), kSuccess) << console.Text();
}

TEST(CheckVisuTest, NamesWhatIsWrong) {
  const auto openBox = MakeBox({0, 0, 0}, {2, 2, 2});
  // The tree is built while the box is still whole. Removing a face afterwards spoils only the
  // boundary handed to the check, and the reference volume stays 8.
  const auto tree = TreeOf(openBox);
  openBox->RemovePolygon(openBox->GetPolygon(1));
  // Two boxes in one place, each with vertices of its own.
  const auto doubled = MakeBox({0, 0, 0}, {2, 2, 2});
  const auto copy =
      MakeConvex({{-1, 0, 0, 0}, {1, 0, 0, -2}, {0, -1, 0, 0}, {0, 1, 0, -2}, {0, 0, -1, 0}, {0, 0, 1, -2}});
  for (const auto& [polygon, orientation] : copy->GetAllPolygonsAndOrientations()) {
    doubled->AddAPolygon(polygon, orientation);
  }
  // Each boundary is checked against the tree of the cube from 0 to 2. A box has 6 faces of 4
  // corners, hence 24 points when all of them are misplaced. The tilted box is centred at (3.5,
  // 3.5, 3.5) and has corners such as x = 4.1, y = 3.3, which no double holds exactly.
  const std::vector<std::pair<Ref<ZylQevBSPPolyhedron>, const char*>> cases{
      {MakeBox({0.5, 0.5, 0.5}, {1, 1, 1}), "is classified IN wrt tree"},
      {MakeBox({3, 3, 3}, {4, 4, 4}), "is classified OUT wrt tree"},
      {MakeBox({3, 3, 3}, {4, 4, 4}), " : 24 point(s) have been classified IN or OUT !"},
      {MakeConvex({{1, 0.5, 0, -5.75},
                   {-1, -0.5, 0, 4.75},
                   {-0.5, 1, 0, -2.25},
                   {0.5, -1, 0, 1.25},
                   {0, 0, 1, -4},
                   {0, 0, -1, 3}}),
       " : 24 point(s) have been classified IN or OUT !"},
      {doubled, "error in CheckVerticesNonDuplication !"},
      {openBox, "volume check has failed ! (Ref = 8 / Visu = 0)"},
      {nullptr, "error in CheckVolumeVisuPolyhedron !"}};
  for (const auto& [boundary, line] : cases) {
    const CapturedConsole console;
    // The given boundary replaces the tree's own in the check. All cases return the same code, so
    // only the text tells them apart.
    EXPECT_EQ(ZylQevBSPCheckVisuOperator(*tree, {boundary.get()}).Run(), kVisuNotNeutral);
    EXPECT_TRUE(console.Contains(line)) << console.Text();
  }
}

}  // namespace
