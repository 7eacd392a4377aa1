#include <zyl/geometry/ZylQevBSPPlane.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/ErrorBounds.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

// Between these scales the product of three planes cannot overflow, and whatever it loses to underflow is far below
// what `kLeastOffsetError` contributes to every error bound.
constexpr double kLeastNorm = 0x1p-100;
constexpr double kGreatestNorm = 0x1p100;
constexpr double kGreatestOffset = 0x1p200;
constexpr double kLeastOffsetError = 0x1p-400;

}  // namespace

std::atomic<std::uint32_t> ZylQevBSPPlane::m_GID{0};

ZylQevBSPPlane::ZylQevBSPPlane(ZylQevBSPPlaneType iType) : m_Type(iType) {
  m_GID.fetch_add(1, std::memory_order_relaxed);
}

void ZylQevBSPPlane::Approximate(const PlaneEquation& iCoords, double iNormalError, double iOffsetError,
                                 int iNormalAxis) {
  const double norm = SumOfMagnitudes(iCoords);
  const bool isModerate = norm >= kLeastNorm && norm <= kGreatestNorm && std::abs(iCoords[kLast]) <= kGreatestOffset;
  m_Coords = iCoords;
  m_Weight = isModerate ? (norm + iNormalError / kErrorUnit) * kSafetyFactor : std::numeric_limits<double>::infinity();
  m_OffsetError = iOffsetError * kSafetyFactor + kLeastOffsetError;
  m_NormalAxis = static_cast<std::int8_t>(iNormalAxis);
}

namespace {

/// The equation divided by the largest of |a|, |b| and |c|, so that the normal's squared length lies in [1, 3] however
/// small or large the plane's coefficients are. None for a zero normal (or a NaN one).
std::optional<PlaneEquation> ScaledEquation(const PlaneEquation& iCoords) {
  const double scale = std::max({std::abs(iCoords[0]), std::abs(iCoords[1]), std::abs(iCoords[2])});
  if (!(scale > 0)) return std::nullopt;
  return PlaneEquation{iCoords[0] / scale, iCoords[1] / scale, iCoords[2] / scale, iCoords[3] / scale};
}

/// The scaled equation at a point, and its normal.
struct ScaledOffset {
  double value;
  ZylMathVector normal;
};

std::optional<ScaledOffset> OffsetOf(const PlaneEquation& iCoords, const ZylMathPoint& iPoint) {
  const std::optional<PlaneEquation> e = ScaledEquation(iCoords);
  if (!e) return std::nullopt;
  return ScaledOffset{((*e)[0] * iPoint.x + (*e)[1] * iPoint.y) + (*e)[2] * iPoint.z + (*e)[3],
                      {(*e)[0], (*e)[1], (*e)[2]}};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double ZylQevBSPPlane::GetSquareDistanceTo(const ZylMathPoint& iPoint) const {
  const std::optional<ScaledOffset> offset = OffsetOf(GetCoords(), iPoint);
  if (!offset) return Fail(kNaN, "ZylQevBSPPlane::GetSquareDistanceTo : the plane has no normal");
  return offset->value * offset->value / offset->normal.SquareNorm();
}

ZylMathPoint ZylQevBSPPlane::ProjectPointOnPlane(const ZylMathPoint& iPoint) const {
  const std::optional<ScaledOffset> offset = OffsetOf(GetCoords(), iPoint);
  if (!offset)
    return Fail(ZylMathPoint{kNaN, kNaN, kNaN}, "ZylQevBSPPlane::ProjectPointOnPlane : the plane has no normal");
  return iPoint - offset->normal * (offset->value / offset->normal.SquareNorm());
}
