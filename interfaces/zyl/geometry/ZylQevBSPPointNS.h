#pragma once

#include <utility>

#include <zyl/geometry/ZylQevBSP3PlanesPoint.h>
#include <zyl/geometry/ZylQevBSPCartesianPoint.h>

/// Creates points that no factory interns. The caller is a new point's only holder.
namespace ZylQevBSPPointNS {

/// A Cartesian point with three axis planes of its own.
ZYL_API ZylQevBSPPoint* CreatePoint(const ZylMathPoint& iPosition);

/// The point where three planes meet: a Cartesian one when `iTryExact` is set and `IsIntersectionExactCartesian` holds.
/// `oOk` is false when a plane is missing (null is answered) or when they do not meet (a point is still answered).
ZYL_API ZylQevBSPPoint* CreatePoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3, bool& oOk,
                                    bool iTryExact = true);

/// A Cartesian point on three planes that are trusted to meet at the position.
ZYL_API ZylQevBSPPoint* CreatePoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3,
                                    const ZylMathPoint& iPosition);

/// Whether the planes are canonical on three different axes, and then their exact meeting point.
ZYL_API std::pair<bool, zyl::Coordinates> IsIntersectionExactCartesian(const zyl::PlaneTriple& iPlanes);

}  // namespace ZylQevBSPPointNS
