// Mills a block: a flat end mill cuts a ledge around it, and a ball end finishes a wavy top.
// Usage: mill_part [OBJ FILE] [LOG FILE]

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <zyl/ZylQevworksUtilities.h>

namespace {

using zyl::Adopt;
using zyl::Ref;
using Path = std::vector<ZylMathPoint>;

constexpr double kToolLength = 30;

void Check(int code, const std::string& what) {
  if (code != 0) throw std::runtime_error(what + " failed with code " + std::to_string(code));
}

// A profile runs from the tip up the outside; x is the radius and y the height.
Ref<ZylQevAnalyticalTool> MakeEndMill(double radius, double cornerRadius) {
  Ref<ZylQevAnalyticalTool> tool = Adopt(ZylCreateQevAnalyticalTool({0, 0}));
  // Radius 8 with corner 0 gives a flat bottom to (8, 0) and no arc. Radius 3 with corner 3 skips
  // this line, which would have no length, and turns a quarter circle about (0, 3) from the tip to
  // (3, 3), where the outer wall begins.
  if (cornerRadius < radius) tool->AddLineElem({radius - cornerRadius, 0});
  if (cornerRadius > 0) tool->AddArcElem({radius - cornerRadius, cornerRadius}, ZylPIBY2);
  tool->AddLineElem({radius, kToolLength});
  tool->AddLineElem({0, kToolLength});
  return tool;
}

Path Ledge() {
  Path path;
  for (const double z : {16, 12, 8}) {
    // Steps of 4 degrees; step 90 repeats step 0 to close the loop, so the tool goes down to the
    // next level without moving sideways.
    for (int step = 0; step <= 90; ++step) {
      const double angle = Zyl2PI * step / 90;
      // The signed square root swells the ellipse towards a rectangle with round corners. At 45
      // degrees it turns 0.707 into 0.841, so x is 32.8 instead of 27.6.
      const auto round = [](double t) { return std::copysign(std::sqrt(std::abs(t)), t); };
      path.push_back({39 * round(std::cos(angle)), 29 * round(std::sin(angle)), z});
    }
  }
  return path;
}

Path Waves() {
  Path path;
  for (int row = 0; row <= 36; ++row) {
    for (int column = 0; column <= 50; ++column) {
      // Odd rows run backwards: row 0 ends at x = 37.5 and row 1 starts there, so the link between
      // them is only the 1.5 step in y.
      const double x = (row % 2 == 0 ? 1 : -1) * (1.5 * column - 37.5);
      const double y = 1.5 * row - 27;
      // The tip stays between 13 and 19, below the block's top at 20 and above the ledge's floor
      // at 8.
      path.push_back({x, y, 16 + 3 * std::sin(x / 7) * std::cos(y / 9)});
    }
  }
  return path;
}

void AddOperation(ZylQevScenario& scenario, const Ref<ZylQevAnalyticalTool>& tool, const Path& path) {
  const auto trajectory = zyl::MakeRef<ZylQevTrajectory3X>(path, /*iDuplicated=*/false);
  Check(scenario.AssociateTrajectoryWithTool(scenario.AddTrajectory(trajectory.get()), scenario.AddTool(tool.get())),
        "Adding an operation");
}

class ProgressBar : public ZylQevMoveToolSettings {
 public:
  explicit ProgressBar(int lastIndex) : m_LastIndex(lastIndex) {}

  void OnProgress(int iIndex) override {
    constexpr int kWidth = 40;
    // Needs a last index above zero and an index from 0 to that last one; outside this range the
    // lengths of the two strings below go wrong. Halfway, 20 of the 40 cells are filled.
    const int done = kWidth * iIndex / m_LastIndex;
    // Redraws only when the bar changes, however many moves there are. The initial -1 lets index 0
    // draw the empty bar.
    if (std::exchange(m_Done, done) == done) return;
    std::cout << "\rMilling [" << std::string(done, '#') << std::string(kWidth - done, '.') << ']' << std::flush;
  }

 private:
  int m_LastIndex;
  int m_Done = -1;
};

double VolumeOf(ZylJuvStock& stock) {
  ZylJuvMassProperties properties;
  Check(stock.ComputeMassProperties(properties), "Measuring");
  return properties.volume;
}

void Mill(const char* objPath) {
  const Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  AddOperation(*scenario, MakeEndMill(8, 0), Ledge());
  AddOperation(*scenario, MakeEndMill(3, 3), Waves());

  const Ref<ZylJuvStock> stock = Adopt(ZylCreateBSPStock());
  const ZylMathOBB block(ZylMathBox({-38, -28, 0}, {38, 28, 20}));
  Check(stock->InitializeStock({.scenario = scenario.get(), .box = block, .isBoxGiven = true}), "Initialising");
  const double startVolume = VolumeOf(*stock);

  ProgressBar settings(scenario->GetNbCuttingPoints() - 1);
  Check(stock->MoveTool(settings), "Milling");
  // The leading line break leaves the progress bar's line, which has none of its own.
  std::cout << "\nRemoved " << startVolume - VolumeOf(*stock) << " of " << startVolume << " mm3\n";

  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  Check(stock->ExportAsMesh({.mesh = mesh.get()}), "Exporting");
  Check(ObjFile::CreateObjFile(objPath, mesh.get()), "Writing the mesh");
  std::cout << "Wrote " << mesh->GetNbTriangles() << " triangles to " << objPath << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  // Declared outside the `try`, so the stream outlives `Mill` and whatever the library writes
  // while an exception unwinds it.
  std::ofstream log(argc > 2 ? argv[2] : "part.log");
  ZylHuxOutput::SetStream(&log);
  try {
    Mill(argc > 1 ? argv[1] : "part.obj");
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    std::cerr << '\n' << failure.what() << "; see the log\n";
    return EXIT_FAILURE;
  }
}
