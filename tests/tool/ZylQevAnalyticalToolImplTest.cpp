/*
 * Builds small analytical profiles and checks what the tool tells about them: type, bounds,
 * convexity, topology and the position of its elements. Other tests change the chain of elements
 * by replacing its head, cleaning, merging or offsetting, and then read the corners to see that it
 * still hangs together. Several of them append a line after such a change, which works only if the
 * tool still knows where its chain ends.
 */
#include <gtest/gtest.h>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "support/Profiles.h"

namespace zyl::test {
namespace {

using Tool = ZylQevAnalyticalTool;

TEST(ZylQevAnalyticalToolImplTest, RecognisesItsTypeOnce) {
  const std::pair<ProfileTool, Tool::ZylQevToolType> cases[] = {
      {ToolOf({}), Tool::kCylindrical},
      {FlatProfile(5), Tool::kCylindrical},
      {BallProfile(5), Tool::kSpherical},
      {BullNoseProfile(6, 1), Tool::kToroidal},
      {ToolOf({{4, 0}, {6, 8}, {0, 8}}, {1, 0}), Tool::kTruncatedCone},
      {CupProfile(), Tool::kHollow},
      {ToolOf({{3, 4}, {3, 0}, {5, 0}, {5, 9}, {0, 9}}, {0, 4}), Tool::kHollow},
      {DrillProfile(5), Tool::kOther},
      {ToolOf({{2, 0}, {4, 0}, {4, 5}, {0, 5}}), Tool::kOther},
  };
  for (const auto& [tool, type] : cases) {
    EXPECT_EQ(tool->GetToolType(), type) << testing::PrintToString(CornersOf(*tool));
    // The type is settled by the first question, so a line added afterwards does not change the
    // answer.
    tool->AddLineElem({9, 30});
    EXPECT_EQ(tool->GetToolType(), type);
  }
  EXPECT_EQ(CupProfile()->GetToolTypeAsString(), "ToolHollow");
}

TEST(ZylQevAnalyticalToolImplTest, ArcsAddTheirCircleToTheBoxButTheFirstBallDoesNot) {
  const Ref<Tool> ball = Adopt(ZylCreateQevAnalyticalTool({0, 0}, 5));
  EXPECT_EQ(ball->GetToolType(), Tool::kSpherical);
  EXPECT_EQ(ball->GetHeigh(), 5);
  // The quarter turn ends at height 5, but its whole circle around (0, 5) reaches 10, and that is
  // what counts. The ball from the factory above is measured by its arc alone.
  EXPECT_EQ(ToolOf({{0, 5, ZylPIBY2}})->GetHeigh(), 10);

  const ZylMathBox box = FlatProfile(5)->GetBoundingBox();
  // The box is wider than the tool: its limit passes 7.07, half the diagonal of a square of side
  // 10. In height it adds 2 at either end of the range from 0 to 20.
  EXPECT_GT(box.GetHighLimit().x, 5 * std::sqrt(2.0));
  EXPECT_EQ(box.GetLowLimit(), (ZylMathPoint{-box.GetHighLimit().x, -box.GetHighLimit().y, -2}));
  EXPECT_EQ(box.GetHighLimit().z, 22);
  EXPECT_TRUE(Adopt(ZylCreateQevAnalyticalTool())->GetBoundingBox().IsEmpty());
}

TEST(ZylQevAnalyticalToolImplTest, TellsConvexityRadiusAndTopology) {
  bool isFirstFlat = false, isLastFlat = false;
  EXPECT_TRUE(DrillProfile(5)->IsConvex(isFirstFlat, isLastFlat));
  EXPECT_TRUE(!isFirstFlat && isLastFlat);
  // A profile with an arc is not reported as convex, however round it looks.
  EXPECT_FALSE(BallProfile(5)->IsConvex(isFirstFlat, isLastFlat));
  EXPECT_FALSE(ToolOf({{2, 0}, {2, 5}, {4, 5}, {4, 9}})->IsConvex(isFirstFlat, isLastFlat));
  // The turn at (2, 5) is still to the left, but the last line falls from 5 to 4, which is enough
  // to refuse the profile.
  EXPECT_FALSE(ToolOf({{2, 0}, {2, 5}, {0, 4}})->IsConvex(isFirstFlat, isLastFlat));

  double radius = 0;
  EXPECT_EQ(ToolOf({{5, 0}, {2, 10}, {0, 10}})->GetMinTruncatedConeRadius(radius), kSuccess);
  // The narrower end of the cone counts, here the one at the top.
  EXPECT_EQ(radius, 2);
  EXPECT_EQ(BallProfile(5)->GetMinTruncatedConeRadius(radius), kUnsupportedProfile);
  EXPECT_EQ(DrillProfile(5)->GetMinTruncatedConeRadius(radius), kUnsupportedProfile);

  EXPECT_EQ(FlatProfile(5)->GetToolTopology(), ZylQevAnalyticalToolImpl::kClosedOnAxis);
  EXPECT_EQ(ToolOf({{5, 0}, {5, 9}})->GetToolTopology(), ZylQevAnalyticalToolImpl::kOpen);
  // The loop ends where it began, at (1, 0), and does not touch the axis.
  EXPECT_EQ(ToolOf({{5, 0}, {5, 9}, {1, 0}}, {1, 0})->GetToolTopology(), ZylQevAnalyticalToolImpl::kClosedLoop);
}

TEST(ZylQevAnalyticalToolImplTest, LocatesItsElements) {
  const ProfileTool tool = BullNoseProfile(6, 1);
  const ProfileElem* arc = tool->GetFirstElem()->GetNext();
  EXPECT_EQ(tool->GetElemStartPoint(arc), (ZylMathPoint2D{5, 0}));
  EXPECT_LT(tool->GetEndPointOfElem(arc).DistanceTo({6, 1}), 1e-15);
  EXPECT_EQ(tool->GetTangentVectorAtStart(arc, {5, 0}), (ZylMathVector2D{1, 0}));
  // The arc belongs to another tool, so the answer is the default point.
  EXPECT_EQ(FlatProfile(5)->GetEndPointOfElem(arc), ZylMathPoint2D{});

  auto first = std::make_unique<ProfileLine>(ZylMathPoint2D{1, 0});
  // The new line takes ownership of the tool's present chain before it becomes the head.
  // SetFirstElem must therefore not delete the former first element, which is now the second.
  first->SetNext(std::unique_ptr<ProfileElem>(tool->GetFirstElem()));
  tool->SetFirstElem(first.release());
  tool->AddLineElem({0, 30});
  // The start point and six elements: the new line, the four of the bull nose and the line to (0,
  // 30).
  EXPECT_EQ(CornersOf(*tool).size(), 7u);
}

TEST(ZylQevAnalyticalToolImplTest, ASuccessorOfTheFirstElementBecomesTheToolsAlone) {
  const ProfileTool tool = BullNoseProfile(6, 1);
  // The caller owns the former head from here on, while its successor is handed back to the tool.
  // Unless SetFirstElem cuts the link between them, the arc would have two owners and be deleted
  // twice.
  std::unique_ptr<ProfileElem> former(tool->GetFirstElem());
  ProfileElem* const arc = former->GetNext();
  tool->SetFirstElem(arc);
  EXPECT_EQ(former->GetNext(), nullptr) << "the caller's chain ends before the tool's";
  EXPECT_EQ(tool->GetFirstElem(), arc);
  former.reset();

  // Setting the present head again must leave it alive and in place.
  tool->SetFirstElem(tool->GetFirstElem());
  EXPECT_EQ(tool->GetFirstElem(), arc);
  EXPECT_EQ(CornersOf(*tool).front(), (ZylMathPoint2D{0, 0}));
}

TEST(ZylQevAnalyticalToolImplTest, CleansOnlyOnceAndCanBeContinued) {
  // The first and last elements are only 1e-5 long, below the tolerance of 1e-4, and disappear.
  const ProfileTool tool = ToolOf({{1e-5, 0}, {5, 0}, {5, 9}, {5, 9.00001}});
  tool->CleanProfile(1e-4F);
  tool->AddLineElem({5, 9});
  // The second call changes nothing: even with a tolerance of 100 the zero-length line to (5, 9)
  // survives.
  tool->CleanProfile(100);
  EXPECT_EQ(CornersOf(*tool), (Polyline{{0, 0}, {5, 0}, {5, 9}, {5, 9}}));
  EXPECT_EQ(tool->GetNumberOfAnalyticalElem(), 3);
}

TEST(ZylQevAnalyticalToolImplTest, MergesColinearLinesIntoACuttingOne) {
  const ProfileTool tool = ToolOf({Clashing(2, 0), Clashing(4, 0), Clashing(4, 5)});
  tool->RemoveColinearSegment(1e-4F);
  EXPECT_EQ(CornersOf(*tool), (Polyline{{0, 0}, {4, 0}, {4, 5}}));
  // Both merged lines were clashing, yet the merged one cuts; the wall that was not merged stays
  // clashing.
  EXPECT_TRUE(tool->GetFirstElem()->IsCutting());
  EXPECT_FALSE(tool->GetFirstElem()->GetNext()->IsCutting());
}

TEST(ZylQevAnalyticalToolImplTest, OffsetsACloneAndLeavesTheOriginal) {
  const ProfileTool tool = ToolOf({{5, 0}, {5, 10}});
  const ProfileTool copy = tool->Clone();
  copy->OffsetProfile(0.25);
  // Each radius grows by 0.25 and the heights stay. A short flat joins the axis to the shifted
  // start, and the open end at (5.25, 10) is closed to the axis.
  EXPECT_EQ(CornersOf(*copy), (Polyline{{0, 0}, {0.25, 0}, {5.25, 0}, {5.25, 10}, {0, 10}}));
  EXPECT_EQ(copy->GetBBox2D().GetHigh(), (ZylMathPoint2D{5.25, 10}));
  EXPECT_EQ(CornersOf(*tool), (Polyline{{0, 0}, {5, 0}, {5, 10}}));
}

TEST(ZylQevAnalyticalToolImplTest, LongProfileDoesNotOverflowTheStack) {
  const ProfileTool tool = ToolOf({});
  // Releasing the tool at the end of the test matters as much as building it: a chain of a million
  // elements must not be deleted by recursion.
  for (int i = 1; i <= 1'000'000; ++i) tool->AddLineElem({1, 1.0 * i});
  EXPECT_EQ(tool->GetHeigh(), 1e6);
}

}  // namespace
}  // namespace zyl::test
