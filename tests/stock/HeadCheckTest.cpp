/*
 * Checks the collision of a machine head with the stock while a tool cuts or deposits material.
 * The fixture registers a witness that collects each reported collision, and the head follows a
 * machine trajectory of its own beside that of the tool. The holder starts 8 above the tip and the
 * block ends at height 20, so an upright head enters the block once the tip is below 12. A
 * collision is only reported; the head never removes material.
 */
#include <filesystem>
#include <optional>
#include <set>

#include <gmock/gmock.h>

#include "support/Oracles.h"
#include "support/Simulation.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

using testing::ElementsAre;

struct Witness : ZylJuvCollisionCallback, ZylQevBSPVisuCallback {
  void OnCollision(const ZylJuvCollisionRecord& iRecord) override {
    // The callback receives ownership of the polyhedron, which the adopting reference releases on
    // return.
    const Ref<ZylQevBSPPolyhedron> polygons = Adopt(iRecord.polyhedron);
    moves.push_back(iRecord.moveIndex);
    volumes.push_back(test::Volume(polygons));
    area += test::Area(polygons);
  }
  // The index is stored as its bitwise complement, so -3 stands for 2. The temporary reference
  // lasts until the end of the statement, so the polygon is still alive when its attribute is
  // read.
  void OnCollisionPolygon(ZylQevBSPPolygon* iPolygon) override { ends.insert(~Adopt(iPolygon)->GetAttribute().index); }

  std::vector<unsigned> moves;
  std::vector<double> volumes;
  double area = 0;
  std::set<int> ends;
};

struct HeadCheck : testing::Test {
  HeadCheck() {
    simulation.init.callback = &witness;
    simulation.settings.collisionCallback = &witness;
  }

  void AddHead(const Tool& head, const Points& path) { AddHeadTo(simulation, head, path); }

  static void AddHeadTo(Simulation& simulation, const Tool& head, const Points& path) {
    ZylQevScenario& scenario = *simulation.scenario;
    const int id = scenario.AddMachineTrajectory(Path(path).get(), 0);
    ASSERT_EQ(scenario.AssociateMachineTrajectoryWithMachine(id, scenario.AddTool(head.get())), kSuccess);
  }

  // Declared before the simulation, which keeps pointers to it, so that it is destroyed after it.
  Witness witness;
  Simulation simulation;
};

/// A cylinder of radius 10 that starts 8 above the tip.
Tool Holder() {
  Tool head = Adopt(ZylCreateQevAnalyticalTool({0, 8}));
  for (const ZylMathPoint2D point : {ZylMathPoint2D{10, 8}, {10, 40}, {0, 40}}) head->AddLineElem(point);
  return head;
}

TEST_F(HeadCheck, ReportsTheMaterialThatTheHeadGoesThroughAndLeavesItThere) {
  const TemporaryFolder folder;
  // Set after the fixture has built the simulation, so this variable has to be looked up later
  // than that.
  const ScopedVariable debugFiles("BREM_KEST_OUT", folder.Path());
  const Points path{{-30, 0, 15}, {0, 0, 15}, {0, 0, 10}};
  simulation.Add(FlatTool(2), Path(path));
  AddHead(Holder(), path);
  EXPECT_NEAR(simulation.Run(), 5 * (SlotArea(2, 30) + PolygonArea(2)), kVolumeTolerance);

  // Only the plunge from 15 to 10 collides: it takes the bottom of the head from 23 to 18.
  EXPECT_THAT(witness.moves, ElementsAre(1));
  EXPECT_THAT(witness.ends, ElementsAre(2));
  // The head sinks 2 into the block, less the end of the slot: a strip, cut off by two facets, and half the tool.
  const double slotUnderHead = 4 * 10 - 4 * std::tan(ZylPI / 16) + PolygonArea(2) / 2;
  EXPECT_THAT(witness.volumes, ElementsAre(testing::DoubleNear(2 * (PolygonArea(10) - slotUnderHead), 0.05)));
  EXPECT_TRUE(std::filesystem::exists(folder / "OBBsweepbuse_1.obj"));
  EXPECT_TRUE(std::filesystem::exists(folder / "resultatFiltrageDispatcher_1.obj"));
}

