#pragma once

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Ref.h>

#include "geometry/Interning.h"

namespace zyl {

/// What lies behind a Cartesian plane or, when reversed, in front of it.
struct HalfSpace {
  Ref<ZylQevBSPPlane> plane;
  bool isReversed = false;
};

/// The vector with unit length and, when there is a factory, on its grid.
inline ZylMathVector ToGridNormal(const ZylMathVector& vector, const ZylQevBSPObjectFactory* factory) {
  ZylMathVector normal = vector.Normalized();
  if (factory) factory->QuantizeNormal(normal);
  return normal;
}

/// The normal points out of the half-space and comes from `ToGridNormal`. Were it rounded only now, the plane would
/// turn about the origin, and miss a distant point by far more than a step of the grid.
inline HalfSpace MakeHalfSpace(const ZylMathPoint& point, const ZylMathVector& normal,
                               ZylQevBSPObjectFactory* factory) {
  const PlaneEquation equation = ZylQevBSPPlaneNS::CreatePlaneEquation(point, normal);
  HalfSpace halfSpace;
  halfSpace.plane = PlaneOfEquation(equation, factory, halfSpace.isReversed);
  return halfSpace;
}

}  // namespace zyl
