#include <zyl/geometry/ZylQevBSPPlane.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/ErrorBounds.h"
#include "platform/system/CacheLine.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

// Between these scales the product of three planes cannot overflow, and whatever it loses to underflow is far below
// what `kLeastOffsetError` contributes to every error bound.
//
// Products of three normals stay below 2^300 and those with an offset below 2^400. A rounding that underflows loses at
// most 2^-1075, and no expression rounds more than twenty times, so less than 2^-1070 goes. `kLeastOffsetError` enters
// `GetErrorBound` as it stands, and the bounds of X, Y and Z multiplied by the norms of two other planes, at least
// 2^-200: at least 2^-600 either way. W's bound holds no offset, but each row brings 4u of its norm, at least
// 12u 2^-300 = 2^-347 in all. Both products stay normal doubles.
constexpr double kLeastNorm = 0x1p-100;
constexpr double kGreatestNorm = 0x1p100;
constexpr double kGreatestOffset = 0x1p200;
constexpr double kLeastOffsetError = 0x1p-400;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The value of a plane's equation at a point, and its normal, both divided by the largest of |a|, |b| and |c|: the
/// normal's squared length then lies in [1, 3] however short or long it was, so that nothing underflows or overflows.
struct ScaledOffset {
  double value;
  ZylMathVector normal;
};

/// None for a zero normal, or one that is not a number.
std::optional<ScaledOffset> ScaledOffsetOf(const PlaneEquation& iCoords, const ZylMathPoint& iPoint) {
  const double scale = std::max({std::abs(iCoords[0]), std::abs(iCoords[1]), std::abs(iCoords[2])});
  if (!(scale > 0)) return std::nullopt;
  const ZylMathVector normal{iCoords[0] / scale, iCoords[1] / scale, iCoords[2] / scale};
  return ScaledOffset{Dot(normal, iPoint.AsVector()) + iCoords[3] / scale, normal};
}

}  // namespace

// The sweep writes the count for each of its planes while the merges allocate on the other threads, so it starts a
// cache line, as the nodes' count does.
alignas(kCacheLineSize) std::atomic<std::uint32_t> ZylQevBSPPlane::m_GID{0};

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

double ZylQevBSPPlane::GetSquareDistanceTo(const ZylMathPoint& iPoint) const {
  const std::optional<ScaledOffset> offset = ScaledOffsetOf(GetCoords(), iPoint);
  if (!offset) return Fail(kNaN, "ZylQevBSPPlane::GetSquareDistanceTo : the plane has no normal");
  return offset->value * offset->value / offset->normal.SquareNorm();
}

ZylMathPoint ZylQevBSPPlane::ProjectPointOnPlane(const ZylMathPoint& iPoint) const {
  const std::optional<ScaledOffset> offset = ScaledOffsetOf(GetCoords(), iPoint);
  if (!offset)
    return Fail(ZylMathPoint{kNaN, kNaN, kNaN}, "ZylQevBSPPlane::ProjectPointOnPlane : the plane has no normal");
  return iPoint - offset->normal * (offset->value / offset->normal.SquareNorm());
}
