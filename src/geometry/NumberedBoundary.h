#pragma once

#include <cstddef>
#include <span>
#include <tuple>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "geometry/NumberedLists.h"

namespace zyl {

/// A list for each polyhedron; a null one is empty.
inline NumberedLists<ZylQevBSPPolygon> NumberPolygons(std::span<ZylQevBSPPolyhedron* const> polyhedra) {
  using Polygons = std::span<ZylQevBSPPolygon* const>;
  return {polyhedra.size(),
          [&](std::size_t i) { return polyhedra[i] ? Polygons(polyhedra[i]->GetPolygons()) : Polygons(); }};
}

/// A loop for each polygon, whose missing vertices are computed; a null one is empty. The numbering reads a loop
/// several times, so each polygon computes its vertices once beforehand.
inline NumberedLists<ZylQevBSPPoint> NumberVertices(std::span<ZylQevBSPPolygon* const> polygons) {
  constexpr std::size_t kParallelFrom = 1024;
  ForEach(polygons, kParallelFrom, [](const ZylQevBSPPolygon* polygon) {
    if (polygon) std::ignore = polygon->UpdatePoints();
  });
  using Points = std::span<ZylQevBSPPoint* const>;
  return {polygons.size(), [&](std::size_t i) {
            return polygons[i] ? Points(polygons[i]->GetPoints()).first(polygons[i]->GetNbEdges()) : Points();
          }};
}

}  // namespace zyl
