#include <gmock/gmock.h>

#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "support/SampleScenarios.h"
#include "trajectory/Inspect.h"

namespace zyl::test {
namespace {

using PowderBed = ZylWoxPowderBedTrajectory;
using testing::ElementsAre;

Ref<PowderBed> FivePoints(PowderBed::PBTrajectoryType type) {
  const std::vector<ZylMathPoint2D> points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  return NumberedFrom(10, MakeRef<PowderBed>(ZylMathPlane(), type, points, 12));
}

/// The x of the start and of the end of each interval.
std::vector<double> EndsOf(const ZylJuvTrajectory& trajectory) {
  std::vector<double> ends;
  ZylMathPoint2D start, end;
  for (int i = 0; dynamic_cast<const PowderBed&>(trajectory).GetElementaryInterval(i, start, end) == kSuccess; ++i)
    ends.insert(ends.end(), {start.x, end.x});
  return ends;
}

TEST(ZylWoxDEDTrajectory, ASinglePointMakesAnInterval) {
  const ZylWoxDEDTrajectory5X trajectory(RisingPoints(1), TiltedAxes(1), true);
  EXPECT_EQ(trajectory.GetNbIntervals(), 1);
  EXPECT_THAT(PointNumbersOf(trajectory), ElementsAre(0, 0));
  EXPECT_EQ(trajectory.GetAllAxis()[1], TiltedAxes(1)[0]);
}

TEST(ZylWoxDEDTrajectory, PartsKeepTheMoveTypeAndRunForwardsOnly) {
  const auto level = NumberedFrom(100, MakeRef<ZylWoxDEDTrajectory3X>(RisingPoints(8), true));
  level->SetTrajectoryType(ZylJuvTrajectory::Move25Axis);
  level->SetInitialAxis({0, 1, 0});
  ZylWoxDEDTrajectory5X tilted(*level);
  EXPECT_EQ(tilted.GetTrajectoryTypeAsString(), "Move5Axis");
  tilted.SetAs4X();

  for (const ZylWoxDEDTrajectory* source : std::initializer_list<ZylWoxDEDTrajectory*>{level.get(), &tilted}) {
    const auto part = Adopt(source->Extract(1, 3));
    EXPECT_EQ(part->GetTrajectoryType(), source->GetTrajectoryType());
    EXPECT_THAT(PointNumbersOf(*part), ElementsAre(2, 3, 4, 5));
    EXPECT_THAT(IndicesOf(*part), ElementsAre(101, 102));
    ZylMathPoint point;
    ZylMathVector axis;
    part->GetPoint(3, point, &axis);
    EXPECT_EQ(axis, (ZylMathVector{0, 1, 0}));
    EXPECT_EQ(source->ExtractPart(3, 1, true), nullptr);
    EXPECT_EQ(source->ExtractPart(3, 5, false), nullptr);
  }
}

TEST(ZylWoxPowderBedTrajectory, TheKindGivesTheIntervalsOfTheWholeAndOfItsParts) {
  struct Case {
    PowderBed::PBTrajectoryType type;
    std::vector<double> whole, reversed, secondAndRest;
  };
  const Case cases[] = {
      {PowderBed::kChainedPoints, {0, 1, 1, 2, 2, 3, 3, 4}, {4, 3, 3, 2, 2, 1, 1, 0}, {1, 2, 2, 3, 3, 4}},
      {PowderBed::kPointPairs, {0, 1, 2, 3}, {3, 2, 1, 0}, {2, 3}},
      {PowderBed::kSinglePoints,
       {0, 0, 1, 1, 2, 2, 3, 3, 4, 4},
       {4, 4, 3, 3, 2, 2, 1, 1, 0, 0},
       {1, 1, 2, 2, 3, 3, 4, 4}},
  };
  for (const Case& test : cases) {
    const auto trajectory = FivePoints(test.type);
    const int nbIntervals = trajectory->GetNbIntervals();
    EXPECT_EQ(EndsOf(*trajectory), test.whole);
    EXPECT_EQ(EndsOf(*Adopt(trajectory->ExtractPart(1, nbIntervals, false))), test.secondAndRest);
    EXPECT_EQ(Adopt(trajectory->ExtractPart(nbIntervals, nbIntervals, false))->GetNbIntervals(), 0);
    EXPECT_EQ(trajectory->ExtractPart(0, nbIntervals + 1, false), nullptr);
    trajectory->Reverse();
    EXPECT_EQ(EndsOf(*trajectory), test.reversed);
  }
}

TEST(ZylWoxPowderBedTrajectory, IndicesFollowAReversedPartAndSurviveARefusal) {
  const auto trajectory = FivePoints(PowderBed::kChainedPoints);
  const unsigned two[] = {1, 2};
  EXPECT_EQ(trajectory->SetCuttingIndexPerInterval(two, 2), 21);
  const auto part = Adopt(trajectory->ExtractPart(1, 3, true));
  EXPECT_THAT(EndsOf(*part), ElementsAre(3, 2, 2, 1));
  EXPECT_THAT(IndicesOf(*part), ElementsAre(12, 11));
  EXPECT_EQ(dynamic_cast<PowderBed&>(*part).GetLayerID(), 12);
}

}  // namespace
}  // namespace zyl::test
