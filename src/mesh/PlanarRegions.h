#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

/// The faces of each region of a boundary, region after region, in the order of their first faces: faces on one plane
/// that face the same way and carry the same attribute are one region, and a face without a plane is one of its own.
/// Only the faces' planes and attributes are read, which closing a boundary leaves as they are.
class FaceRegions {
 public:
  FaceRegions(std::span<ZylQevBSPPolygon* const> polygons, const std::vector<bool>& isReversed);

  std::size_t size() const { return m_Starts.size() - 1; }
  /// Of the regions from `first` on, `count` of them.
  std::size_t NbFaces(std::size_t first, std::size_t count) const { return m_Starts[first + count] - m_Starts[first]; }
  std::span<const std::uint32_t> operator[](std::size_t region) const {
    return std::span(m_Faces).subspan(m_Starts[region], m_Starts[region + 1] - m_Starts[region]);
  }

 private:
  std::vector<std::uint32_t> m_Starts;
  std::vector<std::uint32_t> m_Faces;
};

/// The triangles that draw the faces. Faces on one plane that face the same way and carry the same attribute are drawn
/// as one region, over the vertices of its outline: where the tree cut a face into fragments, the fragments' inner
/// vertices go. Every side that the faces leave to their neighbours stays as it was, so that a closed boundary gives a
/// closed mesh; a region that cannot keep them, or whose outline crosses itself once rounded, is drawn face by face.
/// Triangles come region by region, in the order of the regions' first faces.
/// `regions` are those of the faces where they were found already.
BoundaryTriangles TriangulateBoundary(const BoundaryFaces& faces, std::optional<FaceRegions> regions = {});

}  // namespace zyl
