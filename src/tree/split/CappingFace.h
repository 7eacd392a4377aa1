#pragma once

#include <array>

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/ZylQevBSPPolygon.h>

namespace zyl {

/// A segment along which a face of a convex polyhedron meets a cutting plane.
struct RimSegment {
  std::array<ZylQevBSPPoint*, 2> ends;
  ZylQevBSPPlane* facePlane;
  char faceOrientation;
};

using Rim = boost::container::small_vector<RimSegment, 16>;

/// The polygon on the plane that the rim surrounds, counter-clockwise; null when the segments do not form one loop.
Ref<ZylQevBSPPolygon> MakeCappingFace(const Rim& rim, ZylQevBSPPlane& plane);

}  // namespace zyl
