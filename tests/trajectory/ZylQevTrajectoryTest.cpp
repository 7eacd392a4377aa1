/*
 * Checks how machining trajectories derive intervals from their points, keep cutting indices and
 * motion flags in step with them, and give out parts or reverse themselves. The points are either
 * chained, where neighbours share a point, or duplicated, where each interval owns two. Most
 * expectations follow from this layout, because the limits of a part are interval boundaries in
 * both. The helper points carry their number as x, which lets a test name the points that a part
 * took. The last test covers the interpolation between two poses.
 */
#include <cmath>

#include <gmock/gmock.h>

#include <zyl/trajectory/ZylQev5XTrajectoryInterpolation.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>

#include "support/SampleScenarios.h"
#include "trajectory/Inspect.h"

namespace zyl::test {
namespace {

using testing::ElementsAre;

TEST(ZylQevTrajectory, TheLayoutGivesTheIntervals) {
  struct Case {
    int nbPoints;
    bool duplicated;
    int nbIntervals;
    unsigned nbKept;
    bool staysDuplicated;
  };
  // Five duplicated points make two pairs, so the fifth is dropped and four are kept. Two points
  // give the same single interval in either layout, and the trajectory then reports them as not
  // duplicated.
  for (const Case& test : {Case{5, false, 4, 5, false},
                           {5, true, 2, 4, true},
                           {2, true, 1, 2, false},
                           {1, false, 0, 1, false},
                           {0, false, 0, 0, false}}) {
    const ZylQevTrajectory5X trajectory(RisingPoints(test.nbPoints), TiltedAxes(test.nbPoints), test.duplicated);
    EXPECT_EQ(trajectory.GetNbIntervals(), test.nbIntervals);
    EXPECT_EQ(trajectory.GetNbPoints(), test.nbKept);
    EXPECT_EQ(trajectory.ArePointsDuplicatedBetweenIntervals(), test.staysDuplicated);
  }
}

TEST(ZylQevTrajectory, IndicesAndFlagsMustMatchTheIntervals) {
  ZylQevTrajectory3X trajectory(RisingPoints(5).data(), 4);
  const unsigned indices[] = {7, 3, 9, 1};
  // A count of 1 gives a start value, here 7, from which the four intervals are numbered. The null
  // array after it is refused and leaves these numbers in place.
  EXPECT_EQ(trajectory.SetCuttingIndexPerInterval(indices, 1), 0);
  EXPECT_EQ(trajectory.SetCuttingIndexPerInterval(nullptr, 1), 1);
  EXPECT_THAT(IndicesOf(trajectory), ElementsAre(7, 8, 9, 10));
  // A count equal to the number of intervals takes the values as they are, so the last index is 1.
  EXPECT_EQ(trajectory.SetCuttingIndexPerInterval(indices, 4), 0);
  EXPECT_EQ(trajectory.GetLastCuttingIndex(), 1u);
  // Three indices for four intervals are refused, and the indices set before are dropped as well.
  EXPECT_EQ(trajectory.SetCuttingIndexPerInterval(indices, 3), 21);
  EXPECT_EQ(trajectory.GetAllCuttingIndices(), nullptr);

  // The flag 2 counts as fast motion just as 1 does.
  const unsigned char flags[] = {0, 2, 0, 0};
  EXPECT_EQ(trajectory.SetMotionModePerIntervals(flags, 3), kCountMismatch);
  EXPECT_EQ(trajectory.SetMotionModePerIntervals(flags, 4), kSuccess);
  EXPECT_EQ(trajectory.GetMotionMode(), ZylQevTrajectory::kMixedMotion);
  EXPECT_EQ(trajectory.GetMotionModeForInterval(1), ZylQevTrajectory::kFastMotion);
  // The intervals run from 0 to 3, so 4 has no motion.
  EXPECT_EQ(trajectory.GetMotionModeForInterval(4), ZylQevTrajectory::kNoMotion);

  // Setting a new number of intervals discards the flags: interval 1 was fast and is cutting
  // again. The five points stay, but six chained intervals would need seven.
  trajectory.SetNbIntervalsAndStartCuttingIndex(6, 20);
  EXPECT_EQ(trajectory.GetLastCuttingIndex(), 25u);
  EXPECT_EQ(trajectory.GetMotionModeForInterval(1), ZylQevTrajectory::kCuttingMotion);
  EXPECT_EQ(trajectory.Extract(0, 6, false), nullptr) << "there are too few points for these intervals";
}

TEST(ZylQevTrajectory, APartHasThePosesAndIndicesOfItsRange) {
  struct Case {
    bool duplicated;
    int first, last;
    bool reverse;
    std::vector<int> points;
    std::vector<unsigned> indices3X, indices6X;
  };
  // Limits count boundaries, where boundary k is the start of interval k. With duplicated points,
  // 1 to 3 covers intervals 1 and 2, thus points 2 to 5, and boundary 5 is the end of the last
  // interval, point 9. Equal limits double one point into an interval of no length. A reversed
  // 3-axis part reverses its indices, while a 6-axis part numbers upwards from its lowest one: 5
  // to 2 gives 104, 103, 102 against 102, 103, 104.
  const Case cases[] = {
      {false, 2, 5, false, {2, 3, 4, 5}, {102, 103, 104}, {102, 103, 104}},
      {false, 5, 2, true, {5, 4, 3, 2}, {104, 103, 102}, {102, 103, 104}},
      {false, 3, 3, true, {3, 3}, {0}, {103}},
      {true, 1, 3, false, {2, 3, 4, 5}, {101, 102}, {101, 102}},
      {true, 5, 3, true, {9, 8, 7, 6}, {104, 103}, {103, 104}},
      {true, 2, 2, false, {4, 4}, {0}, {102}},
      {true, 5, 5, true, {9, 9}, {0}, {105}},
  };
  const std::vector<ZylMathVector> axes = TiltedAxes(10);
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.duplicated << ": " << test.first << " to " << test.last);
    const auto source = NumberedFrom(100, MakeRef<ZylQevTrajectory3X>(RisingPoints(10), test.duplicated));
    const auto part = Adopt(source->ExtractPart(test.first, test.last, test.reverse));
    EXPECT_EQ(PointNumbersOf(*part), test.points);
    EXPECT_EQ(IndicesOf(*part), test.indices3X);

