/*
 * The planar counterpart of the point in space, with the same split between positions and
 * displacements.
 */
#pragma once

#include <cmath>

#include <zyl/platform/math/ZylMathVector2D.h>

/// A position in a plane.
struct ZylMathPoint2D {
  double x = 0;
  double y = 0;

  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
  double DistanceTo(const ZylMathPoint2D& iOther) const { return (*this - iOther).Norm(); }

  ZylMathVector2D operator-(const ZylMathPoint2D& iOther) const { return {x - iOther.x, y - iOther.y}; }
  ZylMathPoint2D operator+(const ZylMathVector2D& iShift) const { return {x + iShift.x, y + iShift.y}; }
  ZylMathPoint2D operator-(const ZylMathVector2D& iShift) const { return {x - iShift.x, y - iShift.y}; }
  // Compares coordinates exactly, with no tolerance: 0 equals -0, and a point with a NaN is not
  // even equal to itself.
  bool operator==(const ZylMathPoint2D&) const = default;
};
