#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include <zyl/sweep/ZylQevBSPSweepGeneratorCylinder25X.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorFromProfile.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorTruncateCones25X.h>

#include "platform/system/Environment.h"
#include "sweep/SweepPath.h"
#include "sweep/ToolOutline.h"

using namespace zyl;

namespace {

/// Planes snap to a grid this fine, wherever the factory's 2^31 steps can span the stock's box with it.
constexpr double kGriddingTolerance = 1e-6;
/// As many steps as a wider box is divided into, a little fewer than the factory can count.
constexpr double kMostGridSteps = 2e9;

/// The type of a tool tells only how its profile begins, so the rings are counted too.
bool SuitsCylinderGenerator(ZylQevAnalyticalTool& tool, ZylJuvTrajectory::MoveType type) {
  const bool isLevel = type == ZylJuvTrajectory::Move25Axis;
  switch (tool.GetToolType()) {
    case ZylQevAnalyticalTool::kCylindrical:
      return (isLevel || type == ZylJuvTrajectory::kMoveVertical) && HasThreeRings(tool);
    case ZylQevAnalyticalTool::kTruncatedCone:
      return isLevel && HasThreeRings(tool);
    default:
      return false;
  }
}

}  // namespace

ZylQevBSPSweepGeneratorManager::ZylQevBSPSweepGeneratorManager(ZylQevBSPObjectFactory* iFactory)
    : m_Factory(iFactory), m_Memory(iFactory), m_FiltersPolygons(IsEnvSet("ENABLE_SWEEP_POLYGON_FILTERING")) {}

ZylQevBSPSweepGeneratorManager::~ZylQevBSPSweepGeneratorManager() = default;

ZylQevBSPSweepGenerator* ZylQevBSPSweepGeneratorManager::CreateInstanceOfSweeper(ZylQevAnalyticalTool* iTool,
                                                                                 ZylJuvTrajectory* iTrajectory) {
  if (!iTool || !iTrajectory) return nullptr;
  const MoveType type = iTrajectory->GetTrajectoryType();
  const SweepPath path(iTrajectory);
  const ZylMathVector axis = path.FixedAxis().value_or(ZylMathVector{});
  if (type == ZylJuvTrajectory::Move6Axis || (path.FixedAxis() && !std::isnormal(axis.SquareNorm()))) return nullptr;

  ZylQevBSPSweepGenerator*& generator = m_Cache[{iTool, type, {axis.x, axis.y, axis.z}}];
  if (!generator) {
    try {
      generator = m_Generators.emplace_back(ChooseGenerator(*iTool, axis, type)).get();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    generator->SetObjectFactory(m_Factory);
    generator->SetSweepMemory(&m_Memory);
    generator->SetGlobalOBB(m_GlobalBox);
    generator->EnablePolygonFiltering(m_FiltersPolygons);
  }
  generator->SetTrajectory(iTrajectory);
  return generator;
}

std::unique_ptr<ZylQevBSPSweepGenerator> ZylQevBSPSweepGeneratorManager::ChooseGenerator(ZylQevAnalyticalTool& iTool,
                                                                                         const ZylMathVector& iAxis,
                                                                                         MoveType iType) {
  if (SuitsCylinderGenerator(iTool, iType)) {
    return std::make_unique<ZylQevBSPSweepGeneratorCylinder25X>(&iTool, &iAxis, iType, this);
  }
  if (iType == ZylJuvTrajectory::Move25Axis && m_MaxNbCones > 0) {
    ZylQevErrorTypes error = kSuccess;
    auto cones =
        std::make_unique<ZylQevBSPSweepGeneratorTruncateCones25X>(&iTool, &iAxis, iType, this, &error, m_MaxNbCones);
    if (!error) return cones;
  }
  return std::make_unique<ZylQevBSPSweepGeneratorFromProfile>(&iTool, &iAxis, iType, this);
}

void ZylQevBSPSweepGeneratorManager::SetGlobalOBB(const ZylMathOBB& iBox) {
  // The factory refuses a box of more steps than it can count, and would keep a grid that serves another.
  const double tolerance = std::max(kGriddingTolerance, iBox.GetHalfExtents().Norm() / kMostGridSteps);
  if (m_Factory) std::ignore = m_Factory->SetGriddingTolerance(iBox, tolerance);
  m_GlobalBox = iBox;
  // Faces rounded to the former grid would be rounded twice, which tilts their planes about the origin.
  for (const auto& generator : m_Generators) generator->SetObjectFactory(m_Factory);
}

void ZylQevBSPSweepGeneratorManager::PreRun(ZylQevBSPSweepGenerator& ioGenerator) {
  ioGenerator.SetPreviousComputedSweepInfo(&m_PreviousSweep);
}

void ZylQevBSPSweepGeneratorManager::PostRun(ZylQevBSPSweepGenerator& iGenerator) {
  m_PreviousSweep = *iGenerator.GetComputedSweepInfo();
}
