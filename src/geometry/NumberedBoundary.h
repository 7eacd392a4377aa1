#pragma once

#include <cstddef>
#include <span>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "geometry/NumberedLists.h"

namespace zyl {

/// A list for each polyhedron; a null one is empty.
inline NumberedLists<ZylQevBSPPolygon> NumberPolygons(std::span<ZylQevBSPPolyhedron* const> polyhedra) {
  using Polygons = std::span<ZylQevBSPPolygon* const>;
  return {polyhedra.size(),
          [&](std::size_t i) { return polyhedra[i] ? Polygons(polyhedra[i]->GetPolygons()) : Polygons(); }};
}

/// A loop for each polygon, whose missing vertices are computed; a null one is empty.
inline NumberedLists<ZylQevBSPPoint> NumberVertices(std::span<ZylQevBSPPolygon* const> polygons) {
  using Points = std::span<ZylQevBSPPoint* const>;
  return {polygons.size(), [&](std::size_t i) {
            return polygons[i] ? Points(polygons[i]->GetVertices()).first(polygons[i]->GetNbEdges()) : Points();
          }};
}

}  // namespace zyl
