#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <zyl/diagnostics/ZylQevPerfo.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/tree/ZylQevBSPTree.h>

#include "geometry/NumberedBoundary.h"
#include "geometry/ObjectNumbers.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// The distinct polygons that a tree shows, numbered in order of first appearance.
struct ShownBoundary {
  NumberedLists<ZylQevBSPPolygon> numbered;   ///< Its objects alone.
  ScratchArray<std::int8_t> netOrientations;  ///< As `NetOrientations` finds them.
  std::size_t nbOccurrences = 0;              ///< Of every polygon in the shown polyhedra, cancelled or not.
  /// The vertices of the polygons that do not cancel, in their order, where the closure followed the points that it
  /// merged and inserted: a small boundary's. Each entry keeps its number, but the numbers are the closure's ids of the
  /// points, not in order of first appearance (`RanksOfFirstAppearance` finds it).
  std::optional<ObjectNumbers<ZylQevBSPPoint>> netVertices;
};

/// The polygons of a shown boundary whose occurrences do not cancel, as `FindNetBoundary` finds them.
inline NetBoundary NetBoundaryOf(const ShownBoundary& shown) {
  return KeepUncancelled(shown.numbered.Objects(), shown.netOrientations, shown.nbOccurrences);
}

/// Work on the shown polygons that reads only their planes and attributes, which closing leaves as they are, and the
/// signs of their orientations. It must not change the polygons, and may run on another thread.
using BesideClosure = std::function<void(const ShownBoundary&)>;

/// Closes the tree's visible boundary as `ZylQevBSPTreeVisuClosureOperator::Run` does, timed on the spy as it times it,
/// and, unless `oShown` is null, answers the polygons that the tree then shows, which the closure collected and
/// numbered, so that a writer need not collect and number them again. Its polygons stay the tree's: nothing may change
/// the visible polyhedra until they are written. A small boundary runs `iBeside`, where there is one, beside its search
/// for equal points, whose threads have room for it; a larger one does not run it, since what it finds would stand on
/// the closure's height. Throws when memory runs out.
ZylQevErrorTypes CloseShownBoundary(ZylQevBSPTree& ioTree, ZylQevPerfo* iSpy, std::optional<ShownBoundary>* oShown,
                                    const BesideClosure& iBeside = {});

}  // namespace zyl
