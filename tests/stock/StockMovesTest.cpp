/*
 * Checks what MoveTool removes from a stock or adds to it, and what it answers when it cannot go
 * on. The tests put tools and paths into a Simulation, run them, and compare the volume removed
 * with a closed form or with another run that must agree. They rest on a block whose top is at z =
 * 20, and on an index that counts the points of the scenario's paths one after another. The stock
 * is initialized before it is moved on; some tests spoil the scenario or the settings between the
 * two, so that the refusal comes from MoveTo.
 */
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <string>

#include <gmock/gmock.h>

#include <zyl/tool/ZylQevPolyhedralTool.h>
#include <zyl/tool/ZylWoxDEDLaserTool.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "support/Simulation.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

using testing::ElementsAre;
using Bead = ZylWoxDEDTrajectory3X;

const Points kSlot{{0, 0, 15}, {10, 0, 15}};
// The tip runs at z = 15 and the block ends at z = 20, so the slot is 5 deep.
const double kSlotVolume = 5 * SlotArea(5, 10);

// The first case spells out its area, 176.5468, and so ties down SlotArea, on which other cases
// rely. A round tool would give 25 pi + 10 * 10 = 178.54; the swept tool has facets and cuts a
// little less. A negative volume is material added, as by the bead.
TEST(StockMoves, SweepsHaveTheirClosedFormVolume) {
  // A tip of 118 degrees on a radius of 0.5 is about 0.30 high. A cone fills one third of the
  // cylinder around it, so the hole of depth 10 lacks two thirds of that height.
  const double drillHeight = 0.5 / std::tan(59 * ZylPI / 180);
  const ZylMathVector up{0, 0, 1};
  const struct {
    std::string name;
    Tool tool;
    Ref<ZylJuvTrajectory> path;
    double removed;
  } cases[] = {
      {"slot", FlatTool(5), Path(kSlot), 5 * 176.5468},
      {"plunge", FlatTool(5), Path({{0, 0, 25}, {0, 0, 12}}), 8 * PolygonArea(5)},
      {"no length", FlatTool(5), MakeRef<ZylQevTrajectory5X>(Points{kSlot[0], kSlot[0]}, std::vector{up}, false),
       5 * PolygonArea(5)},
      {"collinear and repeated points", FlatTool(5),
       Path({{0, 0, 15}, {0, 0, 15}, {2, 0, 15}, {2, 0, 15}, {7, 0, 15}, {10, 0, 15}, {4, 0, 15}}), kSlotVolume},
      {"duplicated layout", FlatTool(5), Path({{-30, 0, 15}, {-20, 0, 15}, {0, 0, 15}, {10, 0, 15}}, up, true),
       2 * kSlotVolume},
      {"from below", FlatTool(5), Path({{0, 0, 5}, {10, 0, 5}}, -up), kSlotVolume},
      {"chamfered top", ToolOfLines({{5, 0}, {5, 28}, {3, 30}, {0, 30}}), Path(kSlot), kSlotVolume},
      {"small drill", ToolOfLines({{0.5, drillHeight}, {0.5, 30}, {0, 30}}), Path({{0, 0, 25}, {0, 0, 10}}),
       PolygonArea(0.5) * (10 - 2 * drillHeight / 3)},
      {"bead", FlatTool(2, 1), Path<Bead>({{0, 0, 20}, {10, 0, 20}}), -SlotArea(2, 10)},
  };
  // In the duplicated layout each pair of points is a move of its own, here -30 to -20 and 0 to
  // 10, with no cut between them. The path that turns back to x = 4 shows that material is counted
  // once, and the one of no length that a tool standing still cuts its own section.
  for (const auto& [name, tool, path, removed] : cases) {
    Simulation simulation;
    simulation.Add(tool, path);
    EXPECT_NEAR(simulation.Run(), removed, kVolumeTolerance) << name;
  }
}

/// A flat tool of radius 5 that slants down from z = 18 to z = 10 over 20 along x leaves, at height z, its section
/// swept along x from the point where its tip passed z: the block loses 10 sections and 2 r 20 (4 + 2) of slot.
const double kSlantVolume = 10 * PolygonArea(5) + 2 * (5 + kToolOffset) * 20 * 6;

