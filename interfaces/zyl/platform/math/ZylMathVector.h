/*
 * Supplies the arithmetic of vectors in space on which the points, boxes and matrix build.
 * Operators return new values, while the compound addition and the in-place normalisation assign
 * such a result back to the object.
 */
#pragma once

#include <cmath>
#include <cstddef>

/// A direction or displacement in space.
struct ZylMathVector {
  double x = 0;
  double y = 0;
  double z = 0;

  double operator[](std::size_t iAxis) const { return iAxis == 0 ? x : iAxis == 1 ? y : z; }
  double& operator[](std::size_t iAxis) { return iAxis == 0 ? x : iAxis == 1 ? y : z; }

  // The squares limit the range: components of 1e100 give about 1e200, but one of 1e155 already
  // overflows to infinity, and the norm with it.
  double SquareNorm() const { return x * x + y * y + z * z; }
  double Norm() const { return std::sqrt(SquareNorm()); }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  /// The vector divided by its length; a zero vector stays zero.
  ZylMathVector Normalized() const {
    const double norm = Norm();
    // The test avoids dividing by zero, so callers cannot count on a unit result. (3, 4, 0) has
    // the norm 5 and gives (0.6, 0.8, 0).
    return norm > 0 ? *this / norm : *this;
  }
  void Normalize() { *this = Normalized(); }

  ZylMathVector operator-() const { return {-x, -y, -z}; }
  ZylMathVector operator+(const ZylMathVector& iOther) const { return {x + iOther.x, y + iOther.y, z + iOther.z}; }
  ZylMathVector operator-(const ZylMathVector& iOther) const { return {x - iOther.x, y - iOther.y, z - iOther.z}; }
  ZylMathVector operator*(double iFactor) const { return {x * iFactor, y * iFactor, z * iFactor}; }
  ZylMathVector operator/(double iDivisor) const { return {x / iDivisor, y / iDivisor, z / iDivisor}; }
  ZylMathVector& operator+=(const ZylMathVector& iOther) { return *this = *this + iOther; }
  bool operator==(const ZylMathVector&) const = default;
};

inline ZylMathVector operator*(double iFactor, const ZylMathVector& iVector) { return iVector * iFactor; }

inline double Dot(const ZylMathVector& iA, const ZylMathVector& iB) { return iA.x * iB.x + iA.y * iB.y + iA.z * iB.z; }

inline ZylMathVector Cross(const ZylMathVector& iA, const ZylMathVector& iB) {
  // Right-handed, so the order counts: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping them
  // gives its opposite. Parallel vectors give zero, up to rounding.
  return {iA.y * iB.z - iA.z * iB.y, iA.z * iB.x - iA.x * iB.z, iA.x * iB.y - iA.y * iB.x};
}
