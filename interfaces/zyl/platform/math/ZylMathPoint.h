/*
 * Keeps positions apart from displacements. Subtracting two points gives a vector, and a point can
 * be shifted by a vector, but no operator here adds two points. Lengths and the test for
 * finiteness are left to the vector type.
 */
#pragma once

#include <cstddef>

#include <zyl/platform/math/ZylMathVector.h>
#include <zyl/platform/system/ZylRawColl.h>

/// A position in space.
struct ZylMathPoint {
  double x = 0;
  double y = 0;
  double z = 0;

  // Any index but 0 and 1 selects z, so callers must keep to 0, 1 and 2.
  double operator[](std::size_t iAxis) const { return iAxis == 0 ? x : iAxis == 1 ? y : z; }
  double& operator[](std::size_t iAxis) { return iAxis == 0 ? x : iAxis == 1 ? y : z; }

  /// The vector from the origin to the point.
  ZylMathVector AsVector() const { return {x, y, z}; }
  bool IsFinite() const { return AsVector().IsFinite(); }
  // Spares the square root, and is enough to compare distances: 9 against 16 orders like 3 against
  // 4.
  double SquareDistanceTo(const ZylMathPoint& iOther) const { return (*this - iOther).SquareNorm(); }
  double DistanceTo(const ZylMathPoint& iOther) const { return (*this - iOther).Norm(); }

  ZylMathVector operator-(const ZylMathPoint& iOther) const { return {x - iOther.x, y - iOther.y, z - iOther.z}; }
  ZylMathPoint operator+(const ZylMathVector& iShift) const { return {x + iShift.x, y + iShift.y, z + iShift.z}; }
  ZylMathPoint operator-(const ZylMathVector& iShift) const { return {x - iShift.x, y - iShift.y, z - iShift.z}; }
  ZylMathPoint& operator+=(const ZylMathVector& iShift) { return *this = *this + iShift; }
  bool operator==(const ZylMathPoint&) const = default;
};

inline ZylMathPoint Midpoint(const ZylMathPoint& iA, const ZylMathPoint& iB) {
  return {(iA.x + iB.x) / 2, (iA.y + iB.y) / 2, (iA.z + iB.z) / 2};
}

using ZylListValZylMathPoint = ZylRawColl<ZylMathPoint>;
