#pragma once

#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/geometry/ZylQevBSPPointNS.h>

/// Planes and points in one short call.
namespace zyl::test {

using PlaneRef = Ref<ZylQevBSPPlane>;
using PointRef = Ref<ZylQevBSPPoint>;

inline PlaneRef PlaneOf(const PlaneEquation& equation) { return MakeRef<ZylQevBSPCartesianPlane>(equation); }

inline PlaneRef PlaneThrough(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c) {
  return Adopt(ZylQevBSPPlaneNS::Create3PointsPlane(a, b, c));
}

inline PointRef PointAt(const ZylMathPoint& position) { return Adopt(ZylQevBSPPointNS::CreatePoint(position)); }

/// A three-planes point, even on axis planes; null when they do not meet.
inline PointRef Meet(const PlaneRef& p, const PlaneRef& q, const PlaneRef& r) {
  bool ok = false;
  const PointRef point = Adopt(ZylQevBSPPointNS::CreatePoint(p.get(), q.get(), r.get(), ok, /*iTryExact=*/false));
  return ok ? point : nullptr;
}

}  // namespace zyl::test
