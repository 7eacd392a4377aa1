// Whole simulations against point membership. ZYL_SEEDS="FIRST COUNT" replaces the handful of seeds by a range.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "stock/ProgramOracle.h"
#include "stock/RandomProgram.h"
#include "support/Simulation.h"

namespace zyl::test {
namespace {

Ref<ZylJuvTrajectory> TrajectoryOf(const Operation& operation) {
  const auto& [tool, deposits, points, axes] = operation;
  if (axes.size() == 1 && deposits) return Path<ZylWoxDEDTrajectory3X>(points, axes[0]);
  if (axes.size() == 1) return Path(points, axes[0]);
  if (deposits) return MakeRef<ZylWoxDEDTrajectory5X>(points, axes, false);
  return MakeRef<ZylQevTrajectory5X>(points, axes, false);
}

void Load(const Program& program, Simulation& simulation) {
  for (const Operation& operation : program.operations) simulation.Add(operation.tool, TrajectoryOf(operation));
  simulation.init.box = ZylMathOBB(program.block);
  simulation.init.isBoxFilled = !program.startsEmpty;
  if (program.mesh) simulation.StartFrom(*program.mesh);
  simulation.settings.SetFixedToolDiscretization(program.faceting.nbMeridians, program.faceting.nbParallels);
  if (program.faceting.isChordal) simulation.settings.SetChordalToolDiscretization(program.faceting.tolerance);
}

/// Moves in calls of any length, with exports and interruptions in between.
void RunInFitsAndStarts(Simulation& simulation, unsigned seed) {
  struct Fickle : ZylQevMoveToolSettings {
    Fickle(const ZylQevMoveToolSettings& settings, unsigned seed) : ZylQevMoveToolSettings(settings), random(seed) {}
    bool IsInterrupted() override { return random() % 5 == 0; }
    std::mt19937 random;
  } settings(simulation.settings, seed);

  simulation.Initialize();
  const int last = simulation.scenario->GetNbCuttingPoints() - 1;
  for (int index = 0; index < last; index = static_cast<int>(simulation.stock->GetCurrentMoveIndex())) {
    settings.targetIndex = index + 1 + static_cast<int>(settings.random() % last);
    ASSERT_EQ(simulation.stock->MoveTool(settings), kSuccess);
    if (settings.random() % 3 == 0) simulation.Export();
  }
}

/// Points on either side of the result's faces, where a wrong face shows, and around the tools, where a missing one
/// does.
Points DrawProbes(const Program& program, const IndexedMesh& result, unsigned seed) {
  std::mt19937 random(seed);
  const auto near = [&](const ZylMathPoint& centre, double reach) {
    std::uniform_real_distribution<double> offset(-reach, reach);
    return centre + ZylMathVector{offset(random), offset(random), offset(random)};
  };
  Points probes;
  for (int i = 0; i < 300; ++i) {
    const Operation& operation = program.operations[random() % program.operations.size()];
    probes.push_back(near(operation.points[random() % operation.points.size()], 7));
    probes.push_back(near(program.block.GetCenter(), 21));
    if (result.triangles.empty()) continue;
    const auto [a, b, c] = result.PointsOf(result.triangles[random() % result.triangles.size()]);
    for (int twice = 0; twice < 2; ++twice) probes.push_back(near(a + ((b - a) + (c - a)) / 3, 0.1));
  }
  return probes;
}

void ExpectShapeOf(const Program& program, const ZylIPolyMesh& mesh, unsigned seed) {
  const IndexedMesh result = ReadMesh(mesh).value();
  const ProgramOracle oracle(program);
  for (const ZylMathPoint& probe : DrawProbes(program, result, seed)) {
    const int winding = WindingNumber(result, probe);
    ASSERT_EQ(winding, oracle.IsMaterial(probe).value_or(winding != 0))
        << "at " << probe.x << ' ' << probe.y << ' ' << probe.z;
  }
}

bool HasOneMode(const Program& program) {
  return std::ranges::all_of(program.operations, [&](const Operation& operation) {
    return operation.deposits == program.operations.front().deposits;
  });
}

class RandomProgram : public testing::TestWithParam<unsigned> {};

TEST_P(RandomProgram, LeavesWhatItsToolsSwept) {
  const unsigned seed = GetParam();
  const Program program = DrawProgram(seed);
  // Some stocks bury the faces that consecutive sweeps share, which must leave the same solid.
  std::optional<ScopedVariable> filtering;
  if (seed % 4 == 2) filtering.emplace("ENABLE_SWEEP_POLYGON_FILTERING");
  Simulation simulation;
  filtering.reset();
  Load(program, simulation);
  if (seed % 4 == 0) {
    // A second stock works at the same time, and comes to the same result.
    Simulation twin;
    Load(DrawProgram(seed), twin);
    std::jthread other(RunInFitsAndStarts, std::ref(twin), seed);
    RunInFitsAndStarts(simulation, seed);
    other.join();
    EXPECT_NEAR(twin.Volume(), simulation.Volume(), 1e-12 * simulation.Volume());
    EXPECT_EQ(twin.console.ErrorLines(), "");
  } else if (seed % 4 == 1 && HasOneMode(program)) {
    // Dispatcher mode merges the moves of each call at once, and comes to the same solid. It takes one mode in a call.
    std::optional<Simulation> gathering;
    {
      const ScopedVariable variable("QEV_ENABLE_DISPATCHER");
      if (seed % 8 == 5) filtering.emplace("ENABLE_SWEEP_POLYGON_FILTERING");
      gathering.emplace();
      filtering.reset();
    }
    Load(program, *gathering);
    RunInFitsAndStarts(*gathering, seed);
    RunInFitsAndStarts(simulation, seed);
    EXPECT_NEAR(gathering->Volume(), simulation.Volume(), 1e-9 * simulation.Volume());
    ExpectShapeOf(program, *gathering->Export(), seed);
    EXPECT_EQ(gathering->console.ErrorLines(), "");
  } else {
    RunInFitsAndStarts(simulation, seed);
  }
  ExpectShapeOf(program, *simulation.Export(), seed);
  EXPECT_EQ(simulation.console.ErrorLines(), "");
}

constexpr unsigned kPoorlyPlacedCorners = 1709;

std::vector<unsigned> Seeds() {
  const char* range = std::getenv("ZYL_SEEDS");
  unsigned first = 1;
  unsigned count = 12;
  if (range) std::istringstream(range) >> first >> count;
  std::vector<unsigned> seeds(count);
  std::iota(seeds.begin(), seeds.end(), first);
  // A 5-axis deposit whose wobbling tool makes many corners of nearly parallel planes, which doubles place poorly:
  // the two modes' trees of its solid measured differently until those corners were measured exactly.
  if (!range) seeds.push_back(kPoorlyPlacedCorners);
  return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seed, RandomProgram, testing::ValuesIn(Seeds()), testing::PrintToStringParamName());

}  // namespace
}  // namespace zyl::test