TEST_F(HeadCheck, MeetsTheStockAsEachMoveLeavesItInDispatcherMode) {
  const Points path{{-30, 0, 15}, {0, 0, 15}, {0, 0, 10}, {20, 0, 10}, {20, 15, 13}, {-20, 15, 17}, {-20, -9, 11}};
  const auto run = [&](Simulation& machine) {
    machine.Add(FlatTool(2), Path(path));
    AddHeadTo(machine, Holder(), path);
    machine.Initialize();
    // Stops on the way, so that the moves are made in two calls.
    EXPECT_EQ(machine.MoveTo(3), kSuccess);
    EXPECT_EQ(machine.MoveTo(), kSuccess);
    EXPECT_EQ(machine.console.ErrorLines(), "");
    return machine.Volume();
  };
  const double volume = run(simulation);

  Witness dispatched;
  std::optional<Simulation> gathering;
  {
    // Needed only while the simulation is constructed; the mode then stays with that object.
    const ScopedVariable variable("QEV_ENABLE_DISPATCHER");
    gathering.emplace();
  }
  gathering->init.callback = &dispatched;
  gathering->settings.collisionCallback = &dispatched;
  EXPECT_NEAR(run(*gathering), volume, 1e-9 * volume);
  // Guards the comparisons that follow against passing because nothing was reported.
  EXPECT_GE(witness.moves.size(), 3u);
  EXPECT_EQ(dispatched.moves, witness.moves);
  EXPECT_NEAR(dispatched.area, witness.area, 1e-9 * witness.area);
}

TEST_F(HeadCheck, AHeadAboveTheMaterialIsClear) {
  const Points path{{-30, 0, 15}, {0, 0, 15}, {0, 20, 15}};
  simulation.Add(FlatTool(2), Path(path));
  AddHead(Holder(), path);
  simulation.Run();
  EXPECT_THAT(witness.moves, testing::IsEmpty());
}

TEST_F(HeadCheck, FollowsTheHeadWhereTheToolGoesStraight) {
  simulation.Add(FlatTool(2), Path({{-30, 0, 25}, {-20, 0, 25}, {0, 0, 25}}));
  // The tool stays on one line at 25, above the block, while the bottom of the head sinks from 33
  // to 13. The collision in the second segment is reported under move 0.
  AddHead(Holder(), {{-30, 0, 25}, {-20, 0, 25}, {0, 0, 5}});
  simulation.Run();
  EXPECT_THAT(witness.moves, ElementsAre(0));
}

TEST_F(HeadCheck, SeesADepositOutsideTheScenariosBox) {
  // The nozzle, still upright, builds up to z = 50; the scenario has it lying down there and ends at z = 42.
  const std::vector<ZylMathVector> axes{{0, 0, 1}, {1, 0, 0}};
  simulation.Add(FlatTool(2, 10), MakeRef<ZylWoxDEDTrajectory5X>(Points{{0, 0, 20}, {0, 0, 40}}, axes, false));
  AddHead(Holder(), {{0, 0, 39}, {0, 0, 40}});
  simulation.Run();
  // The bottom of the head starts at 39 + 8 = 47, so it meets the top 3 of a deposit that ends at
  // 50.
  EXPECT_THAT(witness.volumes, ElementsAre(testing::DoubleNear(3 * PolygonArea(2), 0.05)));
}

TEST_F(HeadCheck, NeedsAMachineTrajectory) {
  simulation.Add(FlatTool(2), Path({{-30, 0, 15}, {0, 0, 15}}));
  simulation.Initialize();
  // A collision callback without a machine trajectory fails on moving, not on initialising, and
  // before anything is cut.
  EXPECT_EQ(simulation.MoveTo(), kFailure);
  EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 0U);
  EXPECT_NEAR(simulation.Removed(), 0, kVolumeTolerance);
}

}  // namespace
}  // namespace zyl::test
