/*
 * Turns profiles into polylines and closed meshes and checks their points, volumes, facet counts
 * and error codes. Chordal picks the points of an arc by a tolerance and Fixed by a number of
 * parallels; both check the error code before they hand back the polyline. The mesh tests take a
 * tool, set origin and tolerance on the utilities and call BuildMesh, whose result is then
 * measured. The remaining tests cover the largest radius and input that has to be refused.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <zyl/tool/ZylQevToolUtilities.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/Profiles.h"

namespace zyl::test {
namespace {

Polyline Chordal(const ProfileTool& tool, double tolerance, ZylQevErrorTypes expected = kSuccess) {
  // Starts with a code the tests do not expect, so a call that forgets to set it is noticed.
  ZylQevErrorTypes error = kCheckFailed;
  const Polyline polyline = ZylQevToolUtilities::DiscretizeProfile2(error, tool.get(), tolerance);
  EXPECT_EQ(error, expected);
  return polyline;
}

Polyline Fixed(const ProfileTool& tool, int nbParallels) {
  ZylQevErrorTypes error = kCheckFailed;
  const Polyline polyline = ZylQevToolUtilities::DiscretizeProfileFixedParallels(error, tool.get(), nbParallels);
  EXPECT_EQ(error, kSuccess);
  return polyline;
}

TEST(ZylQevToolUtilitiesTest, PolylineIsTheFirstCuttingPartClosedOnTheAxis) {
  const Polyline cylinder{{0, 0}, {5, 0}, {5, 20}, {0, 20}};
  EXPECT_EQ(Chordal(FlatProfile(5), 0.05), cylinder);
  // The line from (5, 20) to (9, 20) turns right and ends the part, so the polyline goes back to
  // the axis at 20.
  EXPECT_EQ(Chordal(ToolOf({{5, 0}, {5, 20}, {9, 20}, {9, 30}}), 0.05), cylinder);
  // The cavity is left out: the polyline starts on the axis at the height of the rim.
  EXPECT_EQ(Chordal(ToolOf({{2, 5}, {2, 0}, {5, 0}, {5, 20}}, {0, 5}), 0.05), cylinder);
  // The flat tip before the clashing wall makes no part of its own, so the first part starts at 8.
  EXPECT_EQ(Chordal(ToolOf({{5, 0}, Clashing(5, 8), {5, 20}}), 0.05), (Polyline{{0, 8}, {5, 8}, {5, 20}, {0, 20}}));
  EXPECT_EQ(Chordal(DrillProfile(5), 0.05), (Polyline{{0, 0}, {5, 3}, {5, 20}, {0, 20}}));
}

TEST(ZylQevToolUtilitiesTest, ArcPointsLieOnOrJustOutsideTheirCircle) {
  const auto expectArc = [](const Polyline& points, int first, int count, const ZylMathPoint2D& center, double radius) {
    for (int i = first; i < first + count; ++i) EXPECT_NEAR(points[i].DistanceTo(center), radius, 1e-6) << i;
  };
  const Polyline ball = Chordal(ToolOf({{0, 5, ZylPIBY2}}), 0.01);
  ASSERT_EQ(ball.size(), 15u);
  // With a tolerance the 13 arc points lie 0.01 outside the circle of radius 5; the other two
  // points close the polyline on the axis.
  expectArc(ball, 1, 13, {0, 5}, 5.01);

  const Polyline bullNose = Fixed(BullNoseProfile(6, 1), 20);
  ASSERT_EQ(bullNose.size(), 10u);
  // With fixed parallels the points lie on the circle itself.
  expectArc(bullNose, 1, 7, {5, 1}, 1);
}

TEST(ZylQevToolUtilitiesTest, EmptyPolylineComesWithAnError) {
  EXPECT_TRUE(Chordal(nullptr, 0.05, kFailure).empty());
  EXPECT_TRUE(Chordal(BallProfile(50), 0.001, kUnsupportedProfile).empty());
  EXPECT_TRUE(Chordal(ToolOf({Clashing(5, 0), Clashing(5, 9)}), 0.05, kInvalidTool).empty());
}

// What the sweeps need of a tool once it is offset and merged.
TEST(ZylQevToolUtilitiesTest, PreparedToolsOfAnySizeAreConvexWithAFlatTip) {
  for (double radius = 0.05; radius < 15; radius *= 1.3) {
    for (const ProfileTool& tool : {FlatProfile(radius), DrillProfile(radius), BallProfile(radius),
                                    BullNoseProfile(radius, radius / 3), CupProfile()}) {
      // The offset has to come first: it gives pointed tips, such as the drill's, the small flat
      // that is asked for below.
      tool->OffsetProfile(0.0002);
      tool->RemoveColinearSegment(1e-4F);
      for (const Polyline& polyline : {Chordal(tool, 0.05), Chordal(tool, 0.005), Fixed(tool, 8), Fixed(tool, 20)}) {
        // Rebuilds the polyline as a profile of straight lines, because IsConvex refuses profiles
        // with arcs.
        const ProfileTool faceted = ToolOf({}, polyline[0]);
        for (std::size_t i = 1; i < polyline.size(); ++i) faceted->AddLineElem(polyline[i]);
        bool isTipFlat = false, isTopFlat = false;
        EXPECT_TRUE(faceted->IsConvex(isTipFlat, isTopFlat) && isTipFlat && isTopFlat && polyline.back().y == 20)
            << testing::PrintToString(polyline);
      }
    }
  }
}

TEST(ZylQevToolUtilitiesTest, MeshesAreClosedAndHaveTheVolumeOfTheirFacets) {
  constexpr int kMeridians = 16;
  // Area of a regular polygon with 16 corners in the unit circle, 8 * sin(22.5 degrees) = 3.0615.
  // It takes the place of pi because the meshes have flat sides.
  const double facetedPi = kMeridians * std::sin(Zyl2PI / kMeridians) / 2;
  // The open profile in the second case must give the same volume as the closed cylinder. The
  // sphere has a wider tolerance because its arc is also replaced by chords, which changes the
  // volume a little.
  const std::tuple<ProfileTool, double, double> cases[] = {
      {FlatProfile(5), 25 * 20, 1e-9},
      {ToolOf({{5, 0}, {5, 20}}), 25 * 20, 1e-9},
      {ToolOf({{5, 0}, {5, 2}, {3, 2}, {3, 0}}, {3, 0}), (25 - 9) * 2, 1e-9},
      {ToolOf({{0, 3, ZylPI}}), 4.0 / 3 * 27, 0.02},
  };
  for (const auto& [tool, volumeOverPi, tolerance] : cases) {
    const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
    ZylQevToolUtilities utilities(tool.get());
    utilities.SetOrigin({10, 0, 0});
    utilities.SetTolDiscretisation(1e-4);
    ASSERT_EQ(utilities.BuildMesh(mesh.get(), kMeridians), 0);
    EXPECT_EQ(CountOpenEdges(*mesh), 0);
    EXPECT_NEAR(MeshVolume(*mesh), facetedPi * volumeOverPi, tolerance);
    EXPECT_EQ(ReadMesh(*mesh)->points[0].x, 10 + tool->GetStartPoint().x);
    // The mesh is no longer empty, and BuildMesh refuses to add to it.
    EXPECT_EQ(utilities.BuildMesh(mesh.get(), kMeridians), -1);
  }
}

TEST(ZylQevToolUtilitiesTest, MeridiansFollowTheToleranceWithinReason) {
  const auto meridians = [](const ProfileTool& tool, double tolerance, int asked) {
    ZylQevToolUtilities utilities(tool.get());
    utilities.SetTolDiscretisation(tolerance);
    return utilities.BuildMesh(ZylPolyMeshImpl::New().get(), asked) == 0 ? utilities.GetLastNbMeridians() : -1;
  };
  // Half a step is acos(1 - 0.01 / 5) = 0.0632, and a circle holds 49.7 such steps, rounded up to
  // 50.
  EXPECT_EQ(meridians(FlatProfile(5), 0.01, 0), 50);
  // The tolerance is larger than this radius, so the lower limit of 4 applies.
  EXPECT_EQ(meridians(FlatProfile(0.001), 0.01, 0), 4);
  EXPECT_EQ(meridians(FlatProfile(5), 0, 0), -1);
  EXPECT_EQ(meridians(FlatProfile(5), 0.01, -3), -1);
  // Eight meridians are given, but the arc still needs a usable tolerance for its points.
  EXPECT_EQ(meridians(BallProfile(5), 0, 8), -1);
  EXPECT_EQ(meridians(ToolOf({}), 0.01, 8), -1);
  EXPECT_EQ(meridians(nullptr, 0.01, 8), -1);
}

TEST(ZylQevToolUtilitiesTest, AMeshThatNoMachineCouldHoldIsRefused) {
  const CapturedConsole console;
  // With the largest int, the number of facets itself would overflow an int, so the size has to be
  // judged without that product.
  for (const int nbMeridians : {100000, std::numeric_limits<int>::max()}) {
    const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
    EXPECT_EQ(ZylQevToolUtilities(BallProfile(5).get()).BuildMesh(mesh.get(), nbMeridians), kInvalidTool);
    EXPECT_EQ(mesh->GetNbTriangles(), 0);
  }
  EXPECT_TRUE(console.Contains("make too many facets"));
}

TEST(ZylQevToolUtilitiesTest, LargestRadiusCountsWholeCircles) {
  // The arc turns by just 0.1 around (5, 2) and ends near x = 5.2, but its whole circle of radius
  // 2 reaches 7.
  const ProfileTool tool = ToolOf({{5, 0}, {5, 2, 0.1}});
  EXPECT_EQ(ZylQevToolUtilities(tool.get()).ComputeMaxRadius(), 7);
}

TEST(ZylQevToolUtilitiesTest, AConvexPartWithoutPointsInUseHasNoRadius) {
  QevConvexAnalyticalToolPart part{};
  part.points[0] = {3, 0};
  // Valid indices run from 0 to kMaxPoints - 1; the others must be turned away before the points
  // are read.
  for (const int last : {-1, QevConvexAnalyticalToolPart::kMaxPoints, 100000000, -100000000}) {
    part.lastPointIndex = last;
    EXPECT_EQ(ZylQevToolUtilities(&part).ComputeMaxRadius(), -1) << last;
  }
  // Index 0 means that one point is in use, the one at radius 3.
  part.lastPointIndex = 0;
  EXPECT_EQ(ZylQevToolUtilities(&part).ComputeMaxRadius(), 3);
}

TEST(ZylQevToolUtilities, ReportsWhatTheHostsMeshRefuses) {
  const auto ball = Adopt(ZylCreateQevAnalyticalTool({0, 0}, 5));
  ZylQevToolUtilities utilities(ball.get());
  // Each mesh refuses one kind of request, and the code must tell which one failed.
  FaultyMesh withoutVertices(FaultyMesh::kNewVertices);
  FaultyMesh withoutTriangles(FaultyMesh::kNewTriangles);
  EXPECT_EQ(utilities.BuildMesh(&withoutVertices), ZylQevToolUtilities::kVertexRefused);
  EXPECT_EQ(utilities.BuildMesh(&withoutTriangles), ZylQevToolUtilities::kTriangleRefused);
}

}  // namespace
}  // namespace zyl::test