TEST(StockMoves, AMoveIsSweptAsWhatItIsWhateverItsTrajectorysDeclaredType) {
  using enum ZylJuvTrajectory::MoveType;
  // The tip falls from 2 below the top of the block to 10 below it, so no single depth describes
  // this move.
  const Points slant{{0, 0, 18}, {20, 0, 10}};
  const Points level{{0, 0, 15}, {20, 0, 15}};
  const Points plunge{{0, 0, 25}, {0, 0, 12}};
  const struct {
    const char* name;
    const Points& points;
    ZylJuvTrajectory::MoveType declared;
    double removed;
  } cases[] = {
      {"slant as 3-axis", slant, Move3Axis, kSlantVolume},
      {"slant as 2.5-axis", slant, Move25Axis, kSlantVolume},
      {"slant as vertical", slant, kMoveVertical, kSlantVolume},
      {"level as vertical", level, kMoveVertical, 5 * SlotArea(5, 20)},
      {"plunge as 2.5-axis", plunge, Move25Axis, 8 * PolygonArea(5)},
  };
  for (const auto& [name, points, declared, removed] : cases) {
    Simulation simulation;
    const auto path = Path(points);
    // The declared type contradicts the points, and the sweep has to follow the points. A slant
    // swept as if it were level, or a level move as if it were vertical, would leave another
    // volume.
    path->SetTrajectoryType(declared);
    simulation.Add(FlatTool(5), path);
    EXPECT_NEAR(simulation.Run(), removed, kVolumeTolerance) << name;
  }
}

TEST(StockMoves, ARisingMoveDeclaredLevelCutsAsA3AxisMoveWithEveryGenerator) {
  const Points ramp{{-20, 0, 19}, {0, 0, 12}, {30, 5, 16}};
  // These tools have no simple closed form on a ramp, so the run declared as 3-axis is the
  // reference for the one declared as 2.5-axis.
  const auto removed = [&](const Tool& tool, ZylJuvTrajectory::MoveType declared) {
    Simulation simulation;
    const auto path = Path(ramp);
    path->SetTrajectoryType(declared);
    simulation.Add(tool, path);
    return simulation.Run();
  };
  for (const bool hasCones : {false, true}) {
    // The optional is empty on the first pass, so the switch is set on the second pass alone and
    // lasts until that pass ends.
    const std::optional<ScopedVariable> cones =
        hasCones ? std::optional<ScopedVariable>(std::in_place, "QEV_ENABLE_TRUNCATED_CONES") : std::nullopt;
    for (const Tool& tool : {RoundedTool(5, 5), ToolOfLines({{3, 0}, {5, 2}, {5, 30}, {0, 30}})}) {
      EXPECT_NEAR(removed(tool, ZylJuvTrajectory::Move25Axis), removed(tool, ZylJuvTrajectory::Move3Axis), 1e-6)
          << "cones " << hasCones;
    }
  }
}

TEST(StockMoves, OneToolKeepsItsFacetsAndFollowsEachSetUp) {
  Simulation simulation;
  // A fixed count of 64 sides lets the expected area below be computed for the very same polygon.
  simulation.settings.SetFixedToolDiscretization(64, 20);
  // The plunge ends where the slot begins and lies within it, so it adds nothing to the three
  // slots expected.
  const int tool = simulation.Add(FlatTool(5), Path({{0, 0, 25}, kSlot[0]}));
  simulation.AddWithTool(tool, Path(kSlot));
  simulation.AddWithTool(tool, Path({{0, 0, 5}, {10, 0, 5}}, {0, 0, -1}));
  // Here the tool lies along x. Its tip at x = 45 is 5 inside the face at x = 50, so this slot is
  // as deep as the other two.
  simulation.AddWithTool(tool, Path({{45, 0, 10}, {45, 10, 10}}, {1, 0, 0}));
  EXPECT_NEAR(simulation.Run(), 3 * 5 * SlotArea(5, 10, 64), kVolumeTolerance);
}

TEST(StockMoves, ChangingToolsLeavesThemAsTheyWere) {
  Simulation simulation;
  const Tool first = FlatTool(5);
  const int id = simulation.Add(first, Path({{0, -30, 15}, {10, -30, 15}}));
  const ZylMathBox before = first->GetBoundingBox();
  // The radius 1 cuts lie within the radius 5 slot, and repeated passes find no more material, so
  // two slots are gone at the end. A tool that grew or shrank at each of the 40 changes would show
  // in the volume or in the box.
  for (int i = 0; i < 20; ++i) {
    simulation.Add(FlatTool(1), Path(kSlot));
    simulation.AddWithTool(id, Path(kSlot));
  }
  EXPECT_NEAR(simulation.Run(), 2 * kSlotVolume, kVolumeTolerance);
  EXPECT_EQ(first->GetBoundingBox(), before);
}

