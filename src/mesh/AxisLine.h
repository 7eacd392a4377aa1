#pragma once

#include <zyl/platform/math/ZylMathPoint2D.h>

#include "platform/mesh/IndexedMesh.h"

namespace zyl {

/// A line parallel to a coordinate axis, to be tested against triangles.
class AxisLine {
 public:
  AxisLine(int axis, const ZylMathPoint2D& place) : m_Axis(axis), m_Place(place) {}

  struct Landing {
    bool isHit;
    ZylMathPoint point;  ///< On the line, or the vertex that it snapped to. After a miss, in the triangle's plane.
  };

  Landing LandWithTolerance(const TrianglePoints& triangle) const;

  /// A triangle that is seen edge-on is hit between the ends of an edge, and is reported.
  bool HitsExactly(const TrianglePoints& triangle) const;

 private:
  ZylMathVector2D Towards(const ZylMathPoint& point) const;
  ZylMathPoint AtDepth(double depth) const;
  Landing LandOnEdges(const TrianglePoints& triangle) const;

  int m_Axis;
  ZylMathPoint2D m_Place;
};

}  // namespace zyl
