#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <tbb/info.h>
#include <tbb/task_scheduler_observer.h>

#include "support/Simulation.h"

namespace zyl::test {
namespace {

/// What a run printed, how often worker threads joined it, and the volume that it removed.
struct Outcome {
  double removed = 0;
  std::string console;
  int nbWorkers = 0;
};

/// Counts the times that worker threads join parallel loops. It lives as long as the process, since the scheduler
/// frees what it keeps of an observer only when it is done with it.
class WorkerCount : public tbb::task_scheduler_observer {
 public:
  static int Get() {
    static WorkerCount& count = *new WorkerCount;
    return count.m_NbEntries;
  }

  void on_scheduler_entry(bool isWorker) override { m_NbEntries += isWorker ? 1 : 0; }

 private:
  WorkerCount() { observe(true); }

  std::atomic<int> m_NbEntries{0};
};

/// Floors, a cone, a ramp with a round tool, and more moves after an export.
Outcome MillSamplePart() {
  const int workersBefore = WorkerCount::Get();
  Simulation simulation;
  const int flat = simulation.Add(FlatTool(4), Path({{-20, 0, 25}, {-20, 0, 15}}));
  simulation.AddWithTool(flat, Path({{-20, 0, 15}, {0, 0, 15}, {9, 0, 15}, {9, 3, 15}, {-20, 5, 15}}));
  simulation.Add(ToolOfLines({{1, 0}, {3, 2}, {4, 9}, {4, 30}, {0, 30}}),
                 Path({{-9, -9, 13}, {5, 9, 13}, {5, 20, 13}}));
  simulation.Add(RoundedTool(3, 3), Path({{-30, 2, 19}, {0, 3, 11}, {30, -4, 17}}));
  simulation.Initialize();
  EXPECT_EQ(simulation.MoveTo(4), kSuccess);
  simulation.Export();
  EXPECT_EQ(simulation.MoveTo(), kSuccess);
  simulation.Export();
  EXPECT_EQ(simulation.console.ErrorLines(), "");
  return {simulation.Removed(), simulation.console.Text(), WorkerCount::Get() - workersBefore};
}

/// How often a line occurs, or without a line, how often workers joined the run.
std::size_t Measure(const Outcome& outcome, const char* line) {
  if (!line) return outcome.nbWorkers;
  const std::string_view text = outcome.console;
  std::size_t count = 0;
  for (auto at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

/// A switch with its value, and what it changes in a run of the sample part: how often a line is printed, or without
/// a line, how often workers join it.
struct Effect {
  const char* name;
  const char* value;
  const char* line;
  std::size_t count;
};

/// Some switches are read once in a process, so each check gets a new one.
class Switches : public testing::TestWithParam<Effect> {
 protected:
  static void ExpectInNewProcess(const char* name, void (*check)(), const char* value = "1") {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedVariable variable(name, value);
    EXPECT_EXIT((check(), std::_Exit(HasFailure())), testing::ExitedWithCode(0), "");
  }

  /// The run without any switch, in this process.
  static const Outcome& Plain() {
    static const Outcome plain = MillSamplePart();
    setenv("ZYL_TEST_EXPECTED_VOLUME", std::to_string(plain.removed).c_str(), /*overwrite=*/1);
    return plain;
  }

  static bool IsSameSolid(const Outcome& outcome) {
    return std::abs(outcome.removed - std::stod(std::getenv("ZYL_TEST_EXPECTED_VOLUME"))) < kVolumeTolerance;
  }
};

TEST_P(Switches, PickAnAlgorithmButNotAnotherSolid) {
  const Effect& effect = GetParam();
  if (!effect.line && tbb::info::default_concurrency() < 2) GTEST_SKIP() << "No worker threads here";
  // The new process runs the test from its start, with the switch set.
  constexpr const char* kInNewProcess = "ZYL_TEST_IN_NEW_PROCESS";
  if (!std::getenv(kInNewProcess)) {
    EXPECT_NE(Measure(Plain(), effect.line), effect.count);
  }

  const ScopedVariable inNewProcess(kInNewProcess);
  const ScopedVariable count("ZYL_TEST_EXPECTED_COUNT", std::to_string(effect.count));
  const ScopedVariable expectedLine("ZYL_TEST_EXPECTED_LINE", effect.line ? effect.line : "");
  ExpectInNewProcess(
      effect.name,
      [] {
        const Outcome outcome = MillSamplePart();
        EXPECT_TRUE(IsSameSolid(outcome));
        const char* line = std::getenv("ZYL_TEST_EXPECTED_LINE");
        EXPECT_EQ(Measure(outcome, *line ? line : nullptr), std::stoul(std::getenv("ZYL_TEST_EXPECTED_COUNT")));
      },
      effect.value);
}

INSTANTIATE_TEST_SUITE_P(
    Stock, Switches,
    testing::Values(
        Effect{"QEV_DISABLE_PPL", "1", nullptr, 0},
        Effect{"QEV_ENABLE_DISPATCHER", "1", " boolean operations all at once", 2},
        // The tapered tool is swept as three truncated cones, each faceted on its own.
        Effect{"QEV_ENABLE_TRUNCATED_CONES", "1", "# Tool discretization : Fixed NbMeridans =", 6},
        Effect{"JUV_ENABLE_REBUILD_SPATIAL_SUBTREE", "5", " ### Rebuild sub tree enable (step = 5)", 1},
        Effect{"QEV_PARTITION_COMPUTED_PLANES", "1", "ZylWoxSDEDBSPCustomSpatialPartition::Subdivide, Plan #", 6},
        Effect{"ZylQevForce5X", "1", "MoveTool Tool Conversion Analytical to Polyhedral To Do ...", 5},
        Effect{"QEV_RECOMPUTE_BSP", "1", " Start Recomputation of ROOT Tree", 2},
        Effect{"QEV_RECOMPUTE_BSPSUBTREE", "1", " Start Recomputation of SUB Tree", 2},
        Effect{"QEV_TRACE_MOVE_TOOL_INDEX", "1", "ZylQevPointCloudSculptingOCLMultiDexels1GridImpl::MoveTool #", 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Switches, MovesCanBeDisabled) {
  ExpectInNewProcess("QEV_DISABLE_MOVE_TOOL", [] { EXPECT_NEAR(MillSamplePart().removed, 0, kVolumeTolerance); });
}

TEST_F(Switches, ATaperedToolCanBeCarriedUpwards) {
  const ScopedVariable variable("QEVREVERSESCENARIO");
  Simulation simulation;
  simulation.Add(ToolOfLines({{2, 0}, {4, 3}, {0, 3}}), Path({{0, 0, 5}, {0, 0, 5}}));
  const double taper = PolygonArea(2) + std::sqrt(PolygonArea(2) * PolygonArea(4)) + PolygonArea(4);
  EXPECT_NEAR(simulation.Run(), taper + 12 * PolygonArea(4), kVolumeTolerance);
}

TEST_F(Switches, ADepositOutsideTheScenariosBoxSurvivesARecomputation) {
  for (const char* name : {"QEV_ENABLE_DISPATCHER", "QEV_RECOMPUTE_BSP", "QEV_RECOMPUTE_BSPSUBTREE"}) {
    SCOPED_TRACE(name);
    const ScopedVariable variable(name);
    Simulation simulation;
    // The nozzle is still upright at the end of the climb, where the scenario has it lying down.
    const std::vector<ZylMathVector> axes{{0, 0, 1}, {1, 0, 0}};
    simulation.Add(FlatTool(2, 10), MakeRef<ZylWoxDEDTrajectory5X>(Points{{0, 0, 20}, {0, 0, 40}}, axes, false));
    EXPECT_NEAR(-simulation.Run(), 30 * PolygonArea(2), kVolumeTolerance);
  }
}

TEST_F(Switches, TheDispatcherTakesOneModeInACall) {
  const ScopedVariable variable("QEV_ENABLE_DISPATCHER");
  Simulation simulation;
  simulation.init.isBoxFilled = false;
  simulation.Add(FlatTool(2, 1), Path<ZylWoxDEDTrajectory3X>({{0, 0, 0}, {10, 0, 0}}));
  simulation.Add(FlatTool(9), Path({{0, 0, 0.5}, {10, 0, 0.5}}));
  simulation.Initialize();
  EXPECT_EQ(simulation.MoveTo(), kCheckFailed);
  EXPECT_NEAR(simulation.Volume(), SlotArea(2, 10), 1e-3);
  EXPECT_EQ(simulation.MoveTo(), kSuccess);
  EXPECT_NEAR(simulation.Volume(), SlotArea(2, 10) / 2, 1e-3);
  // Each call tells how many pieces it merged at its end: those of its one move.
  EXPECT_TRUE(simulation.console.Contains("Nb Sweep to Dispatch : 1\n"));
  EXPECT_TRUE(simulation.console.Contains("MoveToolImpl_BSP : solving 1 boolean operations all at once\n"));
}

}  // namespace
}  // namespace zyl::test
