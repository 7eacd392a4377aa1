#pragma once

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathVector.h>

namespace zyl {

/// Puts first the faces of a convex sweep that run along the move, and the lowest of those first. A boolean makes nodes
/// of the faces in their order, so the front, which the next move swallows, then hangs below all that stays, and goes
/// without leaving its planes behind.
void PutLastingFacesFirst(ZylQevBSPPolyhedron& sweep, const ZylMathVector& move, const ZylMathVector& axis);

}  // namespace zyl
