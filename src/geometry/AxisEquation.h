#pragma once

#include <cstddef>

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/platform/exact/ZylExpSignOfDeterminant.h>

#include "geometry/Formulas.h"

namespace zyl {

/// A plane that has a normal axis, as the exact equation slope * t + offset = 0 in that one coordinate. Floors and
/// walls are such planes, and most exact zeros lie on them.
class AxisEquation {
 public:
  explicit AxisEquation(const ZylQevBSPPlane& plane) {
    const auto axis = static_cast<std::size_t>(plane.GetNormalAxis());
    m_Slope = plane.IsCartesian() ? plane.GetCoords()[axis] : SignOfDouble(plane.GetCoords()[axis]);
    m_Offset = plane.IsCartesian() ? plane.GetCoords()[kLast] : -m_Slope * DefiningPoints(plane)[0][axis];
  }

  /// 1 when the plane faces up its axis, else -1.
  int Facing() const { return SignOfDouble(m_Slope); }

  /// The coordinate of the plane, correctly rounded.
  double Level() const { return 0 - m_Offset / m_Slope; }

  int SideOf(double coordinate) const { return ZylExpSignOfDeterminant(m_Slope, -m_Offset, 1, coordinate); }

  /// The side on which a plane with the same axis lies.
  int SideOf(const AxisEquation& other) const {
    return other.Facing() * ZylExpSignOfDeterminant(other.m_Slope, other.m_Offset, m_Slope, m_Offset);
  }

 private:
  double m_Slope;
  double m_Offset;
};

inline bool HaveSameNormalAxis(const ZylQevBSPPlane& p, const ZylQevBSPPlane& q) {
  return p.GetNormalAxis() != kNoAxis && p.GetNormalAxis() == q.GetNormalAxis();
}

}  // namespace zyl
