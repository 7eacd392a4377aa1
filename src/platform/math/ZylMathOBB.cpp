/*
 * Fits oriented boxes to points and tests them against each other, with a box held as a centre,
 * three orthonormal axes and half extents. Fitting and absorbing both end in `FitAlong`, which
 * bounds the points along given axes and widens the result for rounding. The tests compare the
 * distance of the centres with the boxes' radii along chosen directions.
 */
#include <zyl/platform/math/ZylMathOBB.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Eigenvalues>

namespace {

/// Bounds, relative to the coordinates, the rounding of a change of frame and of the way back.
constexpr double kRoundingSlack = 64 * std::numeric_limits<double>::epsilon();

/// The principal axes are taken only when they save this much, since a box along the world's axes has exact planes.
constexpr double kWorthTurning = 0.99;

ZylMathOBB FitAlong(const ZylMathOBB::Axes& axes, std::span<const ZylMathPoint> points) {
  ZylMathBox local;
  for (const ZylMathPoint& point : points) {
    const ZylMathVector v = point.AsVector();
    local.AddInside({Dot(v, axes[0]), Dot(v, axes[1]), Dot(v, axes[2])});
  }
  // The local centre is in coordinates along the axes, so a temporary box with these axes at the
  // origin turns it back into world coordinates.
  ZylMathOBB box(axes, local.GetDiagonal() / 2, ZylMathOBB(axes, {}, {}).UVWtoXYZ(local.GetCenter()));
  box.Inflate(kRoundingSlack * (box.GetCenter().AsVector().Norm() + box.GetHalfExtents().Norm()));
  return box;
}

ZylMathOBB::Axes PrincipalAxes(std::span<const ZylMathPoint> points) {
  Eigen::Vector3d sum = Eigen::Vector3d::Zero();
  Eigen::Matrix3d squares = Eigen::Matrix3d::Zero();
  for (const ZylMathPoint& point : points) {
    // Offsets from the first point keep the sums small for points far from the origin, where the
    // subtraction below would lose digits. The list must not be empty.
    const ZylMathVector offset = point - points.front();
    const Eigen::Vector3d v(offset.x, offset.y, offset.z);
    sum += v;
    squares += v * v.transpose();
  }
  Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver;
  // This is the scatter about the mean without a second pass: offsets 0 and 2 give 4 - 2 * 2 / 2 =
  // 2, the same as 1 + 1 about their mean.
  solver.computeDirect(squares - sum * sum.transpose() / static_cast<double>(points.size()));

  // The closed form is quick but not quite orthogonal when two eigenvalues are close.
  const Eigen::Matrix3d& v = solver.eigenvectors();
  // Eigen sorts the eigenvalues in increasing order, so column 2 is the direction of widest
  // spread.
  const ZylMathVector first = ZylMathVector{v(0, 2), v(1, 2), v(2, 2)}.Normalized();
  const ZylMathVector third = Cross(first, {v(0, 1), v(1, 1), v(2, 1)}).Normalized();
  // A unit vector passes with 1. The negated test also sends NaN to the default axes.
  if (!(third.SquareNorm() > 0.5)) return ZylMathOBB().GetAxes();
  return {first, Cross(third, first), third};
}

/// Compares flat boxes too, which a volume would not.
double SurfaceMeasure(const ZylMathOBB& box) {
  // An eighth of the surface area, which is enough for a comparison: half extents 2, 3 and 0 give
  // 6.
  const ZylMathVector& h = box.GetHalfExtents();
  return h.x * h.y + h.y * h.z + h.z * h.x;
}

}  // namespace

ZylMathOBB::ZylMathOBB(const ZylMathBox& iBox) {
  if (iBox.IsEmpty()) return;
  m_HalfExtents = iBox.GetDiagonal() / 2;
  m_Center = iBox.GetCenter();
}

std::array<ZylMathPoint, 8> ZylMathOBB::GetCorners() const {
  std::array<ZylMathPoint, 8> corners;
  const ZylMathVector& h = m_HalfExtents;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // Bits 0, 1 and 2 of the index choose the negative side of x, y and z, so corner 5 is (-x, +y,
    // -z).
    corners[i] = UVWtoXYZ({i & 1 ? -h.x : h.x, i & 2 ? -h.y : h.y, i & 4 ? -h.z : h.z});
  }
  return corners;
}

void ZylMathOBB::GetCorners(ZylListValZylMathPoint& oCorners) const {
  oCorners.RemoveAll();
  for (const ZylMathPoint& corner : GetCorners()) oCorners.Append(corner);
}

ZylMathBox ZylMathOBB::GetBox() const {
  const ZylMathVector radius{GetRadiusAlong({1, 0, 0}), GetRadiusAlong({0, 1, 0}), GetRadiusAlong({0, 0, 1})};
  return {m_Center - radius, m_Center + radius};
}

int ZylMathOBB::DefineElements(std::span<const ZylMathPoint> iPoints) {
  // Rejected input leaves the box as it was.
  if (iPoints.empty() || !std::ranges::all_of(iPoints, &ZylMathPoint::IsFinite)) return -1;
  const ZylMathOBB upright = FitAlong(ZylMathOBB().m_Axes, iPoints);
  const ZylMathOBB turned = FitAlong(PrincipalAxes(iPoints), iPoints);
  *this = SurfaceMeasure(turned) < kWorthTurning * SurfaceMeasure(upright) ? turned : upright;
  return 0;
}

// Keeps the present axes, so the result holds both boxes but need not be the tightest. Each call
// adds the rounding slack again.
void ZylMathOBB::Absorb(const ZylMathOBB& iOther) {
  std::array<ZylMathPoint, 16> corners;
  std::ranges::copy(iOther.GetCorners(), std::ranges::copy(GetCorners(), corners.begin()).out);
  *this = FitAlong(m_Axes, corners);
}

bool ZylMathOBB::IsContaining(const ZylMathOBB& iOther, double iTolerance) const {
  const ZylMathVector offset = iOther.m_Center - m_Center;
  for (std::size_t i = 0; i < m_Axes.size(); ++i) {
    // The farthest the other box gets from this centre along the axis: an offset of 3 and a radius
    // of 2 reach 5, which still fits a half extent of 5.
    const double reach = std::abs(Dot(offset, m_Axes[i])) + iOther.GetRadiusAlong(m_Axes[i]);
    if (reach > m_HalfExtents[i] + iTolerance) return false;
  }
  return true;
}

// By the separating axis theorem, two boxes are apart only if one of 15 directions separates them:
// three axes of each and the nine cross products.
bool ZylMathOBB::IsIntersecting(const ZylMathOBB& iOther) const {
  const ZylMathVector offset = iOther.m_Center - m_Center;
  const double slack = kRoundingSlack * (offset.Norm() + m_HalfExtents.Norm() + iOther.m_HalfExtents.Norm());
  const auto separates = [&](const ZylMathVector& direction) {
    return std::abs(Dot(offset, direction)) > GetRadiusAlong(direction) + iOther.GetRadiusAlong(direction) + slack;
  };
  if (std::ranges::any_of(m_Axes, separates) || std::ranges::any_of(iOther.m_Axes, separates)) return false;
  for (const ZylMathVector& mine : m_Axes) {
    for (const ZylMathVector& theirs : iOther.m_Axes) {
      // Parallel axes give a cross product near zero, where both sides nearly vanish; the slack
      // keeps rounding noise from passing as a gap.
      if (separates(Cross(mine, theirs))) return false;
    }
  }
  return true;
}
