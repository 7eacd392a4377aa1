/*
 * Checks how a scenario numbers the points of all its trajectories in one global sequence, and how
 * ranges of these indices are turned into quadruples or new trajectories. The fixture registers
 * two tools, and each test then adds trajectories in order, which fixes both their identifiers and
 * their global indices. Ranges go through the fixture's quadruple helper or through a small record
 * that keeps everything one expansion returns.
 */
#include <algorithm>
#include <iterator>
#include <random>

#include <gmock/gmock.h>

#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>

#include "support/Console.h"
#include "support/SampleScenarios.h"
#include "trajectory/Inspect.h"

namespace zyl::test {
namespace {

using testing::ElementsAre;

/// What `GenerateTrajectoriesFrom` answers.
struct Expansion {
  Expansion(const ZylQevScenario& scenario, int start, int end) {
    ZylRawCollPV rawParts, rawMachineParts;
    code = scenario.GenerateTrajectoriesFrom(start, end, rawParts, tools, rawMachineParts, heads, 0, false);
    // The parts come back as untyped pointers, which are adopted here so that they are released
    // with this record. Tools and heads stay plain pointers, as the scenario's tools belong to the
    // fixture.
    for (void* part : rawParts) parts.push_back(Adopt(static_cast<ZylJuvTrajectory*>(part)));
    for (void* part : rawMachineParts) machineParts.push_back(Adopt(static_cast<ZylJuvTrajectory*>(part)));
  }

  ZylQevErrorTypes code;
  std::vector<Ref<ZylJuvTrajectory>> parts, machineParts;
  ZylRawCollPV tools, heads;
};

class GlobalIndices : public testing::Test {
 protected:
  static constexpr int kTool = 1, kHead = 2;

  // The order matters: the mill gets identifier 1 and the head 2, as the constants above assume.
  GlobalIndices() {
    scenario->AddTool(mill.get());
    scenario->AddTool(head.get());
  }

  void Add(const Ref<ZylJuvTrajectory>& trajectory, bool withTool = true) {
    const int id = scenario->AddTrajectory(trajectory.get());
    ASSERT_TRUE(!withTool || scenario->AssociateTrajectoryWithTool(id, kTool) == kSuccess);
  }
  // A chain has one point more than intervals, so 0 intervals still give a trajectory of one
  // point, which takes a global index.
  void AddChain(int nbIntervals, bool withTool = true) {
    Add(MakeRef<ZylQevTrajectory3X>(RisingPoints(nbIntervals + 1), false), withTool);
  }
  void AddMachineChain(int nbIntervals) {
    const auto trajectory = MakeRef<ZylQevTrajectory3X>(RisingPoints(nbIntervals + 1), false);
    const int id = scenario->AddMachineTrajectory(trajectory.get(), 0);
    ASSERT_EQ(scenario->AssociateMachineTrajectoryWithMachine(id, kHead), kSuccess);
  }

  // The list starts with a stray 99, so the results match only if the call replaces the old
  // content.
  std::vector<int> Quadruples(const ZylRawCollint& intervals, bool reverse = false) const {
    ZylRawCollint quadruples{99};
    EXPECT_EQ(scenario->GetListOfTrajFromIntervals(intervals, quadruples, 0, reverse), kSuccess);
    return {quadruples.begin(), quadruples.end()};
  }

