#include <zyl/geometry/ZylQevBSPPlane.h>

#include <cmath>
#include <limits>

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

constexpr double kLeastSquareNormToProject = 1e-7;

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

double ZylQevBSPPlane::GetSquareDistanceTo(const ZylMathPoint& iPoint) const {
  const double value = Evaluate(iPoint);
  return value * value / GetNormalVector().SquareNorm();
}

ZylMathPoint ZylQevBSPPlane::ProjectPointOnPlane(const ZylMathPoint& iPoint) const {
  const ZylMathVector normal = GetNormalVector();
  if (!(normal.SquareNorm() > kLeastSquareNormToProject)) ZylFatalErrorSimple("fabs(SquarredNorm) > 1.e-7");
  return iPoint - normal * (Evaluate(iPoint) / normal.SquareNorm());
}
