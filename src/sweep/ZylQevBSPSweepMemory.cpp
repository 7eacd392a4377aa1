/*
 * Lets sweeps whose floors nearly coincide share one plane. Planes are filed by direction, and
 * within a direction by height. Both lookups narrow the map to a window of keys and then apply the
 * exact test. GetOrCreateBottomPlane turns to the factory only when both find nothing, and files
 * the new plane for later calls.
 */
#include <zyl/sweep/ZylQevBSPSweepMemory.h>

#include <algorithm>
#include <cmath>
#include <ranges>

#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/platform/math/Constants.h>

using namespace zyl;

namespace {

/// On the squared sine between two directions, and on the squared distance from a point to a plane.
constexpr double kSquaredTolerance = 1e-6;

/// The tolerance itself, with room for rounding: what lies outside this window cannot match.
constexpr double kWindow = 1.001e-3;

template <class Triple>
std::array<double, 3> ToKey(const Triple& triple) {
  // Arrays compare x first, which the search by x in FindStack relies on.
  return {triple.x, triple.y, triple.z};
}

}  // namespace

ZylQevBSPPlane* ZylQevBSPSweepMemory::GetOrCreateBottomPlane(const ZylMathVector& iNormal, const ZylMathPoint& iPoint) {
  // A NaN would break the order of the maps.
  if (!iNormal.IsFinite() || !iPoint.IsFinite()) return nullptr;
  const ZylMathVector direction = iNormal.Normalized();
  Stack* stack = FindStack(direction);
  // The caller receives a reference of its own and must release it. The memory keeps another.
  if (ZylQevBSPPlane* const known = stack ? stack->Find(iPoint) : nullptr) return Share(known).detach();
  if (!m_Factory) return nullptr;

  bool isReversed = false;
  auto plane =
      Adopt(m_Factory->GetPlane(ZylQevBSPPlaneNS::CreatePlaneEquation(iPoint, iNormal), isReversed, kQuantize));
  if (!plane) return nullptr;
  if (!stack) stack = &(m_Directions[ToKey(direction)] = {direction, 0, {}});
  stack->Add(iPoint, plane);
  return plane.detach();
}

/// A five-axis program brings a direction with every move, so only those with a fitting x, of either sign, are looked
/// at.
ZylQevBSPSweepMemory::Stack* ZylQevBSPSweepMemory::FindStack(const ZylMathVector& iDirection) {
  // A zero vector has a zero cross product with everything and would match any stack.
  if (iDirection.SquareNorm() == 0) return nullptr;
  for (const double x : {-std::abs(iDirection.x), std::abs(iDirection.x)}) {
    const auto first = m_Directions.lower_bound({x - kWindow, -ZylMathInfinite, -ZylMathInfinite});
    const auto last = m_Directions.upper_bound({x + kWindow, ZylMathInfinite, ZylMathInfinite});
    for (auto& [key, stack] : std::ranges::subrange(first, last)) {
      if (Cross(stack.direction, iDirection).SquareNorm() < kSquaredTolerance) return &stack;
    }
  }
  return nullptr;
}

ZylQevBSPPlane* ZylQevBSPSweepMemory::Stack::Find(const ZylMathPoint& iPoint) const {
  const double height = Dot(direction, iPoint.AsVector());
  // Rounding can tilt a plane away from the direction, which shifts its height more the farther
  // the point is from the origin. A spread of 1e-5 at distance 500 widens the window by 0.005.
  const double window = kWindow + spread * iPoint.AsVector().Norm();
  const Floor* best = nullptr;
  for (const auto& [key, floor] : std::ranges::subrange(floorsByHeight.lower_bound(height - window),
                                                        floorsByHeight.upper_bound(height + window))) {
    // Among several matches the smallest point wins, not the one added first.
    if (floor.plane->GetSquareDistanceTo(iPoint) < kSquaredTolerance && (!best || floor.point < best->point)) {
      best = &floor;
    }
  }
  return best ? best->plane.get() : nullptr;
}

void ZylQevBSPSweepMemory::Stack::Add(const ZylMathPoint& iPoint, const Ref<ZylQevBSPPlane>& iPlane) {
  const ZylMathVector normal = iPlane->GetNormalVector();
  // The signed length cancels the way the plane faces: for direction (0, 0, 1), both 2z - 10 and
  // -2z + 10 give height 5.
  const double length = std::copysign(normal.Norm(), Dot(normal, direction));
  spread = std::max(spread, (normal / length - direction).Norm());
  floorsByHeight.emplace(-iPlane->Evaluate({}) / length, Floor{ToKey(iPoint), iPlane});
}