  const Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  const Ref<ZylJuvTool> mill = NewFlatEndMill(1, 5), head = NewFlatEndMill(9, 9);
  const CapturedConsole console;
};

TEST_F(GlobalIndices, AnIdentifierOrLocalIndexThatNoTrajectoryHoldsHasNoGlobalIndex) {
  EXPECT_EQ(scenario->GetGlobalIndexFromLocalIndex(5, 0), -1);
  AddChain(4);
  // The one trajectory has identifier 1 and local indices 0 to 4, so local 5 is the first one past
  // its end.
  for (const auto& [id, local] : {std::pair{0, 0}, {2, 0}, {100000000, 0}, {-7, 1}, {1, -1}, {1, 5}, {1, 2147483647}})
    EXPECT_EQ(scenario->GetGlobalIndexFromLocalIndex(id, local), -1) << id << ' ' << local;
  EXPECT_EQ(scenario->GetGlobalIndexFromLocalIndex(1, 4), 4);
}

TEST_F(GlobalIndices, EachPointHasOneIndex) {
  EXPECT_EQ(scenario->GetToolFromGlobalIndex(0), nullptr);
  EXPECT_EQ(Expansion(*scenario, 0, 1).code, kMissingToolOrTrajectory);
  AddChain(4);
  AddChain(0, /*withTool=*/false);
  AddChain(2);
  ASSERT_EQ(scenario->GetNbCuttingPoints(), 9);

  // Chains of 4, 0 and 2 intervals have 5, 1 and 3 points, which makes 9 indices. The second has
  // no tool but still takes index 5.
  const int owners[] = {1, 1, 1, 1, 1, 2, 3, 3, 3};
  int id = 0, local = 0;
  for (int index = 0; index < 9; ++index) {
    ASSERT_TRUE(scenario->GetLocalIndexFromGlobalIndex(index, id, local));
    EXPECT_EQ(id, owners[index]);
    EXPECT_EQ(scenario->GetGlobalIndexFromLocalIndex(id, local), index);
    EXPECT_EQ(scenario->GetToolFromGlobalIndex(index), id == 2 ? nullptr : mill.get());
  }
  EXPECT_FALSE(scenario->GetLocalIndexFromGlobalIndex(9, id, local));
  EXPECT_EQ(scenario->GetToolFromGlobalIndex(~0u), nullptr);
}

TEST_F(GlobalIndices, RangesBecomeQuadruples) {
  for (const int nbIntervals : {4, 0, 2}) AddChain(nbIntervals);
  struct Case {
    ZylRawCollint intervals;
    bool reverse;
    std::vector<int> expected;
  };
  // The chains hold indices 0 to 4, 5, and 6 to 8; a quadruple is trajectory, tool, first and last
  // local index. Forward, {4, 6} leaves out the chains it touches at one end point and keeps the
  // second, while reversed {4, 7} keeps point 4 as {1, 1, 4, 4}. In the list of seven, the pairs
  // 3-3 and 9-12 give nothing, 2-3 gives one quadruple, and the unpaired 7 is ignored.
  const Case cases[] = {
      {{0, 100}, false, {1, 1, 0, 4, 2, 1, 0, 0, 3, 1, 0, 2}},
      {{4, 5}, false, {}},
      {{4, 6}, false, {2, 1, 0, 0}},
      {{3, 3, 9, 12, 2, 3, 7}, false, {1, 1, 2, 3}},
      {{2, 3}, true, {1, 1, 3, 2}},
      {{4, 7}, true, {3, 1, 1, 0, 2, 1, 0, 0, 1, 1, 4, 4}},
  };
  for (const Case& test : cases) EXPECT_EQ(Quadruples(test.intervals, test.reverse), test.expected);

  EXPECT_EQ(Expansion(*scenario, -1, 3).code, kOutOfRange);
  EXPECT_TRUE(console.HasErrors());
}

TEST_F(GlobalIndices, TrajectoriesWithoutToolOrPointsAreSkippedAlone) {
  AddChain(2, /*withTool=*/false);
  AddChain(1);
  Add(MakeRef<ZylQevTrajectory3X>());
  AddChain(2, /*withTool=*/false);
  // Trajectory 3 was made without points yet gets the quadruple 0 to 0; the expansion below makes
  // no part of it, so one part and one tool remain.
  EXPECT_THAT(Quadruples({0, 8}), ElementsAre(2, 1, 0, 1, 3, 1, 0, 0));
  EXPECT_THAT(Quadruples({0, 8}, true), ElementsAre(3, 1, 0, 0, 2, 1, 1, 0));

  const Expansion all(*scenario, 0, 8);
  EXPECT_EQ(all.code, kSuccess);
  EXPECT_EQ(all.parts.size(), 1u);
  EXPECT_EQ(all.tools, ZylRawCollPV{mill.get()});
}

TEST_F(GlobalIndices, AnyWayOfCuttingCoversEachIntervalOnce) {
  std::mt19937 random(5);
  std::vector<unsigned> expected;
  for (int k = 0; k < 40; ++k) {
    const int nbPoints = 2 + random() % 7;
    const auto level = MakeRef<ZylQevTrajectory3X>(RisingPoints(nbPoints), /*iDuplicated=*/k % 2);
    // Every third trajectory is a 5X one built from the 3X one, and every second is made with
    // duplication, so the mixture covers both kinds with and without it.
    const Ref<ZylJuvTrajectory> trajectory = k % 3 ? Ref<ZylJuvTrajectory>(level) : MakeRef<ZylQevTrajectory5X>(*level);
    Add(trajectory);
    // An interval is known by the global index of its first point. The step from one trajectory's
    // last point to the next one's first is no interval and must not appear.
    for (int j = 0; j < trajectory->GetNbIntervals(); ++j)
      expected.push_back(scenario->GetGlobalIndexFromLocalIndex(k + 1, j));
  }
  for (const unsigned maxStep : {1, 2, 3, 7, 20, 1000}) {
    std::vector<unsigned> covered;
    for (int start = 0, end = 0; start < scenario->GetNbCuttingPoints(); start = end) {
      // Each range starts at the index where the previous one ended, so a cut inside a trajectory
      // neither loses nor repeats an interval. The last range ends past the last index, which the
      // expansion must accept.
      end = start + 1 + static_cast<int>(random() % maxStep);
      for (const auto& part : Expansion(*scenario, start, end).parts)
        std::ranges::copy(IndicesOf(*part), std::back_inserter(covered));
    }
    EXPECT_EQ(covered, expected) << maxStep;
  }
}

TEST_F(GlobalIndices, MachinePartsGoWithTheirNamesakes) {
  for (const int nbIntervals : {3, 3, 3}) AddChain(nbIntervals);
  AddMachineChain(3);
  AddMachineChain(1);

  // With 4 points per chain, indices 1 to 5 cover local points 1 to 3 of the first and 0 to 1 of
  // the second. The second machine trajectory has just these two points, so the range 4 to 7,
  // which needs four, fails below.
  const Expansion both(*scenario, 1, 5);
  ASSERT_EQ(both.machineParts.size(), 2u);
  EXPECT_THAT(PointNumbersOf(*both.machineParts[0]), ElementsAre(1, 2, 3));
  EXPECT_THAT(PointNumbersOf(*both.machineParts[1]), ElementsAre(0, 1));
  EXPECT_EQ(both.heads, (ZylRawCollPV{head.get(), head.get()}));

  EXPECT_EQ(Expansion(*scenario, 4, 7).code, kFailure) << "the machine trajectory is too short";
  EXPECT_TRUE(console.Contains("ZylQevScenarioImpl::GenerateTrajectoriesFrom : no NewMachineTraj !!!\n"));
  EXPECT_THAT(Expansion(*scenario, 1, 10).machineParts, testing::IsEmpty()) << "the end has no machine trajectory";

  std::vector<ZylQevScenario::LocalIndex> records;
  EXPECT_EQ(scenario->GetLocalIndexFromGlobalIndex(5, records), std::pair(true, true));
  EXPECT_EQ(scenario->GetLocalIndexFromGlobalIndex(8, records), std::pair(true, false));
  // The surplus leaves five machine trajectories against three cutting ones, whose last index is
  // 11; index 12 must stay unknown all the same.
  for (int surplus = 0; surplus < 3; ++surplus) AddMachineChain(9);
  EXPECT_EQ(scenario->GetLocalIndexFromGlobalIndex(12, records), std::pair(false, false));
  EXPECT_EQ(records.size(), 3u);
}

}  // namespace
}  // namespace zyl::test
