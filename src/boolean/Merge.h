#pragma once

#include <vector>

#include <zyl/boolean/ZylQevBSPPieceOfOperand.h>
#include <zyl/geometry/ZylQevErrorTypes.h>

#include "boolean/Boolean.h"
#include "boolean/ReachTheLeaves.h"

class ZylQevPerfo;

namespace zyl {

inline constexpr const char* kBooleanTimers = "ZylQevBSPBooleanOperator";

/// A node that a buried face of a piece has grown, and the spatial cell that it lies in.
struct HiddenBoundary {
  Ref<ZylQevBSPTreeNode> node;
  ZylQevBSPTreeNode* cell;
};

/// What the pieces of one run have done so far.
struct MergeOutcome {
  std::vector<ZylQevBSPTreeNode*> impactedSpatialNodes;
  /// The nodes on buried faces. They show nothing, and their boundary is not tracked, until the piece beside them has
  /// taken the faces away.
  std::vector<HiddenBoundary> hidden;
  /// The nodes that may have lost their purpose: a child has become a leaf, or their last visible polygon has gone.
  std::vector<Ref<ZylQevBSPTreeNode>> weakenedNodes;
  IntersectionReport report;
  /// Whether a piece has changed a spatial cell without keeping the visible boundary in it current.
  bool hasStaleCells = false;
  bool isTreeModified = false;
  bool isVisuModified = false;
  ZylQevErrorTypes walkFailure = kSuccess;
  ZylQevErrorTypes blossomFailure = kSuccess;
};

/// Merges one piece into the subtree at `start`: reaches the leaves, settles the children that lie wholly inside or
/// outside the piece, and replaces the leaves that its surface crosses. Every phase runs, whatever has failed. With an
/// arrival, the piece is that part of it.
void MergePiece(const Boolean& boolean, const ZylQevBSPPieceOfOperand& piece, const Place& start, ZylQevPerfo* spy,
                MergeOutcome& ioOutcome, const Arrival* arrival = nullptr);

/// Gives the leaves of one side another, with no regard for the visible boundary.
void RelabelLeaves(ZylQevBSPTreeNode& top, MatterSide from, MatterSide to);

}  // namespace zyl
