/*
 * Supplies the arithmetic of displacements in a plane, where the cross product is a single signed
 * number instead of a vector.
 */
#pragma once

#include <cmath>

/// A direction or displacement in a plane.
struct ZylMathVector2D {
  double x = 0;
  double y = 0;

  double SquareNorm() const { return x * x + y * y; }
  double Norm() const { return std::sqrt(SquareNorm()); }

  ZylMathVector2D operator-() const { return {-x, -y}; }
  ZylMathVector2D operator+(const ZylMathVector2D& iOther) const { return {x + iOther.x, y + iOther.y}; }
  ZylMathVector2D operator-(const ZylMathVector2D& iOther) const { return {x - iOther.x, y - iOther.y}; }
  ZylMathVector2D operator*(double iFactor) const { return {x * iFactor, y * iFactor}; }
  // The divisor is not tested: with the usual IEEE doubles, dividing (1, 0) by zero gives an
  // infinity and a NaN.
  ZylMathVector2D operator/(double iDivisor) const { return {x / iDivisor, y / iDivisor}; }
  bool operator==(const ZylMathVector2D&) const = default;
};

// Zero for perpendicular vectors, as (1, 2) and (-2, 1) give -2 + 2, and negative once the angle
// exceeds a right angle.
inline double Dot(const ZylMathVector2D& iA, const ZylMathVector2D& iB) { return iA.x * iB.x + iA.y * iB.y; }

/// Positive when `iB` lies counter-clockwise of `iA`.
inline double Cross(const ZylMathVector2D& iA, const ZylMathVector2D& iB) { return iA.x * iB.y - iA.y * iB.x; }
