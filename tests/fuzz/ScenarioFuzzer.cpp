// The input is a scenario record without the file's header, so that no checksum shields the readers from mutations.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/platform/system/ZylHuxOutput.h>
#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/scenario/ZylQevTrajectoryUtilities.h>

using namespace zyl;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

/// No exception may leave the reader: a record that ends too soon is answered like any other damage.
bool Read(ZylQevScenario& scenario, ZylMathStream& stream) { return scenario.UnStream(stream) == 0; }

/// Asks what a host or a stock would ask of a scenario that it has just read.
void Query(ZylQevScenario& scenario) {
  ZylMathBox box;
  scenario.GetGlobalBoxWithSweeps(box);
  ZylQevScenario::QevScenarioProperties properties;
  std::vector<ZylUnicodeString> messages;
  scenario.GetScenarioProperties(properties, messages);

  for (const bool reverse : {false, true}) {
    ZylRawCollPV parts, tools, machineParts, heads;
    const auto end = static_cast<unsigned>(scenario.GetNbCuttingPoints());
    (void)scenario.GenerateTrajectoriesFrom(0, end, parts, tools, machineParts, heads, 0, reverse);
    ZylQevTrajectoryUtilities::ReleaseThoseTrajectories(parts, 1, -1);
    ZylQevTrajectoryUtilities::ReleaseThoseTrajectories(machineParts, 1, -1);
  }

  ZylQevScenario::PowderbedAdditiveTrajectoryIterator* created = nullptr;
  scenario.GetPowderbedAdditiveTrajectoryIterator(created);
  const std::unique_ptr<ZylQevScenario::PowderbedAdditiveTrajectoryIterator> layers(created);
  for (layers->Begin(); !layers->End(); ++*layers) Check(!(**layers).trajectories.empty());
}

void WriteAndReadAgain(const ZylQevScenario& scenario) {
  ZylMathStream stream;
  const ZylQevErrorTypes written = scenario.Stream(stream);
  // An old file may leave a trajectory whose numbers are not all finite, which no file of today's version holds.
  if (written == kMissingMachinePart || written == kNotSupported) return;
  Check(written == kSuccess);
  const Ref<ZylQevScenario> copy = Adopt(ZylCreateQevScenario());
  Check(Read(*copy, stream) && !stream.Holds(1, 1));
  Check(copy->GetNbCuttingPoints() == scenario.GetNbCuttingPoints() && copy->GetNbTools() == scenario.GetNbTools());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZylHuxOutput::SetStream(nullptr);
  const Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  ZylMathStream stream({data, size});
  if (Read(*scenario, stream)) {
    Query(*scenario);
    WriteAndReadAgain(*scenario);
  } else {
    Check(scenario->GetChangeCount() == 0 && scenario->GetNbSolids() == 0);
  }
  return 0;
}
