/*
 * Writes trajectories to byte records, reads them back and compares the two, then checks that
 * incomplete, damaged or unwritable data is refused. The round-trip tests go through ReadBack,
 * which also checks that the reader uses the whole record. Equality is judged by class, move type,
 * indices, poses and finally by writing the read trajectory again. The refusal tests shorten a
 * record or overwrite bytes at fixed positions, so they depend on the record's layout and must
 * change with it.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include <gmock/gmock.h>

#include <zyl/scenario/ZylQevTrajectoryUtilities.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "support/Console.h"
#include "support/SampleScenarios.h"
#include "trajectory/Inspect.h"

namespace zyl::test {
namespace {

using PowderBed = ZylWoxPowderBedTrajectory;

Ref<ZylJuvTrajectory> ReadBack(const Bytes& record) {
  ZylMathStream stream(record);
  Ref<ZylJuvTrajectory> trajectory = Adopt(ZylJuvTrajectory::CreateFromStream(stream));
  // A null trajectory passes this check, so tests that expect a refusal can use this reader too.
  EXPECT_FALSE(trajectory && stream.Holds(1, 1)) << "the reader stops short of the record's end";
  return trajectory;
}

auto PosesOf(const ZylJuvTrajectory& trajectory) {
  std::pair<std::vector<ZylMathPoint>, std::vector<ZylMathVector>> poses;
  EXPECT_EQ(ZylQevTrajectoryUtilities::GetPointAndAxisFromTraj(&trajectory, poses.first, poses.second), kSuccess);
  return poses;
}

void ExpectToReadBackEqual(const ZylJuvTrajectory& written) {
  const Ref<ZylJuvTrajectory> handle = ReadBack(RecordOf(written));
  // Stops before the dereference below when nothing could be read. ASSERT leaves only this
  // function, so the calling test goes on with its next trajectory.
  ASSERT_TRUE(handle);
  const ZylJuvTrajectory& read = *handle;
  EXPECT_EQ(typeid(read), typeid(written));
  EXPECT_EQ(read.GetTrajectoryType(), written.GetTrajectoryType());
  EXPECT_EQ(IndicesOf(read), IndicesOf(written));
  EXPECT_EQ(PosesOf(read), PosesOf(written));
  // Comparing the bytes of a second writing also catches stored values that the getters above do
  // not show.
  EXPECT_EQ(RecordOf(read), RecordOf(written));
}

TEST(TrajectoryRecords, EveryKindReadsBackEqual) {
  const auto scenario = NewScenarioOfAllKinds();
  for (int id = 1; id <= scenario->GetNbTrajectories(); ++id) {
    SCOPED_TRACE(id);
    ZylJuvTrajectory* trajectory = nullptr;
    scenario->GetTrajectory(id, trajectory);
    ExpectToReadBackEqual(*trajectory);
  }
}

// None of these has an interval: one point alone makes none when points are chained, and the
// others hold no points at all.
TEST(TrajectoryRecords, TrajectoriesWithoutIntervalsReadBackEqual) {
  ExpectToReadBackEqual(ZylQevTrajectory3X());
  ExpectToReadBackEqual(ZylQevTrajectory6X(RisingPoints(1), TiltedAxes(1), TiltedAxes(1), false));
  ExpectToReadBackEqual(PowderBed({}, PowderBed::kPointPairs));
  ExpectToReadBackEqual(PowderBed({}, PowderBed::kChainedPoints, {{1, 2}}, 3));
}

TEST(TrajectoryRecords, DuplicatedPointsKeepEachIndexAndFlag) {
  ZylQevTrajectory3X written(RisingPoints(6), true);
  // The six duplicated points make three intervals. The indices are not consecutive, so a record
  // that kept only the first one could not give them back.
  const unsigned indices[] = {5, 9, 20};
  const unsigned char flags[] = {0, 0, 1};
  written.SetCuttingIndexPerInterval(indices, 3);
  ASSERT_EQ(written.SetMotionModePerIntervals(flags, 3), kSuccess);
  // This type does not belong to the 3-axis class, and the trajectory read back is expected to be
  // Move3Axis.
  written.SetTrajectoryType(ZylJuvTrajectory::Move5Axis);

  const auto read = boost::dynamic_pointer_cast<ZylQevTrajectory3X>(ReadBack(RecordOf(written)));
  ASSERT_TRUE(read);
  EXPECT_THAT(IndicesOf(*read), testing::ElementsAreArray(indices));
  EXPECT_EQ(read->GetMotionModeForInterval(2), ZylQevTrajectory::kFastMotion);
  EXPECT_EQ(read->GetMotionMode(), ZylQevTrajectory::kMixedMotion);
  EXPECT_EQ(read->GetTrajectoryType(), ZylJuvTrajectory::Move3Axis);
}

TEST(TrajectoryRecords, ThePartsOfAFastTrajectoryStayFast) {
  ZylQevTrajectory5X written(RisingPoints(3), TiltedAxes(3), false);
  // The mode is set for the whole trajectory, so it must survive both the record and the
  // extraction of a part.
  written.SetFastMoveMode(true);
  const auto read = boost::dynamic_pointer_cast<ZylQevTrajectory>(ReadBack(RecordOf(written)));
  EXPECT_EQ(Adopt(read->Extract(0, 1, false))->GetMotionMode(), ZylQevTrajectory::kFastMotion);
}

TEST(TrajectoryRecords, WhatCouldNotBeReadIsNotWritten) {
  ZylQevTrajectory3X tooFewPoints(RisingPoints(3), false);
  // Five chained intervals need six points, and there are only three.
  tooFewPoints.SetNbIntervalsAndStartCuttingIndex(5, 0);
  ZylWoxDEDTrajectory5X wrongClass(RisingPoints(2), TiltedAxes(2), false);
  wrongClass.SetTrajectoryType(ZylJuvTrajectory::Move3Axis);

  ZylMathStream stream;
  // An empty deposition trajectory is refused, whereas an empty 3-axis machining trajectory is
  // written and read back.
  EXPECT_EQ(ZylWoxDEDTrajectory3X().Stream(stream), 41);
  EXPECT_EQ(tooFewPoints.Stream(stream), 41);
  EXPECT_EQ(wrongClass.Stream(stream), 41);
  // Numbers that are not finite have an answer of their own, 2, distinct from the 41 for a
  // trajectory whose structure does not fit.
  EXPECT_EQ(ZylQevTrajectory3X({{0, 0, 0}, {NAN, 0, 0}}, false).Stream(stream), 2);
  EXPECT_EQ(PowderBed({}, PowderBed::kSinglePoints, {{0, INFINITY}}, 0).Stream(stream), 2);
}

TEST(TrajectoryRecords, ACutRecordIsRefusedWithoutAnException) {
  const CapturedConsole console;
  const auto scenario = NewScenarioOfAllKinds();
  for (int id = 1; id <= scenario->GetNbTrajectories(); ++id) {
    ZylJuvTrajectory* trajectory = nullptr;
    scenario->GetTrajectory(id, trajectory);
    const Bytes record = RecordOf(*trajectory);
    // Tries every proper prefix, from no bytes at all to all but the last one, so that a cut
    // inside any field is covered.
    for (std::size_t size = 0; size < record.size(); ++size) {
      ZylMathStream stream({record.data(), size});
      EXPECT_EQ(Adopt(ZylJuvTrajectory::CreateFromStream(stream)), nullptr) << id << " cut at " << size;
    }
  }
  ZylMathStream empty;
  EXPECT_EQ(ZylQevTrajectory6X().UnStream(empty), 1);
  EXPECT_EQ(ZylWoxDEDTrajectory5X().UnStream(empty), 1);
  EXPECT_TRUE(console.Contains("the stream ends in the field"));
}

/// The record of a trajectory without its leading bytes, which name its class, and with one number made infinite.
Bytes WithInfiniteNumber(const ZylJuvTrajectory& trajectory, double number) {
  Bytes record = RecordOf(trajectory);
  std::uint8_t bytes[sizeof(double)];
  std::memcpy(bytes, &number, sizeof(double));
  // Finds the first place where the eight bytes of the number occur, at any offset. The number
  // must therefore be written exactly as in the trajectory, and must not occur earlier in the
  // record in another role.
  const auto found = std::ranges::search(record, bytes);
  if (found.empty()) {
    ADD_FAILURE() << number << " is not in the record";
    return {};
  }
  const double infinity = INFINITY;
  std::memcpy(&*found.begin(), &infinity, sizeof(double));
  // UnStream is called on an object whose class is already known, so the three bytes before its
  // own data are left out.
  return {record.begin() + 3, record.end()};
}

TEST(TrajectoryRecords, AfterNumbersThatAreNotFiniteTheAxesMustStillBeWhole) {
  // An old file keeps a trajectory whose numbers are not all finite, so its axes are read on, and a part of it later
  // takes one axis for each of its points.
  const std::vector<ZylMathPoint> points{{0, 0, 0.4375}, {1, 0, 0}};
  // The value 0.6 occurs once with this sign: the -0.6 in the second vectors differs in its sign
  // bit, so the search lands on the first axis.
  const std::vector<ZylMathVector> axes{{0, 0.6, 0.8}, {0, 0, 1}};
  const ZylQevTrajectory5X fiveAxis(points, axes, false);
  const ZylQevTrajectory6X sixAxis(points, axes, {{1, 0, 0}, {0, 0.8, -0.6}}, false);
  struct Case {
    const char* name;
    Bytes record;
    ZylQevTrajectory5X& read;
  };
  ZylQevTrajectory5X readFiveAxis;
  ZylQevTrajectory6X readSixAxis;
  const Case cases[] = {
      {"5-axis, a point", WithInfiniteNumber(fiveAxis, 0.4375), readFiveAxis},
      {"6-axis, a point", WithInfiniteNumber(sixAxis, 0.4375), readSixAxis},
      {"6-axis, an axis", WithInfiniteNumber(sixAxis, 0.6), readSixAxis},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A number that was not found gives an empty record, which must not reach the streams below.
    ASSERT_FALSE(test.record.empty());
    ZylMathStream whole({test.record.data(), test.record.size()});
    EXPECT_EQ(test.read.UnStream(whole), 2);
    ZylMathStream cut({test.record.data(), test.record.size() - 1});
    // With its last byte gone the record no longer holds whole axes. The answer 2 would say that
    // only a number is not finite, so it is as wrong here as success.
    const int answer = test.read.UnStream(cut);
    EXPECT_NE(answer, 0);
    EXPECT_NE(answer, 2);
  }
}

TEST(TrajectoryRecords, ADamagedFieldIsRefused) {
  const Bytes machining = RecordOf(ZylQevTrajectory3X(RisingPoints(4), false));
  const Bytes deposition = RecordOf(ZylWoxDEDTrajectory3X(RisingPoints(4), false));
  const Bytes powderBed = RecordOf(*NumberedFrom(
      0, MakeRef<PowderBed>(ZylMathPlane(), PowderBed::kSinglePoints, std::vector<ZylMathPoint2D>(2), 0)));
  struct Case {
    const char* field;
    Bytes record;
    std::size_t position;
    std::uint8_t value;
  };
  // Each case overwrites one byte. Integers lie low byte first: in the machining record the
  // interval count starts at byte 4, so 4 there contradicts the three intervals of four points,
  // and 0x80 in byte 7 sets the sign. In the powder-bed record, 0x7F in the top byte of a count
  // makes it at least 2,130,706,432, which must be refused rather than allocated.
  Case cases[] = {
      {"mode", machining, 1, 2},
      {"move code", machining, 2, 4},
      {"intervals that the points do not make", machining, 4, 4},
      {"negative intervals", machining, 7, 0x80},
      {"points that the grid does not hold", machining, 8, 6},
      {"infinite axis", machining, machining.size() - 1, 0x7F},
      {"additive type", deposition, 2, 2},
      {"deposition code", deposition, 3, 4},
      {"no interval", deposition, 4, 0},
      {"powder-bed kind", powderBed, 3, 3},
      {"two billion points", powderBed, 4 + 9 * sizeof(double) + 3, 0x7F},
      {"two billion indices", powderBed, powderBed.size() - 3 * sizeof(int) - 1, 0x7F},
  };
  for (Case& test : cases) {
    test.record[test.position] = test.value;
    EXPECT_FALSE(ReadBack(test.record)) << test.field;
  }
}

}  // namespace
}  // namespace zyl::test
