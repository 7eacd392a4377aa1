#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include <zyl/geometry/ZylQevBSPPlane.h>

#include "geometry/Formulas.h"

namespace zyl {

/// Covers what the bounds below leave out, far below this 1 %: the roundings of a bound's own computation, at most
/// twenty in a row, so a relative 20u = 2.3e-15; the division of a position by the computed W in place of the exact
/// one, which `kWorstRelativeErrorOfW` keeps within 2^-24 = 6e-8; and the rounding of the quotient, 1.1e-16.
inline constexpr double kSafetyFactor = 1.01;

/// |a| + |b| + |c|.
inline double SumOfMagnitudes(const PlaneEquation& equation) {
  return std::abs(equation[0]) + std::abs(equation[1]) + std::abs(equation[2]);
}

inline double LargestMagnitude(const ZylMathPoint& point) {
  return std::max(std::max(std::abs(point.x), std::abs(point.y)), std::abs(point.z));
}

/// The `ZylQevBSPPoint::GetReach` of a position whose coordinates have this error, from its largest magnitude.
inline double ReachOf(double largestMagnitude, double error) { return largestMagnitude + error / kErrorUnit; }

/// The same, from the position.
inline double ReachOf(const ZylMathPoint& position, double error) { return ReachOf(LargestMagnitude(position), error); }

/// How far Cramer's rule on the double equations of three planes can stray from the exact homogeneous coordinates.
///
/// A determinant is linear in each row and at most the product of the rows' 1-norms, so each row contributes its own
/// error times the norms of the other two. A finite weight also certifies a scale at which nothing overflows and
/// underflow is negligible.
///
/// The roundings: `Intersect` takes each 2 x 2 minor of q and r (two products and a difference), multiplies it by a
/// coefficient of p and adds three such terms, so every coordinate rounds at most five times and errs by gamma_5 times
/// its terms on absolute values, at most 5.0001 u |p| |q| |r| for W and 5.0001 u |d_p| |q| |r| for the term of X, Y or
/// Z that holds d_p (1-norms of the normals). The error of a row, its weight times `kErrorUnit`, is 1.01 (4u N + e),
/// so it brings 4u of its norm on top of its normal's error e: W, which charges all three rows, gets 12u |p| |q| |r|;
/// a term of X, Y or Z charges the two rows of its minor, 8u |d_p| |q| |r|. Of W's 12u, 5u cover its roundings and 1u
/// the rounding of x / w, which `LocateInDoubles` counts as |x / w| times the error of W over |w|.
class CramerErrors {
 public:
  /// What one plane brings to the bounds.
  struct Row {
    explicit Row(const ZylQevBSPPlane& plane)
        : normalError(plane.GetWeight() * kErrorUnit),
          norm(SumOfMagnitudes(plane.GetCoords()) + normalError),
          offsetError(plane.GetOffsetError()),
          offset(std::abs(plane.GetCoords()[kLast])) {}

    double normalError;
    double norm;
    double offsetError;
    double offset;
  };

  CramerErrors(const ZylQevBSPPlane& p, const ZylQevBSPPlane& q, const ZylQevBSPPlane& r) : m_P(p), m_Q(q), m_R(r) {}

  double OfW() const { return OfW(m_P, m_Q, m_R); }
  /// Of each of X, Y and Z.
  double OfXYZ() const { return OfXYZ(m_P, m_Q, m_R); }

  /// The same from the rows, which a caller that keeps one of them need not copy.
  static double OfW(const Row& p, const Row& q, const Row& r) {
    return p.normalError * (q.norm * r.norm) + q.normalError * (p.norm * r.norm) + r.normalError * (p.norm * q.norm);
  }
  static double OfXYZ(const Row& p, const Row& q, const Row& r) {
    return OfOffsetTerm(p, q, r) + OfOffsetTerm(q, p, r) + OfOffsetTerm(r, p, q);
  }

 private:
  /// The error of one plane's d times a minor of the other two normals.
  static double OfOffsetTerm(const Row& own, const Row& u, const Row& v) {
    return own.offsetError * (u.norm * v.norm) + own.offset * (u.normalError * v.norm + v.normalError * u.norm);
  }

  Row m_P;
  Row m_Q;
  Row m_R;
};

/// Where three planes meet, and a bound on the error of each coordinate.
struct Location {
  int signOfW;  ///< 0 when the planes do not meet.
  ZylMathPoint position;
  double error;
};

/// When doubles know W less well than this, the planes are so nearly dependent that the position is worth exact
/// arithmetic: it keeps every enclosure tiny and every exported vertex accurate.
inline constexpr double kWorstRelativeErrorOfW = 0x1p-24;

/// Hands `use` the W, the position, its largest magnitude and the error bound of each coordinate where three planes
/// meet, and answers whether doubles could tell them. `rowOfR` is `r`'s own, which a cut that locates all its new
/// corners on one plane works out once; inlined, so that the caller takes what it needs and nothing is worked out
/// twice.
template <class Use>
[[gnu::always_inline]] inline bool LocateInDoubles(const ZylQevBSPPlane& p, const ZylQevBSPPlane& q,
                                                   const ZylQevBSPPlane& r, const CramerErrors::Row& rowOfR,
                                                   const Use& use) {
  const auto [x, y, z, w] = Intersect(p.GetCoords(), q.GetCoords(), r.GetCoords());
  const CramerErrors::Row rowOfP(p);
  const CramerErrors::Row rowOfQ(q);
  const double errorOfW = CramerErrors::OfW(rowOfP, rowOfQ, rowOfR);
  if (!(errorOfW < std::abs(w) * kWorstRelativeErrorOfW)) return false;
  const ZylMathPoint position{x / w, y / w, z / w};
  const double largest = LargestMagnitude(position);
  use(w, position, largest,
      (CramerErrors::OfXYZ(rowOfP, rowOfQ, rowOfR) + largest * errorOfW) * kSafetyFactor / std::abs(w));
  return true;
}

/// Nothing when that takes more than doubles.
inline std::optional<Location> LocateInDoubles(const ZylQevBSPPlane& p, const ZylQevBSPPlane& q,
                                               const ZylQevBSPPlane& r) {
  std::optional<Location> location;
  LocateInDoubles(p, q, r, CramerErrors::Row(r), [&](double w, const ZylMathPoint& position, double, double error) {
    location = Location{SignOfDouble(w), position, error};
  });
  return location;
}

}  // namespace zyl
