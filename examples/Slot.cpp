/*
 * Mills one straight slot through a block and prints the volume and triangle count of what is
 * left; a checked call that answers non-zero ends the program with exit code 1 before anything is
 * printed.
 */
#include <iostream>

#include <zyl/ZylQevworksUtilities.h>

int main() {
  ZylHuxOutput::SetStream(nullptr);  // Silence the library's console.

  const auto tool = zyl::Adopt(ZylCreateQevAnalyticalTool({0, 0}));  // A flat end mill: (radius, height).
  // The profile runs from the axis out to radius 5, up to height 30 and back to the axis, which
  // closes the solid.
  tool->AddLineElem({5, 0});
  tool->AddLineElem({5, 30});
  tool->AddLineElem({0, 30});
  // Starts and ends 10 beyond the block's 0 to 60 in x, more than the radius of 5, so the tool is
  // clear of the stock at both ends.
  const auto path = zyl::MakeRef<ZylQevTrajectory3X>(std::vector<ZylMathPoint>{{-10, 20, 15}, {70, 20, 15}}, false);

  const auto scenario = zyl::Adopt(ZylCreateQevScenario());
  if (scenario->AssociateTrajectoryWithTool(scenario->AddTrajectory(path.get()), scenario->AddTool(tool.get())))
    return 1;

  const auto stock = zyl::Adopt(ZylCreateBSPStock());
  const ZylMathOBB block(ZylMathBox({0, 0, 0}, {60, 40, 20}));
  if (stock->InitializeStock({.scenario = scenario.get(), .box = block, .isBoxGiven = true})) return 1;

  ZylQevMoveToolSettings toTheEnd;
  if (stock->MoveTool(toTheEnd)) return 1;

  ZylJuvMassProperties properties;
  const auto mesh = ZylPolyMeshImpl::New();
  // The mesh is exported only once the mass properties have succeeded.
  if (stock->ComputeMassProperties(properties) || stock->ExportAsMesh({.mesh = mesh.get()})) return 1;
  std::cout << properties.volume << " mm3 in " << mesh->GetNbTriangles() << " triangles\n";
}