    const ZylQevTrajectory5X tilted(RisingPoints(10), axes, test.duplicated);
    const auto part6X =
        Adopt(NumberedFrom(100, MakeRef<ZylQevTrajectory6X>(tilted))->Extract(test.first, test.last, test.reverse));
    EXPECT_EQ(part6X->GetTrajectoryType(), ZylJuvTrajectory::Move6Axis);
    ASSERT_EQ(PointNumbersOf(*part6X), test.points);
    EXPECT_EQ(IndicesOf(*part6X), test.indices6X);
    for (std::size_t i = 0; i < test.points.size(); ++i) {
      EXPECT_EQ(part6X->GetAllAxis()[i], axes[test.points[i]]);
      // A 6-axis trajectory made from a 5-axis one gets its second vectors from the axes, and each
      // must stay with its own point in the part.
      EXPECT_EQ(part6X->GetAllVector2()[i], Cross(axes[test.points[i]], {1, 0, 0}));
    }
  }
}

TEST(ZylQevTrajectory, ARangeOutsideOrAgainstItsDirectionGivesNoPart) {
  // Six duplicated points make three intervals, so the boundaries run from 0 to 3 and 4 lies
  // outside.
  const ZylQevTrajectory3X trajectory(RisingPoints(6), true);
  EXPECT_EQ(trajectory.Extract(-1, 2, false), nullptr);
  EXPECT_EQ(trajectory.Extract(1, 4, false), nullptr);
  EXPECT_EQ(trajectory.Extract(4, 1, true), nullptr);
  EXPECT_EQ(trajectory.Extract(2, 1, false), nullptr);
  EXPECT_EQ(ZylQevTrajectory5X().Extract(0, 0, false), nullptr);
}

