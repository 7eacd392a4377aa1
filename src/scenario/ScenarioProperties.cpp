/*
 * Summarises the trajectories, tools and solids of a scenario as a set of properties, and sends a
 * few counters to a spy. GetScenarioProperties() passes one structure through a helper for each
 * kind of item; it sets start values first, and the helpers then raise counts or flip flags. Some
 * fields get no start value here, among them MaxMoveType, HasHollowTool, SinglePartTools and
 * HasPolyhedralTool, so what the caller put in them carries through.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <zyl/diagnostics/ZylQevSpy.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>
#include <zyl/tool/ZylQevToolUtilities.h>

#include "scenario/ZylQevScenarioImpl.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

using Properties = ZylQevScenario::QevScenarioProperties;
using enum ZylJuvTrajectory::MoveType;

// Start value of the search for the smallest radius. It remains in the result when there are tools
// but none yields a radius below it.
constexpr float kNoToolRadiusYet = 1e9f;

/// `Move3Axis`, which stands for 2.5 axes too, `Move5Axis` or `Move6Axis`: each asks more of a machine than the last.
std::optional<ZylJuvTrajectory::MoveType> AxisFamily(const ZylJuvTrajectory& trajectory) {
  const ZylJuvTrajectory::MoveType type = trajectory.GetTrajectoryType();
  if (type == Move3Axis || type == Move25Axis) return Move3Axis;
  if (type == Move5Axis || type == Move6Axis) return type;
  return std::nullopt;
}

void DescribeTrajectories(const TrajectoryEntries& entries, Properties& properties) {
  // The move type itself is the index, so Move6Axis must remain the largest of the families.
  std::array<int, Move6Axis + 1> pointsByFamily{};
  properties.NbPoints = 0;
  for (const TrajectoryEntry& entry : entries) {
    const int nbPoints = entry.trajectory->GetNbIntervals() + 1;
    properties.NbPoints += nbPoints;
    const auto family = AxisFamily(*entry.trajectory);
    // A trajectory outside the families still counts in NbPoints, so the three ratios may add up
    // to less than 1. With 60 points on 3 axes, 30 on 5 and 10 outside, they are 0.6, 0.3 and 0.
    if (!family) continue;
    pointsByFamily[*family] += nbPoints;
    // Relies on the enumerators growing with the number of axes. Only machining trajectories raise
    // the maximum, though others do enter the ratios.
    const bool raisesMax = properties.MaxMoveType == kMoveUnset || properties.MaxMoveType < *family;
    if (raisesMax && entry.trajectory->GetManufacturingMode() == ZylJuvTrajectory::kMachining) {
      properties.MaxMoveType = *family;
    }
  }
  // At least 1, so that a scenario without points gives ratios of 0 and no division by zero.
  const auto total = static_cast<float>(std::max(properties.NbPoints, 1));
  properties.Ratio3Axis = static_cast<float>(pointsByFamily[Move3Axis]) / total;
  properties.Ratio5Axis = static_cast<float>(pointsByFamily[Move5Axis]) / total;
  properties.Ratio6Axis = static_cast<float>(pointsByFamily[Move6Axis]) / total;
}

void DescribeProfile(ZylQevAnalyticalToolImpl& tool, Properties& properties, ZylUnicodeString& message) {
  const auto record = std::make_unique<QevAnalyticalTool>();
  bool isHollow = false;
  // The flags move in one direction only, so one tool is enough to settle them for the whole
  // scenario.
  if (!tool.ConvertToGPUDataStructuresForHollowTool(*record, isHollow, {}, message)) {
    properties.AllToolsConvertible = false;
  }
  if (isHollow) properties.HasHollowTool = true;
  if (record->nbParts > 1) properties.SinglePartTools = false;
}

void DescribeTool(ZylQevTool& tool, Properties& properties, std::vector<ZylUnicodeString>& messages) {
  if (ZylQevAnalyticalToolImpl* profile = ProfileOf(tool)) {
    // Each tool with a profile adds one message, even if the conversion leaves it empty. Tools
    // without a profile add none, so positions in the list are not tool identifiers.
    DescribeProfile(*profile, properties, messages.emplace_back());
  }
  if (tool.GetKindOfTool() == ZylQevTool::kPolyhedral) properties.HasPolyhedralTool = true;

  double low = 0, high = 0, radius = 0;
  const int result = ZylQevToolUtilities(&tool).ComputeBoundingSausage(low, high, radius);
  // A tool whose bounds cannot be computed leaves the minimum as it is.
  if (result == ZylQevToolUtilities::kDone && radius < properties.MinToolRadius) {
    properties.MinToolRadius = static_cast<float>(radius);
  }
}

void DescribeSolid(const ZylQevTypes::ZylQevSolid& solid, Properties& properties) {
  using namespace ZylQevMeshUtilities;
  const ZylIPolyMesh* mesh = solid._SolidMesh.get();
  if (solid._SolidType == ZylQevTypes::QevStockType) {
    ++properties.NbStockSolids;
    // A stock is invalid when its mesh is open or has no volume. A stock without a mesh counts as
    // a stock but not as an invalid one.
    if (mesh && (!CheckIsMeshClosed(mesh, nullptr) || CheckIsMeshHasANullVolume(mesh))) {
      ++properties.NbInvalidStockSolids;
    }
  }
  if (solid._SolidType == ZylQevTypes::QevFinalPartType) ++properties.NbFinalPartSolids;
  if (solid._SolidType == ZylQevTypes::QevFixtureType) ++properties.NbFixtureSolids;
  if (mesh && !IsMeshAnAlignedBox(*mesh)) properties.AllSolidsAreBoxes = 0;
}

}  // namespace

void ZylQevScenarioImpl::GetScenarioProperties(QevScenarioProperties& ioProperties,
                                               std::vector<ZylUnicodeString>& ioMessages) const {
  ioProperties.NbTrajectories = GetNbTrajectories();
  DescribeTrajectories(m_Trajectories, ioProperties);

  ioProperties.NbTools = GetNbTools();
  ioProperties.AllToolsConvertible = true;
  // With no tools the smallest radius is reported as 0, not as the start value of the search.
  ioProperties.MinToolRadius = m_Tools.empty() ? 0 : kNoToolRadiusYet;
  for (const Ref<ZylJuvTool>& tool : m_Tools) {
    // A tool of another class counts in NbTools but does not affect the other tool properties.
    if (auto* machiningTool = dynamic_cast<ZylQevTool*>(tool.get())) {
      DescribeTool(*machiningTool, ioProperties, ioMessages);
    }
  }

  ioProperties.NbStockSolids = ioProperties.NbInvalidStockSolids = 0;
  ioProperties.NbFinalPartSolids = ioProperties.NbFixtureSolids = 0;
  ioProperties.AllSolidsAreBoxes = 1;
  for (const ZylQevTypes::ZylQevSolid& solid : m_Solids) DescribeSolid(solid, ioProperties);
}

void ZylQevScenarioImpl::DumpStatistics(ZylQevSpy* ioSpy) const {
  if (!ioSpy) return;
  const auto nb3Axis = static_cast<int>(std::ranges::count_if(
      m_Trajectories, [](const TrajectoryEntry& entry) { return AxisFamily(*entry.trajectory) == Move3Axis; }));
  ioSpy->SetCategory("Scenario_Stats");
  ioSpy->SetCounterInt("Nb_Trajectories", GetNbTrajectories(), 0);
  ioSpy->SetCounterInt("Nb_Trajectories_3X", nb3Axis, 0);
  // Everything outside the 3-axis family lands here, 6-axis trajectories included: 10 trajectories
  // with 7 in that family give 3.
  ioSpy->SetCounterInt("Nb_Trajectories_5X", GetNbTrajectories() - nb3Axis, 0);
  ioSpy->SetCounterInt("Total_Nb_Cutting_Points", GetNbCuttingPoints(), 0);
  ioSpy->SetCounterInt("Nb_Tools", GetNbTools(), 0);
}