// Plays the host: MoveTool calls these overrides while it cuts, and the fields keep what it told.
// Nothing resets them, so a second call that is to be judged needs a new Follower.
struct Follower : ZylQevMoveToolSettings {
  // Counts down at each question: with nbPartsAllowed at 1, the first answer is no and the later
  // ones are yes.
  bool IsInterrupted() override { return nbPartsAllowed-- <= 0; }
  void OnToolChange(ZylJuvTool*) override { ++nbToolChanges; }
  void OnProgress(int iIndex) override { progress.push_back(iIndex); }

  int nbPartsAllowed = 100;
  int nbToolChanges = 0;
  std::vector<int> progress;
};

TEST(StockMoves, TheIndexIsThatOfThePointReached) {
  Simulation simulation;
  // This path holds the points 0 to 4 and the next one 5 to 7, so 7 is the last index.
  const int tool = simulation.Add(FlatTool(2), Path({{0, 0, 15}, {0, 0, 15}, {5, 0, 15}, {9, 0, 15}, {9, 9, 15}}));
  simulation.AddWithTool(tool, Path({{-20, 0, 15}, {-20, 9, 15}, {-30, 9, 15}}));
  simulation.Initialize();

  Follower follower;
  follower.nbPartsAllowed = 1;
  // An interruption is not an error: the answer is kSuccess, and the index tells how far the call
  // came.
  EXPECT_EQ(simulation.stock->MoveTool(follower), kSuccess);
  EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 4U);
  EXPECT_THAT(follower.progress, ElementsAre(2, 4));

  EXPECT_EQ(simulation.MoveTo(5), kSuccess);
  EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 5U);
  // A target past the last point stands for the last point.
  EXPECT_EQ(simulation.MoveTo(100), kSuccess);
  EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 7U);

  // A lower target rewinds the index and undoes nothing.
  const double volume = simulation.Volume();
  EXPECT_EQ(simulation.MoveTo(0), kSuccess);
  Follower again;
  EXPECT_EQ(simulation.stock->MoveTool(again), kSuccess);
  EXPECT_THAT(again.progress, ElementsAre(2, 4, 6, 7));
  // Both paths share one tool, so it is announced once in the call.
  EXPECT_EQ(again.nbToolChanges, 1);
  EXPECT_NEAR(simulation.Volume(), volume, 1e-6);
  EXPECT_EQ(simulation.MoveTo(-1), kMissingToolOrTrajectory);
  EXPECT_TRUE(simulation.console.Contains(
      "ZylJuvBSPStockImpl::MoveToolImpl_BSP : Invalid Input : the target index -1 is negative"))
      << simulation.console.ErrorLines();
}

TEST(StockMoves, WhatCannotBeSweptIsRefusedEveryTimeAfterTheMovesBeforeIt) {
  // This path is 30 away from kSlot, so a cut along it would add to the volume removed.
  const Points other{{0, 30, 15}, {10, 30, 15}};
  const auto laser = MakeRef<ZylWoxDEDLaserTool>();
  for (const ZylMathPoint2D point : {ZylMathPoint2D{-1, 0}, {1, 0}, {0, 1}}) laser->AddPoint(point);
  const auto powderBed = MakeRef<ZylWoxPowderBedTrajectory>(
      ZylMathPlane(), ZylWoxPowderBedTrajectory::PBTrajectoryType{}, std::vector<ZylMathPoint2D>{{0, 0}, {1, 0}}, 1);
  const struct {
    Ref<ZylJuvTool> tool;  // Null for the tool of the first trajectory.
    Ref<ZylJuvTrajectory> path;
    ZylQevErrorTypes code;
  } cases[] = {
      {laser, Path<Bead>(other), kInvalidTool},
      {Adopt(ZylCreateQevPolyhedralTool()), Path(other), kInvalidTool},
      {ToolOfLines({}), Path(other), kUnsupportedProfile},
      {nullptr, MakeRef<ZylQevTrajectory6X>(*Path(other)), kFailure},
      {nullptr, powderBed, kMissingToolOrTrajectory},
  };
  for (const auto& [tool, path, code] : cases) {
    Simulation simulation;
    const int first = simulation.Add(FlatTool(5), Path(kSlot));
    simulation.AddWithTool(tool ? simulation.scenario->AddTool(tool.get()) : first, path);
    simulation.Initialize();
    // A refusal must leave the index at 1, the end of the first path. Were it moved past the
    // refused path, the second attempt would find nothing to do and would succeed.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(simulation.MoveTo(), code);
      EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 1U);
      EXPECT_NEAR(simulation.Removed(), kSlotVolume, kVolumeTolerance);
    }
    // Hosts know the lines by the operations that they call, never by our helpers.
    for (const std::string& function : simulation.console.FunctionsOfErrors()) {
      EXPECT_THAT(function, testing::AnyOf("ZylJuvBSPStockImpl::MoveToolImpl_BSP", "ZylJuvBSPNTrajSweeper::SetTool",
                                           "ZylJuvBSPNTrajSweeper::SetTrajectory"));
    }
  }
}

