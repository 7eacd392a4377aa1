#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

#include "geometry/ObjectNumbers.h"
#include "platform/system/BlockArray.h"

namespace zyl {

/// A triangle of an exported boundary, over vertex numbers, and the polygon whose attribute it carries.
struct BoundaryTriangle {
  ZylPolyTriangle corners;
  std::uint32_t polygon;
};

/// Grows by blocks, so that the triangles of a whole boundary never need twice their room, and takes them from the
/// room that the closure's merged points left in the pool.
using BoundaryTriangles = BlockArray<BoundaryTriangle>;

/// The faces of a boundary, oriented outwards.
struct BoundaryFaces {
  std::span<ZylQevBSPPolygon* const> polygons;
  const std::vector<bool>& isReversed;  ///< The face is drawn against the order of its vertices.
  /// The number of each point of the faces, and the point of each: where it keeps its entries' numbers, its lists are
  /// the loops of `polygons`, in their order.
  const ObjectNumbers<ZylQevBSPPoint>& vertices;
};

/// The triangles that draw the faces. Faces on one plane that face the same way and carry the same attribute are drawn
/// as one region, over the vertices of its outline: where the tree cut a face into fragments, the fragments' inner
/// vertices go. Every side that the faces leave to their neighbours stays as it was, so that a closed boundary gives a
/// closed mesh; a region that cannot keep them, or whose outline crosses itself once rounded, is drawn face by face.
/// Triangles come region by region, in the order of the regions' first faces.
BoundaryTriangles TriangulateBoundary(const BoundaryFaces& faces);

}  // namespace zyl
