#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include <zyl/boolean/ZylQevBSPPieceOfOperand.h>
#include <zyl/geometry/ZylQevErrorTypes.h>

#include "boolean/Boolean.h"
#include "boolean/VisiblePolygons.h"
#include "geometry/Parallel.h"

namespace zyl {

/// A boolean on a tool's move takes about a millisecond, mostly in one or two cells, and is quickest on one thread.
/// Threads repay the traffic between their caches only from this many polygons on.
inline constexpr std::size_t kParallelFromPolygons = 4096;

/// The `parallelFrom` of a loop whose items have this many polygons in all.
constexpr std::size_t ParallelFrom(std::size_t nbPolygons) {
  return nbPolygons >= kParallelFromPolygons ? 2 : kNeverParallel;
}

template <class Item>
void MoveAll(std::vector<Item>& from, std::vector<Item>& to) {
  std::ranges::move(from, std::back_inserter(to));
}

/// A node, and the nearest spatial-partition node above it that is known.
struct Place {
  ZylQevBSPTreeNode* node;
  ZylQevBSPTreeNode* spatialNode;
};

/// A child whose whole cell lies inside or outside the piece.
struct CoveredChild {
  Place place;
  Cover cover;
  /// The mother, when her plane has the same cover on its other side; else her boundary has been seen to.
  ZylQevBSPTreeNode* coveredMother;
};

/// A leaf on which the boolean acts, or a subtree that has lost all its boundary, and the faces of the piece that bound
/// the result within its cell.
struct Graft {
  Place place;
  Ref<ZylQevBSPPolyhedron> surface;
  bool isConvex;
};

/// The boundary that a boolean which only reports has found, and the spatial nodes under which it lies.
struct IntersectionReport {
  void Add(const ZylQevBSPPolyhedron* polyhedron);
  void Append(IntersectionReport&& other);

  std::vector<ShownPolygon> polygons;
  std::vector<ZylQevBSPTreeNode*> spatialNodes;
};

/// What a walk has found. No graft or child lies under another.
struct ReachTheLeavesResult_t {
  void Append(ReachTheLeavesResult_t&& other);

  std::vector<Graft> grafts;
  std::vector<CoveredChild> children;
  std::vector<ZylQevBSPTreeNode*> impactedSpatialNodes;
  std::vector<Ref<ZylQevBSPTreeNode>> blankedNodes;  ///< Those that have lost their last visible polygon.
  std::vector<ZylQevBSPTree::Growth> visits;         ///< The nodes that the walk went through below each spatial leaf.
  IntersectionReport report;
  bool isVisuModified = false;
  ZylQevErrorTypes failure = kSuccess;  ///< The first. Nothing below the node that met it was reached.
};

/// The part of a piece that an earlier walk has already brought down to a node, and the operand that holds it, which is
/// only read. The walk made it by the planes of the nodes above, so it is what the piece is in that node's cell.
struct Arrival {
  const Operand& operand;
  const OperandPart& part;
};

/// Pushes a piece down from its start and updates the visible boundary of the nodes whose plane it touches; the shape
/// of the tree and its leaves stay as they are. The result does not depend on the threads. Without an arrival, the walk
/// takes the whole piece on and divides it down to the start first.
ReachTheLeavesResult_t ReachTheLeaves(const Boolean& boolean, const ZylQevBSPPieceOfOperand& piece, const Place& start,
                                      const Arrival* arrival = nullptr);

}  // namespace zyl
