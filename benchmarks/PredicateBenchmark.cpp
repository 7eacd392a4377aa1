// Times the side-of-plane predicate against the same dot product in plain doubles, and prints the ratios.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

using namespace zyl;
using ZylQevBSPPredicates::IsPointInFrontOfPlane;

namespace {

constexpr std::size_t kNbQuestions = 256;

/// Three planes that define a point, then the plane that it is tested against.
using FourEquations = std::array<PlaneEquation, 4>;

struct Question {
  Ref<ZylQevBSPPlane> plane;
  Ref<ZylQevBSPPoint> point;
};

/// Coefficients of either sign, short enough for the sum of two to be exact.
FourEquations DrawGeneral(std::mt19937_64& random) {
  // Each coefficient is a multiple of 2^-51 within [-1, 1]. The sum of two is at most 2^52 such
  // units, below the 2^53 up to which a double holds every integer.
  constexpr int kBits = 51;
  std::uniform_int_distribution<std::int64_t> mantissa(-(1LL << kBits), 1LL << kBits);
  FourEquations equations;
  for (PlaneEquation& equation : equations) {
    for (double& coefficient : equation) coefficient = std::ldexp(static_cast<double>(mantissa(random)), -kBits);
  }
  return equations;
}

/// A vertex of a floor against another object for that floor.
FourEquations DrawCoplanar(std::mt19937_64& random) {
  FourEquations equations = DrawGeneral(random);
  // Merely borrows a random number. With 0.25, plane 2 is z - 0.25 = 0 and plane 3 is its
  // negation, so the point that plane 2 helps to define lies on plane 3 as well.
  const double height = equations[2][3];
  equations[2] = {0, 0, 1, -height};
  equations[3] = {0, 0, -1, height};
  return equations;
}

/// Four oblique planes through one point.
FourEquations DrawConcurrent(std::mt19937_64& random) {
  FourEquations equations = DrawGeneral(random);
  // Where planes 0 and 1 are both zero, so is their sum. This needs the exact addition that
  // `DrawGeneral` provides; a rounded coefficient could move the plane off the point.
  for (std::size_t i = 0; i < equations[3].size(); ++i) equations[3][i] = equations[0][i] + equations[1][i];
  return equations;
}

/// The same, with coefficients so far apart that only big integers hold them.
FourEquations DrawWideConcurrent(std::mt19937_64& random) {
  constexpr double kSmall = 1e-9;
  FourEquations equations = DrawConcurrent(random);
  // Rounding here does no harm, since plane 2 has no part in the sum that makes plane 3 and the
  // point still lies on it.
  equations[2][0] *= kSmall;
  return equations;
}

std::vector<Question> MakeQuestions(FourEquations (*draw)(std::mt19937_64&)) {
  // The fixed seed gives `Plain` and `Side/Filtered` the same questions, so their ratio compares
  // the predicates alone.
  std::mt19937_64 random(1);
  std::vector<Question> questions;
  while (questions.size() < kNbQuestions) {
    std::vector<Ref<ZylQevBSPPlane>> planes;
    for (const PlaneEquation& equation : draw(random)) {
      planes.push_back(Adopt(ZylQevBSPPlaneNS::CreateCartesianPlane(equation)));
    }
    bool ok = false;
    const auto point = Adopt(ZylQevBSPPointNS::CreatePoint(planes[0].get(), planes[1].get(), planes[2].get(), ok));
    // Planes that do not meet in a usable point are drawn again, so the list ends up with exactly
    // `kNbQuestions` entries.
    if (ok) questions.push_back({planes[3], point});
  }
  return questions;
}

void AskAll(benchmark::State& state, const std::vector<Question>& questions, const auto& ask) {
  // Counts one iteration per question, so the reported time is for a single answer. This holds
  // only while the list has `kNbQuestions` entries.
  while (state.KeepRunningBatch(kNbQuestions)) {
    for (const auto& [plane, point] : questions) benchmark::DoNotOptimize(ask(*plane, *point));
  }
}

void Plain(benchmark::State& state) {
  AskAll(state, MakeQuestions(DrawGeneral),
         [](const auto& plane, const auto& point) { return plane.Evaluate(point.GetApproximatedPoint()) > 0; });
}

void Side(benchmark::State& state, FourEquations (*draw)(std::mt19937_64&), bool isZero) {
  const std::vector<Question> questions = MakeQuestions(draw);
  for (const auto& [plane, point] : questions) {
    // Checks every answer before timing starts, so that a wrong predicate yields an error instead
    // of a figure. The zero sets must lie on the plane throughout, the filtered set nowhere.
    if ((IsPointInFrontOfPlane(*plane, *point) == kOnPlane) != isZero) return state.SkipWithError("wrong side");
  }
  AskAll(state, questions, [](const auto& plane, const auto& point) { return IsPointInFrontOfPlane(plane, point); });
}

BENCHMARK(Plain);
// The function and the capture name form "Side/Filtered", the key that `RatioReporter::Finalize`
// looks up; rename both together.
BENCHMARK_CAPTURE(Side, Filtered, DrawGeneral, false);
BENCHMARK_CAPTURE(Side, ZeroCoplanar, DrawCoplanar, true);
BENCHMARK_CAPTURE(Side, ZeroConcurrent, DrawConcurrent, true);
BENCHMARK_CAPTURE(Side, ZeroWideConcurrent, DrawWideConcurrent, true);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // A later run of the same name replaces the earlier time.
    for (const Run& run : runs) m_Times[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }

  // Called after the last run, when the times are in. The zero cases are compared with the
  // filtered predicate, not with the plain product.
  void Finalize() override {
    PrintRatio("Side/Filtered", "Plain");
    for (const char* zero : {"Side/ZeroCoplanar", "Side/ZeroConcurrent", "Side/ZeroWideConcurrent"}) {
      PrintRatio(zero, "Side/Filtered");
    }
  }

 private:
  void PrintRatio(const char* name, const char* reference) {
    // A benchmark filter on the command line can leave either run out. Without this test
    // `operator[]` would insert a time of zero and the ratio would be meaningless.
    if (!m_Times.contains(name) || !m_Times.contains(reference)) return;
    std::printf("%s takes %.1f times as long as %s\n", name, m_Times[name] / m_Times[reference], reference);
  }

  std::map<std::string, double> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}
