// The benchmark's jobs, against the volumes that a mesh-boolean library found for them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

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

/// Makes `oSimulation` a simulation of the job `name` in dispatcher mode, initialised and ready to move.
void StartInDispatcherMode(const std::string& name, std::optional<Simulation>& oSimulation) {
  {
    const ScopedVariable variable("QEV_ENABLE_DISPATCHER");
    oSimulation.emplace();
  }
  const Job job = ReadJob(kFolder + name + ".job");
  oSimulation->scenario = job.scenario;
  oSimulation->init = job.initializer;
  oSimulation->settings = job.settings;
  oSimulation->Initialize();
}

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

/// With threads to spare, the moves of a call are swept ahead of their turn, their pieces built on several threads.
/// Everything that a move's sweep takes of the moves before it (floors, the previous sweep, the planes in the factory)
/// is still taken in their order, so the stock, its mesh and every line that the call writes are those of the moves
/// swept one after the other on one thread. Only the lines that tell times are left out.
TEST_P(JobsInDispatcherMode, AreTheSameSweptAheadOnSeveralThreadsAsOnOne) {
  struct Outcome {
    double volume = 0;
    std::vector<double> coordinates;
    std::vector<int> indices;
    std::string lines;
  };
  const auto simulate = [&](std::size_t nbThreads) {
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, nbThreads);
    std::optional<Simulation> simulation;
    StartInDispatcherMode(GetParam(), simulation);
    EXPECT_EQ(simulation->MoveTo(), kSuccess);
    Outcome outcome;
    outcome.volume = simulation->Volume();
    simulation->Export()->GetArrays(outcome.coordinates, outcome.indices);
    std::istringstream text(simulation->console.Text());
    for (std::string line; std::getline(text, line);) {
      if (line.find(" time") == std::string::npos) outcome.lines += line + '\n';
    }
    return outcome;
  };
  const Outcome oneThread = simulate(1);
  const Outcome threads = simulate(8);
  EXPECT_EQ(threads.volume, oneThread.volume);
  EXPECT_EQ(threads.coordinates, oneThread.coordinates);
  EXPECT_EQ(threads.indices, oneThread.indices);
  EXPECT_EQ(threads.lines, oneThread.lines);
  EXPECT_THAT(threads.lines, testing::HasSubstr("Current Move : "));
}

/// The threads of the process, as the system counts them.
int NbThreadsOfProcess() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(line.find(':') + 1));
  }
  return 0;
}

/// The most threads that the process had at once beyond those it had when this began, while it lives.
class NewThreads {
 public:
  NewThreads() : m_Before(NbThreadsOfProcess() + 1), m_Watch([this] { Watch(); }) {}
  ~NewThreads() { Stop(); }
  int Stop() {
    if (m_Watch.joinable()) {
      m_Done = true;
      m_Watch.join();
    }
    return m_Most - m_Before;
  }

 private:
  void Watch() {
    while (!m_Done) {
      m_Most = std::max(m_Most, NbThreadsOfProcess());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  const int m_Before;
  int m_Most = 0;
  std::atomic<bool> m_Done{false};
  std::thread m_Watch;
};

/// A host that limits the threads, with a `tbb::global_control` or with the arena that it calls from, gets no thread
/// beside its own: the batches that a merge beside the sweeping would take are merged on the calling thread, within
/// its arena, to the same stock.
TEST_P(JobsInDispatcherMode, KeepWithinTheThreadsThatTheHostAllows) {
  const auto simulate = [&](const auto& limited) {
    std::optional<Simulation> simulation;
    StartInDispatcherMode(GetParam(), simulation);
    int nbNew = 0;
    limited([&] {
      NewThreads watch;
      EXPECT_EQ(simulation->MoveTo(), kSuccess);
      nbNew = watch.Stop();
    });
    std::vector<double> coordinates;
    std::vector<int> indices;
    simulation->Export()->GetArrays(coordinates, indices);
    return std::tuple(nbNew, coordinates, indices);
  };
  const auto free = simulate([](const auto& run) { run(); });
  const auto oneThread = simulate([](const auto& run) {
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, 1);
    run();
  });
  const auto oneSlot = simulate([](const auto& run) { tbb::task_arena(1).execute(run); });
  for (const auto& [nbNew, coordinates, indices] : {oneThread, oneSlot}) {
    EXPECT_EQ(nbNew, 0);
    EXPECT_EQ(coordinates, std::get<1>(free));
    EXPECT_EQ(indices, std::get<2>(free));
  }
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
