// The benchmark's jobs, against the volumes that a mesh-boolean library found for them.

#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "../../benchmarks/Job.h"
#include "support/Console.h"
#include "support/Simulation.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

const std::string kFolder = ZYL_JOBS_DIR "/";

class Jobs : public testing::TestWithParam<std::string> {};

TEST_P(Jobs, EndWithTheReferenceVolumeInAClosedMesh) {
  const std::string volumes = ReadFile(kFolder + "volumes.json");
  const auto reference = [&](const std::string& key) {
    return std::stod(volumes.substr(volumes.find(key, volumes.find('"' + GetParam() + '"')) + key.size()));
  };
  const double expected = reference(R"("volume":)");
  const double change = std::abs(expected - reference(R"("start_volume":)"));

  const Job job = ReadJob(kFolder + GetParam() + ".job");
  Simulation simulation{.scenario = job.scenario, .init = job.initializer, .settings = job.settings};
  simulation.Run();
  EXPECT_NEAR(simulation.Volume(), expected, 1e-5 * change);
}

INSTANTIATE_TEST_SUITE_P(Stock, Jobs,
                         testing::Values("pocket", "aligned", "trochoid", "five_axis", "deposit", "mesh_stock"),
                         [](const auto& test) { return test.param; });

/// Dispatcher mode merges a call of thousands of pieces in batches, smaller at its start and at its end, and comes to
/// the solid that the moves make one by one.
class JobsInDispatcherMode : public testing::TestWithParam<std::string> {};

TEST_P(JobsInDispatcherMode, EndWithTheVolumeOfTheMovesOneByOne) {
  const auto simulate = [&](Simulation& simulation) {
    const Job job = ReadJob(kFolder + GetParam() + ".job");
    simulation.scenario = job.scenario;
    simulation.init = job.initializer;
    simulation.settings = job.settings;
    simulation.Run();
  };
  Simulation oneByOne;
  simulate(oneByOne);
  std::optional<Simulation> atOnce;
  {
    const ScopedVariable variable("QEV_ENABLE_DISPATCHER");
    atOnce.emplace();
  }
  simulate(*atOnce);
  EXPECT_NEAR(atOnce->Volume(), oneByOne.Volume(), 1e-9 * oneByOne.Volume());
  EXPECT_THAT(atOnce->console.Text(), testing::HasSubstr(" boolean operations all at once"));
}

INSTANTIATE_TEST_SUITE_P(Stock, JobsInDispatcherMode, testing::Values("trochoid", "five_axis"),
                         [](const auto& test) { return test.param; });

TEST(JobFile, AFaultIsNamedByFileAndLine) {
  const TemporaryFolder folder;
  for (const char* line :
       {"to 1 2 3", "line 1 x", "line 1 nan", "arc 1 2", "path grind", "stock box 0 0 0 1 1 1", "mill"}) {
    WriteFile(folder / "bad.job", std::string("# a comment\nstock box 0 0 0 9 9 9\ntool\n") + line);
    EXPECT_THAT([&] { ReadJob(folder / "bad.job"); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("bad.job:4: ")))
        << line;
  }
}

}  // namespace
}  // namespace zyl::test
