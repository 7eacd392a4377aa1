/*
 * Checks what a scenario does with the solids, trajectories and tools that it is given: which it
 * refuses, what it alters in them on adding, and which boxes, properties and statistics it derives
 * from them. Most tests fill an empty scenario from the fixture, often through a helper that adds
 * a trajectory and a tool and associates the two by the identifiers returned. Identifiers start at
 * 1. Objects are shared with the scenario, not copied, so the tests look at their own references
 * to see what adding has changed.
 */
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include <zyl/diagnostics/ZylQevSpy.h>
#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/SampleScenarios.h"
#include "trajectory/Inspect.h"

namespace zyl::test {
namespace {

/// Keeps the counters under their category and name.
struct CountingSpy : ZylQevSpy {
  // The category has to be set before its counters, since it becomes the first part of their key.
  // A counter set twice keeps the last value.
  void SetCategory(const std::string& name) override { category = name; }
  void SetCounterInt(const std::string& name, int value, int) override { counters[category + "/" + name] = value; }

  // The other calls are ignored, so a statistic passed on by any of them would not show up among
  // the counters.
  void Reset() override {}
  void StartTimer(const std::string&, int) override {}
  void StopTimer(const std::string&) override {}
  double GetTotalTime(const std::string&) const override { return 0; }
  void SetCounterDouble(const std::string&, double, int) override {}
  void AddCounterValue(const std::string&, int, int) override {}
  void UpdateMaxMemUsed(const std::string&, int) override {}
  std::uint64_t GetMaxMemUsed(const std::string&) const override { return 0; }
  void DumpTimers(std::ostream*) const override {}
  void DumpCounters(std::ostream*) const override {}

  std::string category;
  std::map<std::string, int> counters;
};

class ZylQevScenarioTest : public testing::Test {
 protected:
  // Changes the scenario three times: by the trajectory, by the tool and by their association.
  void AddWithTool(const Ref<ZylJuvTrajectory>& trajectory, const Ref<ZylJuvTool>& tool) {
    const int id = scenario->AddTrajectory(trajectory.get());
    ASSERT_EQ(scenario->AssociateTrajectoryWithTool(id, scenario->AddTool(tool.get())), kSuccess);
  }