TEST(StockMoves, UnusableNumbersAreRefusedBeforeAnyMove) {
  const std::function<void(Simulation&)> spoilers[] = {
      [](Simulation& s) { s.Add(FlatTool(1), Path({{0, 0, 15}, {NAN, 0, 15}})); },
      [](Simulation& s) { s.Add(FlatTool(1), Path(kSlot, {0, 0, 0})); },
      [](Simulation& s) { s.Add(ToolOfLines({{1, 0}, {NAN, 5}, {0, 5}}), Path(kSlot)); },
      [](Simulation& s) { s.settings.SetFixedToolDiscretization(2, 20); },
      [](Simulation& s) { s.settings.SetFixedToolDiscretization(16, 1); },
      [](Simulation& s) { s.settings.SetChordalToolDiscretization(0); },
      [](Simulation& s) { s.settings.SetChordalToolDiscretization(NAN); },
  };
  for (const auto& spoil : spoilers) {
    Simulation simulation;
    simulation.Add(FlatTool(5), Path(kSlot));
    simulation.Initialize();
    // Spoiled only now, because InitializeStock itself refuses a path that is not finite. The
    // sound slot comes first in the scenario, yet the index stays 0 and nothing is removed: these
    // numbers are checked before the first cut, unlike the refusals of the test above.
    spoil(simulation);
    EXPECT_EQ(simulation.MoveTo(), kInvalidArgument);
    EXPECT_EQ(simulation.console.FunctionsOfErrors(), std::set<std::string>{"ZylJuvBSPStockImpl::MoveToolImpl_BSP"});
    EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 0U);
    EXPECT_NEAR(simulation.Removed(), 0, kVolumeTolerance);
  }
}

TEST(StockMoves, AFacetingThatNoMachineCouldHoldIsRefused) {
  // The largest int times 20 does not fit in an int, so a count of facets made in that type would
  // overflow. A chordal error of 1e-8 on a radius of 5 asks for about 50,000 sides, so the chordal
  // setting needs a limit as well.
  const std::pair<Tool, std::function<void(Simulation&)>> spoilers[] = {
      {RoundedTool(5, 1), [](Simulation& s) { s.settings.SetFixedToolDiscretization(30000, 20); }},
      {RoundedTool(5, 1), [](Simulation& s) { s.settings.SetFixedToolDiscretization(100001, 20); }},
      {FlatTool(5), [](Simulation& s) { s.settings.SetFixedToolDiscretization(std::numeric_limits<int>::max(), 20); }},
      {FlatTool(5), [](Simulation& s) { s.settings.SetChordalToolDiscretization(1e-8); }},
  };
  for (const auto& [tool, spoil] : spoilers) {
    Simulation simulation;
    simulation.Add(tool, Path(kSlot));
    simulation.Initialize();
    spoil(simulation);
    // The fault lies in what the setting makes of this tool, hence kInvalidTool and not the
    // kInvalidArgument of the test above.
    EXPECT_EQ(simulation.MoveTo(), kInvalidTool);
    EXPECT_TRUE(simulation.console.Contains("make too many facets")) << simulation.console.Text();
    EXPECT_NEAR(simulation.Removed(), 0, kVolumeTolerance);
  }
}

