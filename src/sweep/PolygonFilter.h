#pragma once

#include <cstdint>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/sweep/ToolFace.h>
#include <zyl/sweep/ZylQevBSPComputedSweepInfo.h>

#include "sweep/SweepBuilder.h"

namespace zyl {

/// Finds the lateral polygons of consecutive 2.5-axis sweeps of one tool that cannot bound their union: where one sweep
/// ends and the next starts, both hold the whole tool, so the rear of the next lies in the last and the front of the
/// last in the next.
class PolygonFilter {
 public:
  /// What becomes of such a polygon.
  enum class Treatment : std::uint8_t {
    kRemove,  ///< It leaves its polyhedron, which is then open.
    /// It stays and is marked buried, once its corners are known to lie in the other sweep: a boolean needs a closed
    /// piece, and may take the two pieces in order without drawing the face.
    kBury,
  };

  explicit PolygonFilter(Treatment treatment) : m_Treatment(treatment) {}

  Treatment GetTreatment() const { return m_Treatment; }

  /// The polyhedron, just built, loses its rear polygons and the previous one the front polygons that the tool carries
  /// on. Nothing is lost when the move starts elsewhere.
  void Apply(const SweepBuilder& sweep, const ZylQevBSPComputedSweepInfo& move, ZylQevBSPPolyhedron& polyhedron);

 private:
  /// The lateral faces of a sweep, each with its polygon if that lies at the end of the move, else with null.
  using FrontPolygons = boost::unordered_flat_map<const ToolFace*, ZylQevBSPPolygon*>;

  void Drop(ZylQevBSPPolygon* polygon, ZylQevBSPPolyhedron& owner, const ZylQevBSPPolyhedron& taker) const;

  Treatment m_Treatment;
  Ref<ZylQevBSPPolyhedron> m_Previous;
  ZylMathPoint m_PreviousEnd;
  FrontPolygons m_PreviousFaces;
};

}  // namespace zyl