  const Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  const CapturedConsole console;
};

TEST_F(ZylQevScenarioTest, ARefusalIsCountedAndChangesNothingElse) {
  const auto stock = [](const IndexedMesh& shape) {
    return ZylQevTypes::ZylQevSolid{NewMesh(shape), {}, ZylQevTypes::QevStockType};
  };
  const Bytes before = RecordOf(*scenario);
  // With the check on, the result tells the reason: -1 for an open mesh or one that runs out of
  // memory, -2 for a cube of size zero, -3 for a mesh turned inside out.
  EXPECT_EQ(scenario->AddNewSolid(stock(PlateShape(1, 1)), true), -1);
  EXPECT_EQ(scenario->AddNewSolid(stock(CubeShape(0)), true), -2);
  EXPECT_EQ(scenario->AddNewSolid(stock(InsideOut(CubeShape())), true), -3);
  const ZylQevTypes::ZylQevSolid starved{
      MakeRef<FaultyMesh>(FaultyMesh::kOutOfMemory, CubeShape()), {}, ZylQevTypes::QevStockType};
  EXPECT_EQ(scenario->AddNewSolid(starved, true), -1);
  EXPECT_EQ(scenario->AddTrajectory(static_cast<ZylQevTrajectory*>(nullptr)), -1);
  EXPECT_EQ(scenario->AddMachineTrajectory(nullptr, 0), -1);
  EXPECT_EQ(scenario->AddTool(static_cast<ZylJuvTool*>(nullptr)), -1);
  EXPECT_EQ(scenario->AssociateTrajectoryWithTool(1, 1), kInvalidIdentifier);
  EXPECT_EQ(scenario->AssociateMachineTrajectoryWithMachine(0, 1), kInvalidIdentifier);
  // One for each of the nine refused calls above. The count is not part of the record, which stays
  // the same.
  EXPECT_EQ(scenario->GetChangeCount(), 9u);
  EXPECT_EQ(RecordOf(*scenario), before);
  EXPECT_TRUE(console.Contains("ZylQevScenarioImpl::AddNewSolid : mesh is not closed !!!\n"));
  EXPECT_TRUE(console.Contains("ZylQevScenarioImpl::AddNewSolid : out of memory"));

  // Without the check the open plate is accepted, and it gets identifier 1 because the refusals
  // used none up.
  EXPECT_EQ(scenario->AddNewSolid(stock(PlateShape(1, 1)), false), 1);
  EXPECT_EQ(scenario->GetSolid(1), scenario->GetListOfSolids()[1]);
  EXPECT_EQ(scenario->GetSolid(2), nullptr);
}

TEST_F(ZylQevScenarioTest, MachiningGettersAnswerNullForAdditiveObjects) {
  AddWithTool(MakeRef<ZylWoxDEDTrajectory3X>(RisingPoints(2), false), MakeRef<ZylWoxPBLaserTool>());
  ZylQevTrajectory* machining = nullptr;
  ZylQevTool* cutter = nullptr;
  ZylJuvTool* tool = nullptr;
  scenario->GetTrajectory(1, machining);
  scenario->GetTool(1, cutter);
  scenario->GetTool(1, tool);
  EXPECT_EQ(machining, nullptr);
  EXPECT_EQ(cutter, nullptr);
  ASSERT_NE(tool, nullptr);
  // The single reference is the scenario's own: the getter adds none, so the caller has none to
  // release.
  EXPECT_EQ(tool->GetRefCount(), 1);
}

TEST_F(ZylQevScenarioTest, LevelMovesArePromotedTo25Axes) {
  struct Case {
    std::vector<ZylMathPoint> points;
    bool duplicated, promoted;
  };
  // A rise of 5e-5 still counts as level, one of 2e-4 does not. With duplicated points, each pair
  // is a move by itself: the jump from height 0 to 5 between two pairs does not matter, but the
  // rise within the pair of the last case does.
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 0, 5e-5}}, false, true},
      {{{0, 0, 0}, {1, 0, 0}, {1, 0, 2e-4}}, false, false},
      {{{0, 0, 0}, {1, 0, 0}, {0, 0, 5}, {1, 0, 5}}, true, true},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 5}}, true, false},
  };
  for (const Case& test : cases) {
    const auto machining = MakeRef<ZylQevTrajectory3X>(test.points, test.duplicated);
    // Not a unit vector, as only its direction may count.
    machining->SetInitialAxis({0, 0, 10});
    const auto deposition = MakeRef<ZylWoxDEDTrajectory3X>(test.points, test.duplicated);
    // Copied before the original is added, and still expected to stay at five axes although its
    // moves are the same.
    const auto fiveAxis = MakeRef<ZylQevTrajectory5X>(*machining);
    scenario->AddTrajectory(machining.get());
    scenario->AddTrajectory(deposition.get());
    scenario->AddTrajectory(fiveAxis.get());
    const auto expected = test.promoted ? ZylJuvTrajectory::Move25Axis : ZylJuvTrajectory::Move3Axis;
    EXPECT_EQ(machining->GetTrajectoryType(), expected);
    EXPECT_EQ(deposition->GetTrajectoryType(), expected);
    EXPECT_EQ(fiveAxis->GetTrajectoryType(), ZylJuvTrajectory::Move5Axis);
  }
}

