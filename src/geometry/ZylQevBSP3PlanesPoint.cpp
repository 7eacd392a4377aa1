/*
 * Places a point where three planes meet and keeps a rounded position, an error and an orientation
 * for it. Construction tries doubles first and turns to exact arithmetic only when they settle
 * nothing. A NaN error marks a point without a position, which the approximate getters test for
 * before they answer. The dynamic, interval and exact forms are computed from the planes at each
 * call, not from the rounded position.
 */
#include <zyl/geometry/ZylQevBSP3PlanesPoint.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/AxisEquation.h"
#include "geometry/ErrorBounds.h"
#include "geometry/Formulas.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr ZylMathPoint kNowhere{-666.666, -666.666, -666.666};
constexpr double kUnknownError = std::numeric_limits<double>::quiet_NaN();

// A determinant of 0 and a number without a value both give sign 0, which `Init` takes as failure.
[[gnu::noinline]] Location LocateExactly(const ZylQevBSPPoint& point) {
  const Homogeneous<Exact> coordinates = CoordinatesOf<Exact>(point);
  const auto hasNoValue = [](const Exact& number) { return number.Sign() == kUnsettledSign; };
  if (coordinates[kLast].Sign() == 0 || std::ranges::any_of(coordinates, hasNoValue)) {
    return {0, kNowhere, kUnknownError};
  }
  const ZylMathPoint position = EstimatePosition(coordinates);
  // The error grows with the largest coordinate; the smallest normal double added to it keeps it
  // above zero even for a point at the origin.
  return {coordinates[kLast].Sign(), position,
          LargestMagnitude(position) * kErrorUnit + std::numeric_limits<double>::min()};
}

Location Locate(const ZylQevBSPPoint& point) {
  const std::optional<Location> location = LocateInDoubles(*point.GetP1(), *point.GetP2(), *point.GetP3());
  return location ? *location : LocateExactly(point);
}

/// Gives a vertex of a floor or wall the very coordinate of that plane, so that the face is flat in doubles too.
void SnapToAxisPlanes(const PlaneTriple& planes, ZylMathPoint& position) {
  for (const ZylQevBSPPlane* plane : planes) {
    const int axis = plane->GetNormalAxis();
    if (axis != kNoAxis) position[static_cast<std::size_t>(axis)] = AxisEquation(*plane).Level();
  }
}

/// (x, y, z, error) from interval coordinates whose W excludes 0.
std::array<double, 4> Divide(const Homogeneous<ZylExpInterval>& coordinates) {
  const ZylExpRounding upward;
  std::array<double, 4> result{};
  for (std::size_t axis = 0; axis < kLast; ++axis) {
    const ZylExpInterval quotient = coordinates[axis] / coordinates[kLast];
    result[axis] = quotient.Midpoint();
    // One error serves all three axes, that of the widest quotient: widths of 1e-16, 3e-16 and
    // 2e-16 store 3e-16.
    result[kLast] = std::max(result[kLast], quotient.Width());
  }
  Fence(result);
  return result;
}

}  // namespace

ZylQevBSP3PlanesPoint::ZylQevBSP3PlanesPoint(const PlaneTriple& iPlanes, bool& oOk)
    : ZylQevBSPPoint(ZylQevBSPPointType::kThreePlanes, iPlanes) {
  oOk = Init();
  // The coordinates of `kNowhere` are ordinary finite numbers, so it takes the NaN error to tell
  // `HasPosition` that nothing was placed.
  if (!oOk) Approximate(kNowhere, kUnknownError);
}

bool ZylQevBSP3PlanesPoint::Init() {
  if (!HasAllPlanes()) return false;
  Location location = Locate(*this);
  if (location.signOfW == 0) return Fail(false, "ERROR INVALID POINT (nul determinant)");
  SnapToAxisPlanes(GetPlanes(), location.position);
  Approximate(location.position, location.error);
  Orient(location.signOfW);
  return true;
}

bool ZylQevBSP3PlanesPoint::HasPosition() const { return !std::isnan(GetReach()); }

Representation<ZylExpDynamic> ZylQevBSP3PlanesPoint::GetCartesianRepresentation_ExpDynamic() const {
  return Representation<ZylExpDynamic>(TryCoordinatesOf<ZylExpDynamic>(*this));
}

Representation<ZylExpInterval> ZylQevBSP3PlanesPoint::GetCartesianRepresentation_ExpInterval() const {
  return Representation<ZylExpInterval>(TryCoordinatesOf<ZylExpInterval>(*this));
}

Representation<Exact> ZylQevBSP3PlanesPoint::GetCartesianRepresentation_FloatRing() const {
  return Representation<Exact>(TryCoordinatesOf<Exact>(*this));
}

Representation<double> ZylQevBSP3PlanesPoint::GetApproximatedXYZError() const {
  const auto coordinates = TryCoordinatesOf<ZylExpInterval>(*this);
  // Coordinates can exist without a position: parallel planes may evaluate without trouble and
  // still have a W of 0.
  if (!coordinates || !HasPosition()) {
    PrintError("GetCartesianRepresentation_ExpInterval Invalid Equation Error in Point Evaluation !!");
    return {};
  }
  // Only a W proved positive is divided here. An interval such as [-1e-20, 1e-20] has no certain
  // sign and goes on to the stored position.
  if ((*coordinates)[kLast].Sign() == 1) return Representation<double>(Divide(*coordinates));
  // A W that intervals cannot tell from 0 was divided exactly at construction.
  const auto& [x, y, z] = GetApproximatedPoint();
  return Representation<double>(std::array{x, y, z, GetUncertainty()});
}

Coordinates ZylQevBSP3PlanesPoint::GetApproximatedXYZ() const {
  if (HasPosition()) return Lift<double>(GetApproximatedPoint());
  return Fail(Coordinates{}, "ZylQevBSP3PlanesPoint::GetApproximatedXYZ() INVALID EQUATION !! -> Return (0.,0.,0.)");
}

bool ZylQevBSP3PlanesPoint::ReplacePlaneByEquivalentPlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) {
  if (!ReplacePlane(iNewPlane, iOldPlane)) return false;
  // An equivalent plane may have another scale or the opposite normal, so everything is worked out
  // anew: z = 0 replaced by -z = 0 turns the sign of W.
  Init();
  return true;
}
