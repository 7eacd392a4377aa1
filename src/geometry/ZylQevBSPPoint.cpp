#include <zyl/geometry/ZylQevBSPPoint.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "geometry/ErrorBounds.h"

using namespace zyl;

namespace {

constexpr int kHalfBits = 32;

/// The upper half of the least double that is not below `value` and whose lower half is 0, for a value that is not
/// negative: a bound stays a bound, within a relative 2^-20, and keeps the whole range of doubles.
std::uint32_t UpperHalfAbove(double value) {
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto upper = static_cast<std::uint32_t>(bits >> kHalfBits);
  return static_cast<std::uint32_t>(bits) != 0 && !std::isnan(value) ? upper + 1 : upper;
}

}  // namespace

ZylQevBSPPoint::ZylQevBSPPoint(ZylQevBSPPointType iType, const PlaneTriple& iPlanes)
    : m_ReachAndKind(iType == ZylQevBSPPointType::kCartesian ? kCartesianBit : 0), m_Planes(iPlanes) {
  for (const ZylQevBSPPlane* plane : m_Planes) {
    if (plane) plane->AddRef();
  }
}

ZylQevBSPPoint::~ZylQevBSPPoint() {
  for (const ZylQevBSPPlane* plane : m_Planes) ZylQevBSPPlane::ReleaseObject(plane);
}

void ZylQevBSPPoint::Approximate(const ZylMathPoint& iPosition, double iError) {
  m_Position = iPosition;
  m_ReachAndKind = UpperHalfAbove(ReachOf(iPosition, iError)) | (m_ReachAndKind & kCartesianBit);
}

void ZylQevBSPPoint::Orient(int iDeterminantSign) {
  if (iDeterminantSign < 0) std::swap(m_Planes[1], m_Planes[2]);
}

bool ZylQevBSPPoint::ReplacePlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) {
  const bool isHeld = HasPlane(iOldPlane);
  for (ZylQevBSPPlane*& slot : m_Planes) {
    if (slot == iOldPlane) ZylQevBSPPlane::Replace(slot, iNewPlane);
  }
  return isHeld;
}

// The vtable, the count beside the reach, three planes and three coordinates: the pool's size class of 64 bytes.
static_assert(sizeof(void*) != 8 || sizeof(ZylQevBSPPoint) == 64);