TEST_F(ZylQevScenarioTest, MachineIndicesGoOnFromThePrecedingTrajectory) {
  // Each trajectory has three points, so the one after trajectory 1 starts at 3 and the one after
  // that at 6. Two may follow the same one. The fifth names itself, which is no predecessor, and
  // starts at 0.
  for (const auto& [precedence, firstIndex] : {std::pair{0, 0u}, {1, 3u}, {2, 6u}, {1, 3u}, {5, 0u}}) {
    const auto trajectory = MakeRef<ZylQevTrajectory3X>(RisingPoints(3), false);
    scenario->AddMachineTrajectory(trajectory.get(), precedence);
    EXPECT_THAT(IndicesOf(*trajectory), testing::ElementsAre(firstIndex, firstIndex + 1));
  }
}

TEST_F(ZylQevScenarioTest, TheBoxWithSweepsTurnsTheToolAndSkipsOnlyTheTrajectoryWithoutOne) {
  scenario->AddNewSolid({NewMesh(BoxShape({-20, 0, 0}, {0, 1, 1}))}, false);
  scenario->AddNewSolid({}, false);
  // Has no tool; if its point counted, the box would reach to 500.
  scenario->AddTrajectory(MakeRef<ZylQevTrajectory3X>(std::vector<ZylMathPoint>{{500, 0, 0}}, false).get());
  const std::vector<ZylMathPoint> points{{0, 0, 0}, {30, 0, 0}};
  const std::vector<ZylMathVector> axes{{0, 0, 1}, {0, -2, 0}};
  // The laser has radius 1 and length 10. It stands upright at the origin, up to height 10, and
  // lies along -y at x = 30, where it reaches y = -10, z = -1 and x = 31. The second axis has
  // length 2, which must not stretch the tool.
  AddWithTool(MakeRef<ZylQevTrajectory5X>(points, axes, false), MakeRef<ZylWoxPBLaserTool>(1, 0, 10));
  AddWithTool(MakeRef<ZylQevTrajectory3X>(points, false), Adopt(ZylCreateQevAnalyticalTool()));

  // Starts out larger than the result, to show that the call resets the box instead of extending
  // it.
  ZylMathBox box({-99, -99, -99}, {99, 99, 99});
  scenario->GetGlobalBoxWithSweeps(box);
  EXPECT_LT(box.GetLowLimit().DistanceTo({-20, -10, -1}), 1e-12);
  EXPECT_LT(box.GetHighLimit().DistanceTo({31, 1, 10}), 1e-12);
  EXPECT_TRUE(console.Contains("GetGlobalBoxWithSweeps2 : no Traj or tool\n"));
  EXPECT_TRUE(console.Contains("GetGlobalBox : no Mesh in solid! \n"));
}

TEST_F(ZylQevScenarioTest, TheOrientedBoxHoldsTheToolOverTheRangeAlone) {
  ZylMathOBB box;
  EXPECT_EQ(scenario->GetOBBAlongTraj(0, 1, box), kCheckFailed);
  const std::vector<ZylMathPoint> points{{-50, 0, 0}, {0, 0, 0}, {8, 0, 0}, {8, 50, 0}};
  AddWithTool(MakeRef<ZylQevTrajectory3X>(points, false), MakeRef<ZylWoxPBLaserTool>(1, 0, 4));
  // Takes points 1 and 2, counted from 0, and thus leaves out the far ends at x = -50 and y = 50.
  ASSERT_EQ(scenario->GetOBBAlongTraj(1, 2, box), kSuccess);
  EXPECT_TRUE(box.IsContaining(ZylMathOBB(ZylMathBox({-1, -1, 0}, {9, 1, 4})), 1e-9));
  // Containing the swept tool and having its volume, 80, together leave no room for a looser box.
  EXPECT_NEAR(box.Volume(), 10 * 2 * 4, 1e-6);
}

