#pragma once

#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>

class ZylQevBSPObjectFactory;
class ZylQevScenario;

/// Finds the heights at which a scenario works most: it lays a plane through every tool position, perpendicular to the
/// trajectory's first axis, and counts the equal ones. Powder-bed trajectories have no axis and count for nothing.
class ZYL_API ZylQevCountAllSamePlanesOpe {
 public:
  /// Both are borrowed. The factory, which may be null, serves the first run only.
  ZylQevCountAllSamePlanesOpe(ZylQevScenario* iScenario, ZylQevBSPObjectFactory* iFactory)
      : m_Scenario(iScenario), m_Factory(iFactory) {}

  /// Has no effect.
  void SetCountingOption(int /*iOption*/) {}

  /// Adds to the result. Answers `kCheckFailed` when the scenario has no tool or no trajectory.
  ZylQevErrorTypes Run();

  /// The planes, borrowed from the operator, by decreasing count and then in order of first appearance.
  std::vector<std::pair<ZylQevBSPPlane*, int>> GetResult() const;

 private:
  ZylQevScenario* m_Scenario;
  ZylQevBSPObjectFactory* m_Factory;
  std::vector<std::pair<zyl::Ref<ZylQevBSPPlane>, int>> m_Result;
};