TEST(ZylQevTrajectory, OnlyA3AxisPartKeepsTheFlagOfEachInterval) {
  ZylQevTrajectory3X source(RisingPoints(4), false);
  const unsigned char flags[] = {0, 1, 0};
  ASSERT_EQ(source.SetMotionModePerIntervals(flags, 3), kSuccess);
  source.SetTrajectoryType(ZylJuvTrajectory::Move25Axis);
  source.SetInitialAxis({0, 1, 0});

  // Runs backwards over intervals 1 and 0, so their flags arrive as 1, 0.
  const auto part = Adopt(source.Extract(2, 0, true));
  EXPECT_THAT(std::vector(part->GetMotionModePerIntervals(), part->GetMotionModePerIntervals() + 2), ElementsAre(1, 0));
  EXPECT_EQ(part->GetTrajectoryTypeAsString(), "Move25Axis");
  // The initial axis passes from the source to the part, and the conversion to 5-axis gives it to
  // the points.
  EXPECT_EQ(ZylQevTrajectory5X(*part->GetAsTrajectory3X()).GetAllAxis()[2], (ZylMathVector{0, 1, 0}));

  ZylQevTrajectory5X converted(source);
  // The part is exactly the interval flagged as fast in the source, yet it comes out as cutting.
  // Only the mode set for the whole trajectory reaches a 5-axis part.
  EXPECT_EQ(Adopt(converted.Extract(1, 2, false))->GetMotionMode(), ZylQevTrajectory::kCuttingMotion);
  converted.SetFastMoveMode(true);
  EXPECT_EQ(Adopt(converted.Extract(0, 3, false))->GetMotionMode(), ZylQevTrajectory::kFastMotion);
}

TEST(ZylQevTrajectory, ReverseTakesFlagsAndFloatsAlongButNotTheIndices) {
  const std::vector<ZylMathPoint> points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const std::vector<ZylMathVector> axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, seconds{{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}};
  const auto trajectory = NumberedFrom(5, MakeRef<ZylQevTrajectory6X>(points, axes, seconds, false));
  const unsigned char flags[] = {1, 0};
  ASSERT_EQ(trajectory->SetMotionModePerIntervals(flags, 2), kSuccess);
  // Each 6-axis point takes nine floats: point, axis and second vector, so the second point starts
  // at 9. A 5-axis point takes six. Asking for the floats before Reverse shows that floats already
  // handed out once are brought up to date.
  EXPECT_EQ(trajectory->GetAllPointsAsFloat()[9], 4);
  EXPECT_EQ(ZylQevTrajectory5X(*trajectory).GetAllPointsAsFloat()[6], 4) << "a copy has floats of its own";

  trajectory->Reverse();
  const float* floats = trajectory->GetAllPointsAsFloat();
  EXPECT_THAT(std::vector(floats, floats + 9), ElementsAre(7, 8, 9, 0, 0, 1, -1, 0, 0));
  EXPECT_EQ(trajectory->GetMotionModeForInterval(1), ZylQevTrajectory::kFastMotion);
  EXPECT_THAT(IndicesOf(*trajectory), ElementsAre(5, 6));
  EXPECT_EQ(trajectory->Dump(),
            "Point 0 : (PX=7, PY=8, PZ=9(NX=0, NY=0, NZ=1\n"
            "Point 1 : (PX=4, PY=5, PZ=6(NX=0, NY=1, NZ=0\n");
}

TEST(ZylQev5XTrajectoryInterpolation, TheAxisTurnsEvenlyUnlessTheTwoSpanNoPlane) {
  ZylMathPoint point;
  ZylMathVector axis;
  // The axes are a right angle apart, so a quarter of the way is a turn of pi/8 from z towards x,
  // while the point moves along the straight line to (1, 2, 0).
  ZylQev5XTrajectoryInterpolation({0, 0, 0}, {0, 0, 1}, {4, 8, 0}, {1, 0, 0}).Eval(0.25, point, axis);
  EXPECT_EQ(point, (ZylMathPoint{1, 2, 0}));
  EXPECT_LT((axis - ZylMathVector{std::sin(ZylPI / 8), 0, std::cos(ZylPI / 8)}).Norm(), 1e-15);

  // Opposite axes leave the plane of the turn undefined, so even halfway the axis is still that of
  // the start.
  ZylQev5XTrajectoryInterpolation({0, 0, 0}, {0, 0, 1}, {4, 8, 0}, {0, 0, -1}).Eval(0.5, point, axis);
  EXPECT_EQ(axis, (ZylMathVector{0, 0, 1}));
}

}  // namespace
}  // namespace zyl::test