TEST(StockMoves, MemoryThatRunsOutIsAnsweredAndNotThrown) {
  struct Starved : ZylQevMoveToolSettings {
    // This runs inside MoveTool, so the exception rises through the sweep much as one from a
    // failed allocation would.
    void OnProgress(int /*iIndex*/) override { throw std::bad_alloc(); }
  };
  struct StarvedMesh final : ZylPolyMeshImpl {
    ZylPolyResult AddVertex(const ZylMathPoint& /*iPosition*/, int& /*oVertex*/) override { throw std::bad_alloc(); }
  };
  Simulation simulation;
  simulation.Add(FlatTool(5), Path(kSlot));
  simulation.Initialize();
  Starved settings;
  EXPECT_EQ(simulation.stock->MoveTool(settings), kFailure);
  StarvedMesh mesh;
  EXPECT_EQ(simulation.stock->ExportAsMesh({.mesh = &mesh}), kFailure);
  EXPECT_THAT(simulation.console.ErrorLines(),
              testing::ContainsRegex("MoveTool : out of memory.*\n.*WriteMesh : out of memory.*\n.*ExportAsMesh"));
}

TEST(StockMoves, OneCallAndCallsOfAFewIndicesEachCutTheSameSolid) {
  // Level steps far below the tool's faceting, in a zigzag and then in a line that one call joins, a plunge and a ramp.
  Points zigzag{{-30, -20, 15}};
  // 24 steps of 0.004 make 0.096 along x. Up to i = 11 the odd points stand 0.003 aside; from 12
  // on the points lie on one line.
  for (int i = 1; i <= 24; ++i) zigzag.push_back({-30 + 0.004 * i, -20 + (i < 12 && i % 2 ? 0.003 : 0), 15});
  // The paths hold 2 + 25 + 4 points, so the last index is 30. A step of 0 asks for one call that
  // does it all.
  const auto run = [&](int step) {
    Simulation simulation;
    const int flat = simulation.Add(FlatTool(3), Path({{-30, -20, 25}, zigzag[0]}));
    simulation.AddWithTool(flat, Path(zigzag));
    simulation.Add(RoundedTool(2, 2), Path({{10, 10, 25}, {10, 10, 18}, {10.006, 10.002, 17.999}, {25, 12, 14}}));
    simulation.Initialize();
    if (step == 0) {
      EXPECT_EQ(simulation.MoveTo(), kSuccess);
    }
    // Without the check of step, a step of 0 would loop for ever. Targets may run past the last
    // index, which MoveTo accepts.
    for (int target = step; step > 0 && target < 40; target += step) EXPECT_EQ(simulation.MoveTo(target), kSuccess);
    // After a step of 0 this call has nothing left to cut and must still succeed.
    EXPECT_EQ(simulation.MoveTo(), kSuccess);
    EXPECT_EQ(simulation.console.ErrorLines(), "");
    return simulation.Removed();
  };
  const double whole = run(0);
  // Guards the comparison below, which would also hold if no run cut anything.
  EXPECT_GT(whole, 100);
  for (const int step : {1, 3, 7}) EXPECT_NEAR(run(step), whole, 1e-9 * whole) << step;
}

TEST(StockMoves, AScenarioWiderThanTheFinestGridGetsACoarserOne) {
  Simulation simulation;
  simulation.Add(FlatTool(5), Path(kSlot));
  // At x = 3000 and z = 60 this tool never meets the block. It only widens the scenario, and the
  // slot must keep its volume within the usual tolerance.
  simulation.Add(FlatTool(40), Path({{3000, 0, 60}, {3000, 10, 60}}));
  EXPECT_NEAR(simulation.Run(), kSlotVolume, kVolumeTolerance);
}

