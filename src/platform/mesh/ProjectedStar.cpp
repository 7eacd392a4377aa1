#include "platform/mesh/ProjectedStar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <zyl/platform/math/ZylMathPlane.h>

namespace zyl {
namespace {

/// A new triangle may not be steeper than this cosine: its heights would mean little.
constexpr double kLeastCosine = 1e-2;

}  // namespace

ProjectedStar::Shape ProjectedStar::Project(std::span<const ZylMathVector> ring) {
  m_Ring.resize(ring.size());
  // Weighted by angle, the normal bisects a crease however its two sides are cut up.
  ZylMathVector normal;
  bool hasArea = false;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (IsNeedle(ring[i], ring[Next(i)])) continue;
    const ZylMathVector cross = Cross(ring[i], ring[Next(i)]);
    normal += cross * (std::atan2(cross.Norm(), Dot(ring[i], ring[Next(i)])) / cross.Norm());
    hasArea = true;
  }
  if (!hasArea) return Shape::kNeedles;
  if (normal.SquareNorm() == 0) return Shape::kFolded;

  normal.Normalize();
  const ZylMathPlane plane({}, normal);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const ZylMathVector2D place{Dot(ring[i], plane.GetFirstDirection()), Dot(ring[i], plane.GetSecondDirection())};
    m_Ring[i] = {ring[i], place, Dot(ring[i], normal)};
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (Cross(m_Ring[i].place, m_Ring[Next(i)].place) <= 0 && !IsNeedle(ring[i], ring[Next(i)])) return Shape::kFolded;
  }
  return WindsOnce() ? Shape::kGraph : Shape::kFolded;
}

bool ProjectedStar::TryFan(std::size_t apex, std::span<const double> oldErrors, double limit,
                           std::span<double> newErrors) const {
  if (!IsFanUpright(apex)) return false;
  std::ranges::copy(oldErrors, newErrors.begin());
  const auto [central, centralGap] = GapAtCentre(apex);
  newErrors[central] = std::ranges::max(oldErrors) + centralGap;
  if (!(newErrors[central] <= limit)) return false;

  for (std::size_t end = Next(Next(apex)); Next(end) != apex; end = Next(end)) {
    for (std::size_t spoke = 0; spoke < m_Ring.size(); ++spoke) {
      if (spoke == apex || spoke == end) continue;
      const std::optional<double> gap = GapAtCrossing(m_Ring[apex], m_Ring[end], m_Ring[spoke]);
      if (!gap) continue;
      const double error = std::max(oldErrors[Previous(spoke)], oldErrors[spoke]) + *gap;
      if (!(error <= limit)) return false;
      for (const std::size_t side : {Previous(end), end}) newErrors[side] = std::max(newErrors[side], error);
    }
  }
  // The two triangles that vanish end up in the first and the last of the fan, without crossing anything.
  const std::size_t last = Previous(Previous(apex));
  newErrors[Next(apex)] = std::max(newErrors[Next(apex)], oldErrors[apex]);
  newErrors[last] = std::max(newErrors[last], oldErrors[Previous(apex)]);
  return true;
}

/// Whether the triangle between the two vectors is no wider than the resolution.
bool ProjectedStar::IsNeedle(const ZylMathVector& u, const ZylMathVector& v) const {
  const double squareLength = std::max({u.SquareNorm(), v.SquareNorm(), (u - v).SquareNorm()});
  return Cross(u, v).SquareNorm() <= squareLength * m_Resolution * m_Resolution;
}

double ProjectedStar::Significant(double gap) const { return std::abs(gap) <= m_Resolution ? 0 : std::abs(gap); }

bool ProjectedStar::WindsOnce() const {
  int risings = 0;
  for (std::size_t i = 0; i < m_Ring.size(); ++i) risings += m_Ring[i].place.y < 0 && m_Ring[Next(i)].place.y >= 0;
  return risings <= 1;
}

bool ProjectedStar::IsFanUpright(std::size_t apex) const {
  const Corner& origin = m_Ring[apex];
  for (std::size_t i = Next(apex); Next(i) != apex; i = Next(i)) {
    const ZylMathVector u = m_Ring[i].offset - origin.offset;
    const ZylMathVector v = m_Ring[Next(i)].offset - origin.offset;
    const double shadow = Cross(m_Ring[i].place - origin.place, m_Ring[Next(i)].place - origin.place);
    if (shadow <= kLeastCosine * Cross(u, v).Norm() || IsNeedle(u, v)) return false;
  }
  return true;
}

/// The triangle of the fan that lies over the vertex, and how far from it.
std::pair<std::size_t, double> ProjectedStar::GapAtCentre(std::size_t apex) const {
  std::pair<std::size_t, double> found{Next(apex), std::numeric_limits<double>::infinity()};
  double deepest = -std::numeric_limits<double>::infinity();
  const Corner& a = m_Ring[apex];
  for (std::size_t i = Next(apex); Next(i) != apex; i = Next(i)) {
    const Corner& b = m_Ring[i];
    const Corner& c = m_Ring[Next(i)];
    const ZylMathVector weights =
        ZylMathVector{Cross(b.place, c.place), Cross(c.place, a.place), Cross(a.place, b.place)} /
        Cross(b.place - a.place, c.place - a.place);
    const double depth = std::min({weights.x, weights.y, weights.z});
    if (depth <= deepest) continue;
    deepest = depth;
    found = {i, Significant(Dot(weights, {a.height, b.height, c.height}))};
  }
  return found;
}

/// The gap between a new edge and the old one from the vertex to `spoke`; nothing when they do not cross.
std::optional<double> ProjectedStar::GapAtCrossing(const Corner& from, const Corner& to, const Corner& spoke) const {
  const ZylMathVector2D edge = to.place - from.place;
  const double centreSide = Cross(edge, -from.place);
  const double spokeSide = Cross(edge, spoke.place - from.place);
  if (centreSide * spokeSide > 0 || centreSide == spokeSide) return std::nullopt;

  // The place on the new edge comes from the place on the old one, so that the two agree even when nearly parallel.
  const double alongSpoke = centreSide / (centreSide - spokeSide);
  const double alongEdge = Dot(spoke.place * alongSpoke - from.place, edge) / edge.SquareNorm();
  if (alongEdge < 0 || alongEdge > 1) return std::nullopt;
  return Significant(spoke.height * alongSpoke - from.height - (to.height - from.height) * alongEdge);
}

}  // namespace zyl
