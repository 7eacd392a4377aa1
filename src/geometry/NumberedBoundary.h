#pragma once

#include <cstddef>
#include <span>
#include <tuple>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "geometry/NumberedLists.h"
#include "geometry/ObjectNumbers.h"
#include "geometry/Parallel.h"

namespace zyl {

/// A list for each polyhedron; a null one is empty.
inline NumberedLists<ZylQevBSPPolygon> NumberPolygons(std::span<ZylQevBSPPolyhedron* const> polyhedra) {
  using Polygons = std::span<ZylQevBSPPolygon* const>;
  return {polyhedra.size(),
          [&](std::size_t i) { return polyhedra[i] ? Polygons(polyhedra[i]->GetPolygons()) : Polygons(); }};
}

/// The vertices of a polygon, once its missing ones are computed; none for a null one.
inline std::span<ZylQevBSPPoint* const> LoopOf(const ZylQevBSPPolygon* polygon) {
  using Points = std::span<ZylQevBSPPoint* const>;
  return polygon ? Points(polygon->GetPoints()).first(polygon->GetNbEdges()) : Points();
}

/// Computes the missing vertices of each polygon, so that numbering them, which reads each loop several times, does it
/// once.
inline void ComputeVertices(std::span<ZylQevBSPPolygon* const> polygons) {
  constexpr std::size_t kParallelFrom = 1024;
  ForEach(polygons, kParallelFrom, [](const ZylQevBSPPolygon* polygon) {
    if (polygon) std::ignore = polygon->UpdatePoints();
  });
}

/// A loop for each polygon, whose missing vertices are computed; a null one is empty.
inline NumberedLists<ZylQevBSPPoint> NumberVertices(std::span<ZylQevBSPPolygon* const> polygons) {
  ComputeVertices(polygons);
  return {polygons.size(), [&](std::size_t i) { return LoopOf(polygons[i]); }};
}

/// The polygons' vertices, numbered as `NumberVertices` numbers them, without the loops' numbers: `LoopOf` then reads
/// each polygon's.
inline ObjectNumbers<ZylQevBSPPoint> NumberVertexObjects(std::span<ZylQevBSPPolygon* const> polygons) {
  ComputeVertices(polygons);
  return {polygons.size(), [&](std::size_t i) { return LoopOf(polygons[i]); }};
}

}  // namespace zyl
