#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/ZylQevworksUtilities.h>

#include "support/Console.h"
#include "support/Meshes.h"

namespace zyl::test {

using Points = std::vector<ZylMathPoint>;
using Tool = Ref<ZylQevAnalyticalTool>;

/// What a stock adds to the radius of every tool.
inline constexpr double kToolOffset = 0.0002;

/// The section of a faceted tool.
inline double PolygonArea(double radius, int nbMeridians = 16) {
  return nbMeridians / 2.0 * std::pow(radius + kToolOffset, 2) * std::sin(Zyl2PI / nbMeridians);
}

/// The plan area swept by such a section that moves along x, where it is as wide as the tool.
inline double SlotArea(double radius, double length, int nbMeridians = 16) {
  return PolygonArea(radius, nbMeridians) + 2 * (radius + kToolOffset) * length;
}

/// Lines from the tip on the axis through the points.
inline Tool ToolOfLines(const std::vector<ZylMathPoint2D>& points) {
  Tool tool = Adopt(ZylCreateQevAnalyticalTool({0, 0}));
  for (const ZylMathPoint2D& point : points) tool->AddLineElem(point);
  return tool;
}

inline Tool FlatTool(double radius, double height = 30) {
  return ToolOfLines({{radius, 0}, {radius, height}, {0, height}});
}

/// A bull-nose tool, or a ball end when the corner is as large as the radius.
inline Tool RoundedTool(double radius, double corner, double height = 30) {
  Tool tool =
      ToolOfLines(corner < radius ? std::vector<ZylMathPoint2D>{{radius - corner, 0}} : std::vector<ZylMathPoint2D>{});
  tool->AddArcElem({radius - corner, corner}, ZylPIBY2);
  tool->AddLineElem({radius, height});
  tool->AddLineElem({0, height});
  return tool;
}

template <class Trajectory = ZylQevTrajectory3X>
Ref<Trajectory> Path(const Points& points, const ZylMathVector& axis = {0, 0, 1}, bool isDuplicated = false) {
  Ref<Trajectory> path = MakeRef<Trajectory>(points, isDuplicated);
  path->SetInitialAxis(axis);
  return path;
}

/// A scenario and a stock, driven as a host would. The block is 100 x 100 x 20 with its top at z = 20.
struct Simulation {
  static constexpr double kBlockVolume = 200000;

  CapturedConsole console{};
  Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  Ref<ZylJuvStock> stock = Adopt(ZylCreateBSPStock());
  ZylJuvStockInitializer init{
      .scenario = scenario.get(), .box = ZylMathOBB(ZylMathBox({-50, -50, 0}, {50, 50, 20})), .isBoxGiven = true};
  ZylQevMoveToolSettings settings{};

  /// Answers the tool's identifier, for `AddWithTool`.
  int Add(const Ref<ZylJuvTool>& tool, const Ref<ZylJuvTrajectory>& path) {
    return AddWithTool(scenario->AddTool(tool.get()), path);
  }
  int AddWithTool(int toolID, const Ref<ZylJuvTrajectory>& path) {
    EXPECT_EQ(scenario->AssociateTrajectoryWithTool(scenario->AddTrajectory(path.get()), toolID), kSuccess);
    return toolID;
  }

  /// Takes a mesh in place of the block.
  void StartFrom(const IndexedMesh& shape) {
    init.isBoxGiven = false;
    init.stockSolidID = scenario->AddNewSolid({._SolidMesh = NewMesh(shape), ._SolidType = ZylQevTypes::QevStockType},
                                              /*iCheckStockSolid=*/false);
  }

  void Initialize() { ASSERT_EQ(stock->InitializeStock(init), kSuccess) << console.Text(); }

  ZylQevErrorTypes MoveTo(int target = std::numeric_limits<int>::max()) {
    settings.targetIndex = target;
    return stock->MoveTool(settings);
  }

  double Volume() {
    ZylJuvMassProperties properties;
    EXPECT_EQ(stock->ComputeMassProperties(properties), kSuccess);
    return properties.volume;
  }
  double Removed() { return kBlockVolume - Volume(); }

  /// Also checks that the mesh is closed and has the stock's volume.
  Ref<ZylIPolyMesh> Export() {
    Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
    EXPECT_EQ(stock->ExportAsMesh({.mesh = mesh.get()}), kSuccess);
    EXPECT_EQ(CountOpenEdges(*mesh), 0);
    EXPECT_NEAR(MeshVolume(*mesh), Volume(), 1e-4);
    return mesh;
  }

  /// Runs everything, expects no trouble, and answers the volume removed from the block.
  double Run() {
    Initialize();
    EXPECT_EQ(MoveTo(), kSuccess);
    Export();
    EXPECT_EQ(console.ErrorLines(), "");
    return Removed();
  }
};

/// Planes are snapped to a grid of 1e-6, which moves the faces of the block too.
inline constexpr double kVolumeTolerance = 0.02;

}  // namespace zyl::test
