/*
 * Covers deposition and powder-bed trajectories, and for all trajectory classes used here what
 * happens on a point number that does not exist. Deposition parts follow the same boundary rule as
 * machining parts but run forwards only. A powder-bed trajectory derives its intervals from its
 * kind, so the same five points give four, two or five of them. EndsOf flattens those intervals
 * into a list of x values, which makes order and direction visible in the expectations.
 */
#include <functional>

#include <gmock/gmock.h>

#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "support/Console.h"
#include "support/SampleScenarios.h"
#include "trajectory/Inspect.h"

namespace zyl::test {
namespace {

using PowderBed = ZylWoxPowderBedTrajectory;
using testing::ElementsAre;

// The intervals are numbered from 10 and the last constructor argument, 12, is the layer.
Ref<PowderBed> FivePoints(PowderBed::PBTrajectoryType type) {
  const std::vector<ZylMathPoint2D> points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  return NumberedFrom(10, MakeRef<PowderBed>(ZylMathPlane(), type, points, 12));
}

/// The x of the start and of the end of each interval.
std::vector<double> EndsOf(const ZylJuvTrajectory& trajectory) {
  std::vector<double> ends;
  ZylMathPoint2D start, end;
  // The number of intervals is not asked for: the loop ends at the first one that
  // GetElementaryInterval refuses.
  for (int i = 0; dynamic_cast<const PowderBed&>(trajectory).GetElementaryInterval(i, start, end) == kSuccess; ++i)
    ends.insert(ends.end(), {start.x, end.x});
  return ends;
}

TEST(ZylWoxTrajectory, APointThatDoesNotExistIsNeitherReadNorWritten) {
  const CapturedConsole console;
  const ZylMathPoint untouched{7, 7, 7};
  const ZylMathVector untouchedAxis{7, 7, 7};
  const ZylQevTrajectory3X machining3(RisingPoints(3), false);
  const ZylQevTrajectory5X machining5(RisingPoints(3), TiltedAxes(3), false);
  const ZylWoxDEDTrajectory3X deposition3(RisingPoints(3), false);
  const ZylWoxDEDTrajectory5X deposition5(RisingPoints(3), TiltedAxes(3), false);
  const std::function<void(int, ZylMathPoint&, ZylMathVector*)> readers[] = {
      [&](int i, ZylMathPoint& p, ZylMathVector* a) { machining3.GetPoint(i, p, a); },
      [&](int i, ZylMathPoint& p, ZylMathVector* a) { machining5.GetPoint(i, p, a); },
      [&](int i, ZylMathPoint& p, ZylMathVector* a) { deposition3.GetPoint(i, p, a); },
      [&](int i, ZylMathPoint& p, ZylMathVector* a) { deposition5.GetPoint(i, p, a); },
  };
  for (const auto& read : readers) {
    // One before the first point, one past the last, and one far outside.
    for (const int index : {-1, 3, 100000000}) {
      ZylMathPoint point = untouched;
      ZylMathVector axis = untouchedAxis;
      read(index, point, &axis);
      EXPECT_EQ(point, untouched) << index;
      EXPECT_EQ(axis, untouchedAxis) << index;
    }
    ZylMathPoint last;
    // The axis is optional, so a null pointer must still give the point.
    read(2, last, nullptr);
    EXPECT_EQ(last, RisingPoints(3)[2]);
  }

  const auto bed = FivePoints(PowderBed::kChainedPoints);
  EXPECT_FALSE(bed->SetPoint({9, 9}, 5));
  // The largest std::size_t becomes 0 when one is added, so a bounds check written as index + 1 <=
  // size would let it through.
  EXPECT_FALSE(bed->SetPoint({9, 9}, ~std::size_t{0}));
  EXPECT_TRUE(bed->SetPoint({9, 9}, 4));
  EXPECT_EQ(bed->GetPoints().back(), (ZylMathPoint2D{9, 9}));
  EXPECT_TRUE(console.Contains("there is no point 100000000 among 3"));
}

TEST(ZylWoxDEDTrajectory, ASinglePointMakesAnInterval) {
  // The one point is doubled into an interval of no length, whereas a machining trajectory with
  // one point has no interval.
  const ZylWoxDEDTrajectory5X trajectory(RisingPoints(1), TiltedAxes(1), true);
  EXPECT_EQ(trajectory.GetNbIntervals(), 1);
  EXPECT_THAT(PointNumbersOf(trajectory), ElementsAre(0, 0));
  EXPECT_EQ(trajectory.GetAllAxis()[1], TiltedAxes(1)[0]);
}

TEST(ZylWoxDEDTrajectory, PartsKeepTheMoveTypeAndRunForwardsOnly) {
  const auto level = NumberedFrom(100, MakeRef<ZylWoxDEDTrajectory3X>(RisingPoints(8), true));
  level->SetTrajectoryType(ZylJuvTrajectory::Move25Axis);
  level->SetInitialAxis({0, 1, 0});
  // The conversion gives each point the initial axis, and the type becomes Move5Axis instead of
  // staying Move25Axis.
  ZylWoxDEDTrajectory5X tilted(*level);
  EXPECT_EQ(tilted.GetTrajectoryTypeAsString(), "Move5Axis");
  tilted.SetAs4X();

  // Eight duplicated points make four intervals. Boundaries 1 to 3 take points 2 to 5 with indices
  // 101 and 102, and boundary 5 lies outside.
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
  // Chained points share their ends, pairs leave the fifth point without a partner, and single
  // points start and end at the same place. Reversed pairs run 3, 2, 1, 0, so the unpaired point
  // stays outside the intervals rather than shifting the pairs to 4, 3, 2, 1.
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
    // Equal limits give an empty part here, not null and not a doubled point as in machining.
    EXPECT_EQ(Adopt(trajectory->ExtractPart(nbIntervals, nbIntervals, false))->GetNbIntervals(), 0);
    EXPECT_EQ(trajectory->ExtractPart(0, nbIntervals + 1, false), nullptr);
    // Reverse changes the trajectory in place, so it comes after the parts have been taken.
    trajectory->Reverse();
    EXPECT_EQ(EndsOf(*trajectory), test.reversed);
  }
}

TEST(ZylWoxPowderBedTrajectory, IndicesFollowAReversedPartAndSurviveARefusal) {
  const auto trajectory = FivePoints(PowderBed::kChainedPoints);
  const unsigned two[] = {1, 2};
  // Two indices do not fit four intervals. The refusal leaves 10 to 13 in place, as the indices of
  // the part below show.
  EXPECT_EQ(trajectory->SetCuttingIndexPerInterval(two, 2), 21);
  // The limits stay ascending even for a reversed part, unlike in machining. Intervals 1 and 2
  // come out as 3 to 2 and 2 to 1, with their indices 12 and 11.
  const auto part = Adopt(trajectory->ExtractPart(1, 3, true));
  EXPECT_THAT(EndsOf(*part), ElementsAre(3, 2, 2, 1));
  EXPECT_THAT(IndicesOf(*part), ElementsAre(12, 11));
  EXPECT_EQ(dynamic_cast<PowderBed&>(*part).GetLayerID(), 12);
}

}  // namespace
}  // namespace zyl::test
