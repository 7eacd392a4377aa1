#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/sweep/ToolFace.h>
#include <zyl/sweep/ZylQevBSPComputedSweepInfo.h>

#include "sweep/SweepBuilder.h"

namespace zyl {

/// Removes from consecutive 2.5-axis sweeps of one tool the lateral polygons that cannot bound their union: where one
/// sweep ends and the next starts, both hold the whole tool.
class PolygonFilter {
 public:
  /// The polyhedron, just built, loses its rear polygons and the previous one the front polygons that the tool carries
  /// on. Nothing is lost when the move starts elsewhere.
  void Apply(const SweepBuilder& sweep, const ZylQevBSPComputedSweepInfo& move, ZylQevBSPPolyhedron& polyhedron);

 private:
  /// The lateral faces of a sweep, each with its polygon if that lies at the end of the move, else with null.
  using FrontPolygons = boost::unordered_flat_map<const ToolFace*, ZylQevBSPPolygon*>;

  Ref<ZylQevBSPPolyhedron> m_Previous;
  ZylMathPoint m_PreviousEnd;
  FrontPolygons m_PreviousFaces;
};

}  // namespace zyl