// A scenario that is too wide is refused at initialization, and MoveTo then answers kFailure as
// after other failed starts. A tool that is too small does not hinder the start and is refused
// when its own move comes.
TEST(StockMoves, ToolsAndScenariosBeyondTheScaleServedAreRefused) {
  const struct {
    const char* name;
    Tool tool;
    Ref<ZylJuvTrajectory> path;
    ZylQevErrorTypes initialization;
    ZylQevErrorTypes move;
  } cases[] = {
      {"a tiny bead", FlatTool(0.0027, 0.001), Path<Bead>({{0, 0, 20}, {0.05, 0, 20}}), kSuccess, kInvalidTool},
      {"a tool of no radius", FlatTool(0), Path(kSlot), kSuccess, kInvalidTool},
      {"a move 200 m away", FlatTool(5), Path({kSlot[0], {2e5, 0, 15}}), kToleranceTooTight, kFailure},
      {"a tool of radius 1e300", FlatTool(1e300), Path(kSlot), kToleranceTooTight, kFailure},
  };
  for (const auto& [name, tool, path, initialization, move] : cases) {
    Simulation simulation;
    simulation.Add(tool, path);
    EXPECT_EQ(simulation.stock->InitializeStock(simulation.init), initialization) << name;
    EXPECT_EQ(simulation.MoveTo(), move) << name;
    EXPECT_TRUE(simulation.console.HasErrors()) << name;
    // The inputs are finite, though the square of 1e300 overflows a double to infinity. The
    // message has to blame the scale and not the numbers.
    EXPECT_FALSE(simulation.console.Contains("not finite")) << name;
  }
}

TEST(StockMoves, AProfileConvexWithinItsFacetingIsSweptWhole) {
  // A ball of radius 2 whose taper leaves the arc at 80 degrees, turned inwards by as much as rounding its points to
  // three decimals may turn it, or not at all.
  const auto taperedBall = [](double turn) {
    const double angle = 80 * ZylPI / 180;
    const ZylMathPoint2D end{2 * std::sin(angle), 2 - 2 * std::cos(angle)};
    const double rise = 20 - end.y;
    Tool tool = ToolOfLines({});
    tool->AddArcElem({0, 2}, angle);
    // With no turn the line leaves the arc along its tangent, 80 degrees from level. A turn of
    // 3e-5 makes that about 79.998 degrees, so the profile bends back slightly at the joint and is
    // no longer strictly convex.
    tool->AddLineElem({end.x + rise / std::tan(angle - turn), 20});
    tool->AddLineElem({0, 20});
    return tool;
  };
  const auto removed = [&](double turn) {
    Simulation simulation;
    simulation.Add(taperedBall(turn), Path({{0, 0, 12}, {10, 0, 12}}));
    return simulation.Run();
  };
  // The turned taper itself lies up to 6e-4 further out at the top of the block.
  const double whole = removed(0);
  // The arc ends about 1.65 above the tip and the cut is 8 deep, so a sweep that dropped the taper
  // would miss by far more than this tolerance.
  EXPECT_NEAR(removed(3e-5), whole, 1e-4 * whole);

  // A neck that the sweep leaves out is told of.
  Simulation simulation;
  // The radius shrinks from 3 to 2 and widens again to 4, which is far more than faceting can
  // hide. The move still succeeds, and the console alone tells of the part left out.
  simulation.Add(ToolOfLines({{3, 0}, {3, 5}, {2, 8}, {4, 12}, {4, 20}, {0, 20}}), Path({{0, 0, 12}, {10, 0, 12}}));
  simulation.Initialize();
  EXPECT_EQ(simulation.MoveTo(), kSuccess);
  EXPECT_TRUE(simulation.console.Contains("cuts nothing")) << simulation.console.Text();
}

TEST(StockMoves, AScenarioReadBackMillsTheSamePart) {
  const TemporaryFolder folder;
  double volume = 0;
  {
    // The block ends the life of this simulation before the replay starts, so the file is what
    // links the two.
    Simulation original;
    original.Add(RoundedTool(3, 1), Path({{0, 0, 17}, {10, 3, 15}, {12, 20, 16}}));
    original.Add(FlatTool(2, 1), Path<Bead>({{-5, 0, 20}, {20, 9, 20}}));
    original.Add(RoundedTool(2, 2),
                 MakeRef<ZylQevTrajectory5X>(kSlot, std::vector<ZylMathVector>{{0.6, 0, 0.8}}, false));
    volume = original.Run();
    ASSERT_EQ(original.scenario->WriteToFile(folder / "part"), kSuccess);
  }
  Simulation replay;
  ASSERT_EQ(replay.scenario->ReadFromFile(folder / "part"), 0);
  // Equal to the last bit and not merely near, so a number rounded on its way through the file can
  // show.
  EXPECT_EQ(replay.Run(), volume);
}

}  // namespace
}  // namespace zyl::test