TEST(ZylQevScenario, PropertiesSumUpSolidsTrajectoriesAndTools) {
  const auto scenario = NewScenarioOfAllKinds();
  scenario->AddNewSolid({NewMesh(PlateShape(1, 1)), {}, ZylQevTypes::QevStockType}, false);
  ZylQevScenario::QevScenarioProperties properties;
  std::vector<ZylUnicodeString> messages;
  scenario->GetScenarioProperties(properties, messages);

  EXPECT_EQ(properties.NbStockSolids, 2);
  EXPECT_EQ(properties.NbInvalidStockSolids, 1);
  EXPECT_EQ(properties.NbFixtureSolids + properties.NbFinalPartSolids, 2);
  EXPECT_FALSE(properties.AllSolidsAreBoxes);
  EXPECT_EQ(properties.MaxMoveType, ZylJuvTrajectory::Move6Axis);
  EXPECT_EQ(properties.NbPoints, 32);
  // The three ratios cover 29 of the 32 points; the other 3 belong to none of them.
  EXPECT_FLOAT_EQ(properties.Ratio3Axis, 22.f / 32);
  EXPECT_FLOAT_EQ(properties.Ratio5Axis, 5.f / 32);
  EXPECT_FLOAT_EQ(properties.Ratio6Axis, 2.f / 32);
  EXPECT_TRUE(properties.HasPolyhedralTool && properties.AllToolsConvertible && !properties.HasHollowTool);
  EXPECT_NEAR(properties.MinToolRadius, 1, 1e-6) << "that of the tetrahedron, not of a laser";
  EXPECT_THAT(messages, testing::ElementsAre("Analytical Conversion LOG : Conversion OK"));
}

TEST_F(ZylQevScenarioTest, AnAddedProfileLosesItsElementsWithoutLength) {
  const auto tool = NewFlatEndMill(5, 10);
  // Adds an element only 5e-5 long, which adding the tool removes from the caller's own profile.
  tool->AddLineElem({0, 10 + 5e-5});
  scenario->AddTool(tool.get());
  EXPECT_EQ(tool->GetImpl()->GetNumberOfAnalyticalElem(), 3);
}

TEST_F(ZylQevScenarioTest, StatisticsCountSixAxesWithFive) {
  const auto threeAxes = MakeRef<ZylQevTrajectory3X>(RisingPoints(4), false);
  AddWithTool(threeAxes, NewFlatEndMill(5, 10));
  // The points rise, so no trajectory here turns into one of 2.5 axes, which would alter the
  // counts.
  scenario->AddTrajectory(MakeRef<ZylQevTrajectory5X>(*threeAxes).get());
  scenario->AddTrajectory(MakeRef<ZylQevTrajectory6X>(*threeAxes).get());
  CountingSpy spy;
  // A null spy is accepted and has no effect on what the next call reports.
  scenario->DumpStatistics(nullptr);
  scenario->DumpStatistics(&spy);
  const std::map<std::string, int> expected{{"Scenario_Stats/Nb_Trajectories", 3},
                                            {"Scenario_Stats/Nb_Trajectories_3X", 1},
                                            {"Scenario_Stats/Nb_Trajectories_5X", 2},
                                            {"Scenario_Stats/Total_Nb_Cutting_Points", 12},
                                            {"Scenario_Stats/Nb_Tools", 1}};
  // Comparing the whole map also rules out further integer counters. The 12 points are 4 for each
  // trajectory.
  EXPECT_EQ(spy.counters, expected);
}

TEST_F(ZylQevScenarioTest, ThreadsMayAddAtOnce) {
  constexpr int kNbThreads = 4, kNbEach = 200;
  {
    // The threads are joined when the vector goes out of scope, so the counts below are read after
    // the last addition.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kNbThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kNbEach; ++i)
          AddWithTool(MakeRef<ZylQevTrajectory3X>(RisingPoints(3), false), MakeRef<ZylWoxPBLaserTool>());
      });
    }
  }
  EXPECT_EQ(scenario->GetNbCuttingPoints(), 3 * kNbThreads * kNbEach);
  // Three changes for each of the 800 calls; an update lost between threads would make it smaller.
  EXPECT_EQ(scenario->GetChangeCount(), 3u * kNbThreads * kNbEach);
}

}  // namespace
}  // namespace zyl::test
