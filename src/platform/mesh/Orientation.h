#pragma once

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathPoint2D.h>

namespace zyl {

/// Exact: 1 when the three points turn counter-clockwise, -1 when clockwise, 0 when they lie on a line.
int Orient(const ZylMathPoint2D& p, const ZylMathPoint2D& q, const ZylMathPoint2D& r);

/// Exact: 1 when `point` lies on the side of the triangle that its normal points to, -1 behind it, 0 in its plane.
int Orient(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c, const ZylMathPoint& point);

/// Exact: whether the two segments, ends included, have a point in common.
bool SegmentsMeet(const ZylMathPoint2D& a, const ZylMathPoint2D& b, const ZylMathPoint2D& c, const ZylMathPoint2D& d);

/// The point as seen along an axis: (y, z) along 0, (x, z) along 1, (x, y) along 2.
inline ZylMathPoint2D ViewAlong(int axis, const ZylMathPoint& point) {
  return {axis == 0 ? point.y : point.x, axis == 2 ? point.y : point.z};
}

inline ZylMathPoint2D PlanView(const ZylMathPoint& point) { return {point.x, point.y}; }

/// Exact: the turn of the triangle as seen along an axis.
inline int OrientAlong(int axis, const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c) {
  return Orient(ViewAlong(axis, a), ViewAlong(axis, b), ViewAlong(axis, c));
}

/// Exact: an axis along which the triangle shows some area, or -1 when its points lie on a line.
int FindViewAxis(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c);

}  // namespace zyl
