/*
 * Both tests look along the axis, so that the line becomes the point m_Place in a plane and the
 * triangle a flat one. LandWithTolerance weighs the corners by floating-point areas to find a
 * landing point, and leaves triangles seen edge-on to LandOnEdges. HitsExactly uses only
 * orientation signs and gives no point. Towards goes into that plane and AtDepth comes back from
 * it.
 */
#include "mesh/AxisLine.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh/Orientation.h"
#include "platform/system/Messages.h"

namespace zyl {
namespace {

/// Applies to squared distances and to doubled areas.
constexpr double kTolerance = 1e-4;

}  // namespace

AxisLine::Landing AxisLine::LandWithTolerance(const TrianglePoints& triangle) const {
  // A squared distance of 1e-4 means 0.01: a line this close to a corner lands on the corner
  // itself, even if it passes just outside the triangle.
  for (const ZylMathPoint& vertex : triangle) {
    if (Towards(vertex).SquareNorm() <= kTolerance) return {true, vertex};
  }
  const ZylMathPoint2D origin = ViewAlong(m_Axis, triangle[0]);
  const double area = Cross(ViewAlong(m_Axis, triangle[1]) - origin, ViewAlong(m_Axis, triangle[2]) - origin);
  if (std::abs(area) <= kTolerance) return LandOnEdges(triangle);

  bool isInside = true;
  double weightedDepth = 0;
  for (int k = 0; k < 3; ++k) {
    // Twice the signed area of the triangle between the line and the edge opposite corner k. Seen
    // as (0, 0), (4, 0), (0, 4) with the line at (1, 1), the weights are 8, 4 and 4, which add up
    // to the area of 16, so dividing by it gives the interpolated depth.
    const double weight = Cross(Towards(triangle[NextCorner(k)]), Towards(triangle[PreviousCorner(k)]));
    // The weights take the sign of the area, so they are flipped for a triangle that turns
    // clockwise.
    isInside &= (area > 0 ? weight : -weight) >= -kTolerance;
    weightedDepth += weight * triangle[k][m_Axis];
  }
  return {isInside, AtDepth(weightedDepth / area)};
}

bool AxisLine::HitsExactly(const TrianglePoints& triangle) const {
  const int facing = OrientAlong(m_Axis, triangle[0], triangle[1], triangle[2]);
  if (facing == 0) PrintInfo("ABSOLUTE NUL AREA OR EXACTTLY VERTICAL TRIANGLE   !!!");
  for (int k = 0; k < 3; ++k) {
    const ZylMathPoint2D from = ViewAlong(m_Axis, triangle[k]);
    const ZylMathPoint2D to = ViewAlong(m_Axis, triangle[NextCorner(k)]);
    if (facing != 0) {
      // A point exactly on an edge gives 0, not -facing, and so still counts as a hit.
      if (Orient(m_Place, from, to) == -facing) return false;
    } else if (m_Place != from && m_Place != to && SegmentsMeet(m_Place, m_Place, from, to)) {
      PrintInfo("VERTICAL TRIANGLE : Found an intersection on edge");
      return true;
    }
  }
  return facing != 0;
}

ZylMathVector2D AxisLine::Towards(const ZylMathPoint& point) const { return ViewAlong(m_Axis, point) - m_Place; }

ZylMathPoint AxisLine::AtDepth(double depth) const {
  if (m_Axis == 0) return {depth, m_Place.x, m_Place.y};
  return m_Axis == 1 ? ZylMathPoint{m_Place.x, depth, m_Place.y} : ZylMathPoint{m_Place.x, m_Place.y, depth};
}

/// Lands on the first edge that passes within the tolerance.
AxisLine::Landing AxisLine::LandOnEdges(const TrianglePoints& triangle) const {
  for (int k = 0; k < 3; ++k) {
    const ZylMathPoint& from = triangle[k];
    const ZylMathPoint& to = triangle[NextCorner(k)];
    const ZylMathVector2D edge = ViewAlong(m_Axis, to) - ViewAlong(m_Axis, from);
    // An edge parallel to the line shrinks to a point in this view, and its zero length would be
    // divided by below.
    if (edge.SquareNorm() == 0) continue;
    const double along = std::clamp(-Dot(Towards(from), edge) / edge.SquareNorm(), 0.0, 1.0);
    if ((Towards(from) + edge * along).SquareNorm() <= kTolerance) {
      return {true, AtDepth(std::lerp(from[m_Axis], to[m_Axis], along))};
    }
  }
  return {false, AtDepth(triangle[0][m_Axis])};
}

}  // namespace zyl
