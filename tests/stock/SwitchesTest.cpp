#include <cstdlib>
#include <iostream>

#include "support/Simulation.h"

namespace zyl::test {
namespace {

/// Floors, a cone, a ramp with a round tool, and more moves after an export.
double MillSamplePart() {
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
  return simulation.Removed();
}

/// Some switches are read once in a process, so each check gets a new one.
class Switches : public testing::TestWithParam<const char*> {
 protected:
  static void ExpectInNewProcess(const char* name, void (*check)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedVariable variable(name);
    EXPECT_EXIT((check(), std::_Exit(HasFailure())), testing::ExitedWithCode(0), "");
  }
};

TEST_P(Switches, PickAnAlgorithmButNotAnotherSolid) {
  constexpr const char* kExpected = "ZYL_TEST_EXPECTED_VOLUME";
  if (!std::getenv(kExpected)) setenv(kExpected, std::to_string(MillSamplePart()).c_str(), /*overwrite=*/0);
  ExpectInNewProcess(GetParam(), [] { EXPECT_NEAR(MillSamplePart(), std::stod(std::getenv(kExpected)), 0.02); });
}

INSTANTIATE_TEST_SUITE_P(Stock, Switches,
                         testing::Values("QEV_DISABLE_PPL", "QEV_ENABLE_DISPATCHER", "QEV_ENABLE_TRUNCATED_CONES",
                                         "JUV_ENABLE_REBUILD_SPATIAL_SUBTREE", "QEV_PARTITION_COMPUTED_PLANES",
                                         "ZylQevForce5X", "QEV_RECOMPUTE_BSP", "QEV_RECOMPUTE_BSPSUBTREE",
                                         "ENABLE_SWEEP_POLYGON_FILTERING", "QEV_TRACE_MOVE_TOOL_INDEX"),
                         [](const auto& test) { return std::string(test.param); });

TEST_F(Switches, MovesCanBeDisabled) {
  ExpectInNewProcess("QEV_DISABLE_MOVE_TOOL", [] { EXPECT_NEAR(MillSamplePart(), 0, kVolumeTolerance); });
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
}

}  // namespace
}  // namespace zyl::test
