#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "geometry/NumberedLists.h"
#include "geometry/ObjectNumbers.h"
#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// A list for each polyhedron; a null one is empty.
inline NumberedLists<ZylQevBSPPolygon> NumberPolygons(std::span<ZylQevBSPPolyhedron* const> polyhedra) {
  using Polygons = std::span<ZylQevBSPPolygon* const>;
  return {polyhedra.size(),
          [&](std::size_t i) { return polyhedra[i] ? Polygons(polyhedra[i]->GetPolygons()) : Polygons(); }};
}

/// The polygons of polyhedra whose occurrences do not cancel, each once, in order of first appearance.
struct NetBoundary {
  std::vector<ZylQevBSPPolygon*> polygons;
  std::vector<bool> isReversed;
  std::size_t nbOccurrences = 0;  ///< Of every polygon in the polyhedra, cancelled or not.
};

/// The sign of each numbered polygon's orientations summed over its occurrences, for `lists` as `NumberPolygons`
/// numbers `polyhedra`: 0 where they cancel, -1 where the polygon faces the other way.
inline ScratchArray<std::int8_t> NetOrientations(std::span<ZylQevBSPPolyhedron* const> polyhedra,
                                                 const NumberedLists<ZylQevBSPPolygon>& lists) {
  const ScratchArray<int> sums(lists.Objects().size());
  std::ranges::fill(sums, 0);
  for (std::size_t i = 0; i < polyhedra.size(); ++i) {
    for (std::size_t k = 0; k < lists[i].size(); ++k) sums[lists[i][k]] += polyhedra[i]->GetPolygonOrientation(k);
  }
  ScratchArray<std::int8_t> signs(sums.size());
  for (std::size_t i = 0; i < sums.size(); ++i) signs[i] = static_cast<std::int8_t>((sums[i] > 0) - (sums[i] < 0));
  return signs;
}

/// The polygons whose net orientation is not 0, in their order.
inline NetBoundary KeepUncancelled(std::span<ZylQevBSPPolygon* const> polygons, std::span<const std::int8_t> signs,
                                   std::size_t nbOccurrences) {
  NetBoundary boundary;
  boundary.nbOccurrences = nbOccurrences;
  boundary.polygons.reserve(polygons.size() - static_cast<std::size_t>(std::ranges::count(signs, 0)));
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (signs[i] == 0) continue;
    boundary.polygons.push_back(polygons[i]);
    boundary.isReversed.push_back(signs[i] < 0);
  }
  return boundary;
}

/// The net boundary of polyhedra, as `NetOrientations` finds it.
inline NetBoundary FindNetBoundary(std::span<ZylQevBSPPolyhedron* const> polyhedra) {
  const NumberedLists<ZylQevBSPPolygon> lists = NumberPolygons(polyhedra);
  return KeepUncancelled(lists.Objects(), NetOrientations(polyhedra, lists), lists.NbEntries());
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
  // The vertices of a small boundary, which an export finds mostly known, are looked over on the calling thread first:
  // that costs less than waking the threads.
  constexpr std::size_t kLookedOverBelow = 8192;
  const auto isKnown = [](const ZylQevBSPPolygon* polygon) {
    const auto points = polygon->GetPoints();
    return points.size() == polygon->GetNbEdges() && std::ranges::find(points, nullptr) == points.end();
  };
  if (polygons.size() < kLookedOverBelow &&
      std::ranges::all_of(polygons, [&](const ZylQevBSPPolygon* polygon) { return !polygon || isKnown(polygon); }))
    return;
  ForEach(polygons, kParallelFrom, [](const ZylQevBSPPolygon* polygon) {
    if (polygon) std::ignore = polygon->UpdatePoints();
  });
}

/// A loop for each polygon, whose missing vertices are computed; a null one is empty.
inline NumberedLists<ZylQevBSPPoint> NumberVertices(std::span<ZylQevBSPPolygon* const> polygons) {
  ComputeVertices(polygons);
  return {polygons.size(), [&](std::size_t i) { return LoopOf(polygons[i]); },
          NumberedLists<ZylQevBSPPoint>::Sharing::kMostlyShared};
}

/// The polygons' vertices, numbered as `NumberVertices` numbers them, without the loops' numbers: `LoopOf` then reads
/// each polygon's.
inline ObjectNumbers<ZylQevBSPPoint> NumberVertexObjects(std::span<ZylQevBSPPolygon* const> polygons) {
  ComputeVertices(polygons);
  return {polygons.size(), [&](std::size_t i) { return LoopOf(polygons[i]); }};
}

/// The polygons' vertices, numbered as `NumberVertices` numbers them, with the loops' numbers kept as those of a small
/// boundary are, so that a reader of the loops looks no vertex up.
inline ObjectNumbers<ZylQevBSPPoint> NumberVertexLoops(std::span<ZylQevBSPPolygon* const> polygons) {
  auto [starts, numbers, objects] = NumberVertices(polygons).Release();
  return {std::move(starts), std::move(numbers), std::move(objects)};
}

}  // namespace zyl
