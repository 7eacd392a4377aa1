#pragma once

#include <array>

#include <zyl/geometry/ZylQevBSP3PointsPlane.h>
#include <zyl/geometry/ZylQevBSPCartesianPlane.h>
#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/platform/system/Ref.h>

#include "geometry/PointTable.h"

// Planes and points for the operators whose factory is optional. A lack of memory throws here, so that null always
// speaks of the geometry.

namespace zyl {

inline bool HasNormal(const PlaneEquation& equation) {
  return equation[0] != 0 || equation[1] != 0 || equation[2] != 0;
}

/// The plane of an equation, or null when it has no normal. A factory quantises it and may answer the opposite plane.
inline Ref<ZylQevBSPPlane> PlaneOfEquation(const PlaneEquation& equation, ZylQevBSPObjectFactory* factory,
                                           bool& isReversed, unsigned flags = kQuantize | kReuseOpposite) {
  if (factory) return Adopt(factory->GetPlane(equation, isReversed, flags));
  isReversed = false;
  return HasNormal(equation) ? MakeRef<ZylQevBSPCartesianPlane>(equation) : nullptr;
}

/// The exact plane through three points, which no factory interns.
inline Ref<ZylQevBSPPlane> PlaneOfPoints(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c) {
  return MakeRef<ZylQevBSP3PointsPlane>(
      std::array<Coordinates, 3>{{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}});
}

}  // namespace zyl
