// WriteSeeds FOLDER: writes valid inputs, from which each fuzzer starts, into the subfolder of its name.

#include <filesystem>
#include <string>

#include <zyl/diagnostics/ObjFile.h>
#include <zyl/platform/system/ZylHuxOutput.h>

#include "support/Meshes.h"
#include "support/SampleScenarios.h"
#include "support/TemporaryFolder.h"

using namespace zyl;
using namespace zyl::test;

// Returns 2 for a wrong number of arguments, and otherwise the result of the last step, writing
// the mesh file, so that the caller can learn of a failure there.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ZylHuxOutput::SetStream(nullptr);
  const std::filesystem::path scenarios = std::filesystem::path(argv[1]) / "ScenarioFuzzer";
  const std::filesystem::path meshes = std::filesystem::path(argv[1]) / "ObjFuzzer";
  // Made with any missing parents before the first write; a folder that is already there is no
  // error.
  std::filesystem::create_directories(scenarios);
  std::filesystem::create_directories(meshes);

  const auto write = [&](const std::string& name, const Bytes& bytes) {
    WriteFile(scenarios / name, {bytes.begin(), bytes.end()});
  };
  write("empty", RecordOf(*Adopt(ZylCreateQevScenario())));
  write("all-kinds", RecordOf(*NewScenarioOfAllKinds()));
  // Each version gets a file of its own, from version-0 to version-4.
  for (const int version : {0, 1, 2, 3, 4}) write("version-" + std::to_string(version), OldScenarioRecord(version));
  return ObjFile::CreateObjFile((meshes / "shape.obj").c_str(), NewMesh(LShape(0.1)).get());
}
