/*
 * Builds reproducible scenes of planes and points for testing the library's predicates against
 * exact arithmetic. A style sets where coordinates lie and how long normals are; the constructor
 * draws corners, then planes through them, then points where three planes meet, and each object
 * keeps a rational twin. Later draws pick from what earlier ones made, so this order matters.
 * Solve decides exactly whether three planes meet, and triples on which the library disagrees are
 * counted instead of being kept.
 */
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include <gmpxx.h>

#include "support/Primitives.h"

/// Planes and points that are full of exact and near coincidences, each with a twin in rational arithmetic.
namespace zyl::test {

using RationalVector = std::array<mpq_class, 3>;

// A finite double is a rational number, so this conversion loses nothing, not even for subnormal
// values.
inline RationalVector ToRational(const ZylMathPoint& p) { return {p.x, p.y, p.z}; }

inline RationalVector Minus(const RationalVector& a, const RationalVector& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline mpq_class Inner(const RationalVector& a, const RationalVector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline RationalVector Outer(const RationalVector& a, const RationalVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct TwinPlane {
  // Gives -1, 0 or 1 without rounding: for normal (1, 0, 0) and offset -2, a point with x = 3 is
  // on side 1 and one with x = 2 on side 0.
  int SideOf(const RationalVector& point) const { return sgn(Inner(normal, point) + offset); }

  PlaneRef plane;
  RationalVector normal;
  mpq_class offset;
};

struct TwinPoint {
  PointRef point;
  RationalVector position;
};

/// The common point by elimination, which shares nothing with the library's determinants.
inline std::optional<RationalVector> Solve(std::array<TwinPlane, 3> rows) {
  for (std::size_t k = 0; k < 3; ++k) {
    std::size_t pivot = k;
    while (pivot < 3 && rows[pivot].normal[k] == 0) ++pivot;
    // No remaining row has a coefficient in this column, so the normals are linearly dependent and
    // there is no single common point.
    if (pivot == 3) return std::nullopt;
    std::swap(rows[k], rows[pivot]);
    // Clears the column above the pivot as well as below, so that each row ends with one unknown
    // and needs no back substitution. The rows are copies, which leaves the caller's planes as
    // they were.
    for (TwinPlane& row : rows) {
      if (&row == &rows[k]) continue;
      const mpq_class factor = row.normal[k] / rows[k].normal[k];
      for (std::size_t i = 0; i < 3; ++i) row.normal[i] -= factor * rows[k].normal[i];
      row.offset -= factor * rows[k].offset;
    }
  }
  // A row reduced to 2x - 6 = 0 gives x = 6 / 2 = 3.
  const auto coordinate = [&](std::size_t k) { return mpq_class(-rows[k].offset / rows[k].normal[k]); };
  return RationalVector{coordinate(0), coordinate(1), coordinate(2)};
}

struct SceneStyle {
  const char* name;
  double origin;
  double pitch;  ///< Of the lattice of 3 x 3 x 3 sites that the corners are drawn from.
  enum { kOnSite, kOneUlpOff, kAnywhere } placement;
  double normalScale;
};

inline constexpr SceneStyle kSceneStyles[] = {
    {"integers", -1, 1, SceneStyle::kOnSite, 1},
    {"long_mantissas", 0, 0x1.23456789ap-3, SceneStyle::kOnSite, 0x1.9abcdef01p0},
    {"decimals", 100, 0.1, SceneStyle::kOnSite, 0.3},
    {"one_ulp_off", 1, 1, SceneStyle::kOneUlpOff, 1},
    {"random", -50, 30, SceneStyle::kAnywhere, 0.7},
    {"tiny", 0, 1e-200, SceneStyle::kOnSite, 1},
    {"huge", 0, 1e200, SceneStyle::kOnSite, 1},
    {"tiny_normals", 1, 1, SceneStyle::kOneUlpOff, 1e-200},
    {"huge_normals", 0, 1e-200, SceneStyle::kOneUlpOff, 1e200},
    {"subnormal", 0, 1e-320, SceneStyle::kOnSite, 1},
};

class RationalScene {
 public:
  // One generator serves all draws, in the order of the braced lists, so a style and a seed fix
  // the whole scene. Planes alternate between the two kinds, starting with one through three
  // points.
  RationalScene(const SceneStyle& style, unsigned seed) : m_Style(style), m_Random(seed) {
    while (corners.size() < 7) corners.push_back({DrawCoordinate(), DrawCoordinate(), DrawCoordinate()});
    while (planes.size() < 30) planes.push_back(planes.size() % 2 ? DrawCartesianPlane() : DrawThreePointsPlane());
    for (const ZylMathPoint& corner : corners) points.push_back({PointAt(corner), ToRational(corner)});
    while (points.size() < 40) {
      // Picks may repeat a plane. Such a triple has no single point, so Solve rejects it.
      const std::array triple{Pick(planes), Pick(planes), Pick(planes)};
      const auto position = Solve(triple);
      const PointRef point = Meet(triple[0].plane, triple[1].plane, triple[2].plane);
      if (position && point) points.push_back({point, *position});
      if (position.has_value() != (point != nullptr)) ++nbMisjudgedTriples;
    }
  }

  template <class Item>
  const Item& Pick(const std::vector<Item>& items) {
    // The vector must not be empty, as the remainder would divide by zero.
    return items[m_Random() % items.size()];
  }

  std::vector<ZylMathPoint> corners;
  std::vector<TwinPlane> planes;
  std::vector<TwinPoint> points;
  int nbMisjudgedTriples = 0;  ///< Those of which the library and the elimination disagree whether they meet.

 private:
  double Draw(unsigned count) {
    // A 32-bit draw scaled by 2^-32 lies in [0, 1), so Draw(3) then spreads over [0, 3) instead of
    // giving 0, 1 or 2.
    const double fraction = m_Style.placement == SceneStyle::kAnywhere ? std::ldexp(m_Random(), -32) : 0;
    return static_cast<double>(m_Random() % count) + fraction;
  }

  double DrawCoordinate() {
    const double site = m_Style.origin + m_Style.pitch * Draw(3);
    // About a quarter of the coordinates move to the next double towards 10; a site at 0 becomes
    // the smallest subnormal.
    return m_Style.placement == SceneStyle::kOneUlpOff && m_Random() % 4 == 0 ? std::nextafter(site, 10.0) : site;
  }

  /// Through a corner, as nearly as doubles allow.
  TwinPlane DrawCartesianPlane() {
    const ZylMathVector normal = ZylMathVector{Draw(3) - 1, Draw(3) - 1, Draw(5) - 2} * m_Style.normalScale;
    const PlaneEquation equation = ZylQevBSPPlaneNS::CreatePlaneEquation(Pick(corners), normal);
    // The twin copies the rounded coefficients, so it matches the plane itself even where rounding
    // has moved that off the corner.
    return {PlaneOf(equation), {equation[0], equation[1], equation[2]}, equation[3]};
  }

  TwinPlane DrawThreePointsPlane() {
    const std::array p{Pick(corners), Pick(corners), Pick(corners)};
    const RationalVector origin = ToRational(p[0]);
    // Computed from the corners, not from any rounded coefficients, so all three lie exactly on
    // the twin. Repeated or collinear corners give a zero normal, for which Solve finds no pivot.
    const RationalVector normal = Outer(Minus(ToRational(p[1]), origin), Minus(ToRational(p[2]), origin));
    return {PlaneThrough(p[0], p[1], p[2]), normal, -Inner(normal, origin)};
  }

  SceneStyle m_Style;
  std::mt19937 m_Random;
};

}  // namespace zyl::test
