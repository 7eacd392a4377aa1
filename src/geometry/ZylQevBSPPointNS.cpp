/*
 * Makes a new point from a position, from three planes or from both. Given planes alone, it can
 * first try to read exact coordinates from them, which works when each is perpendicular to a
 * different axis. Otherwise the point is built from the planes themselves.
 */
#include <zyl/geometry/ZylQevBSPPointNS.h>

#include <array>
#include <utility>

#include "geometry/AxisEquation.h"

using namespace zyl;

namespace ZylQevBSPPointNS {

ZylQevBSPPoint* CreatePoint(const ZylMathPoint& iPosition) { return new ZylQevBSPCartesianPoint(iPosition); }

ZylQevBSPPoint* CreatePoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3, bool& oOk, bool iTryExact) {
  oOk = iP1 && iP2 && iP3;
  if (!oOk) return nullptr;
  const PlaneTriple planes{iP1, iP2, iP3};
  if (iTryExact) {
    const auto [isCartesian, position] = IsIntersectionExactCartesian(planes);
    if (isCartesian) return new ZylQevBSPCartesianPoint(planes, position);
  }
  return new ZylQevBSP3PlanesPoint(planes, oOk);
}

ZylQevBSPPoint* CreatePoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3,
                            const ZylMathPoint& iPosition) {
  // The position is taken as given, and null planes are not refused as they are in the overload
  // above.
  return new ZylQevBSPCartesianPoint(iP1, iP2, iP3, iPosition);
}

// The order of the planes does not matter: z = 5, x = 2, y = 3 give (2, 3, 5). The empty answer
// has false as its first member, and its position means nothing.
std::pair<bool, Coordinates> IsIntersectionExactCartesian(const PlaneTriple& iPlanes) {
  Coordinates position{};
  std::array<bool, 3> isFixed{};
  for (const ZylQevBSPPlane* plane : iPlanes) {
    int axis = kNoAxis;
    if (!plane || plane->GetNormalAxis() == kNoAxis || !plane->IsCanonical(axis)) return {};
    const auto index = static_cast<std::size_t>(axis);
    // Marks the axis and refuses a second plane on it. Three planes that pass have therefore
    // filled all three coordinates.
    if (std::exchange(isFixed[index], true)) return {};
    position[index] = AxisEquation(*plane).Level();
  }
  return {true, position};
}

}  // namespace ZylQevBSPPointNS
