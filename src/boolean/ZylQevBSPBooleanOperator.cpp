/*
 * Runs a union, a subtraction or an intersection of a BSP tree with pieces of polyhedra, or only
 * reports what an intersection would meet. The caller gives the tree first, then the elements with
 * their pieces, then calls a run method; these lead to one common routine. That routine merges
 * element by element into a single shared outcome and then settles it: stale cells, report,
 * simplification, rebuild and refinement. Whether the visible boundary is kept current decides if
 * the last two may run, because both start from it.
 */
#include <zyl/boolean/ZylQevBSPBooleanOperator.h>

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_set.hpp>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/ZylQevBSPUtilities.h>

#include "boolean/Merge.h"
#include "boolean/MergeAtOnce.h"
#include "boolean/Simplify.h"
#include "geometry/Boundary.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

using Type = ZylQevBSPBooleanOperationType;
using ZylXafBSPSweepSpatialDispatcherNS::DispatcherElem;

constexpr const char* kRunBooleanOperation = "ZylQevBSPBooleanOperator::RunBooleanOperation";

/// How far a piece may stick out of the tree's box before the box is widened.
constexpr double kInclusionTolerance = 0.001;

// The report-only intersection falls through to the same rule as the real one; what sets them
// apart is `onlyReports`, not the rule.
BooleanRule RuleOf(Type type) {
  return type == Type::kUnion ? kUnionRule : type == Type::kSubtraction ? kSubtractionRule : kIntersectionRule;
}

/// Merges the pieces one after the other. An intersection is with their union, so it first marks what each one holds.
/// A union or a subtraction of several pieces merges them cell by cell, the cells in parallel.
void MergeElement(Boolean boolean, const DispatcherElem& element, ZylQevBSPTreeNode& start, bool simplifies,
                  ZylQevPerfo* spy, MergeOutcome& outcome) {
  const bool isMany = element.pieces.size() > 1 && !boolean.onlyReports;
  // Merging two disjoint pieces one after the other under the intersection rule would leave
  // nothing, since the second would empty what the first kept. A rule that changes what lies
  // outside is therefore replaced by marking.
  const bool marks = isMany && boolean.rule.Changes(Cover::kOutside);
  if (marks) boolean.rule = kMarkingRule;
  if (isMany && !marks) {
    MergeAtOnce(boolean, element.pieces, {&start, element.spatialNode}, simplifies, spy, outcome);
  } else {
    outcome.hasStaleCells |= !boolean.updatesVisu;
    for (const ZylQevBSPPieceOfOperand& piece : element.pieces) {
      if (piece.polyhedron) MergePiece(boolean, piece, {&start, element.spatialNode}, spy, outcome);
    }
  }
  if (marks) {
    // The order matters. Matter that no piece has marked lies outside their union and goes first;
    // only then do the marked leaves become matter. The other way round, the marked leaves would
    // turn into kIn and then be emptied with the rest.
    RelabelLeaves(start, MatterSide::kIn, MatterSide::kOut);
    RelabelLeaves(start, kMarked, MatterSide::kIn);
  }
  // The boundary on the planes above has not been kept current, and the caller may come back to the start node.
  if (boolean.onlyReports) return;
  for (ZylQevBSPTreeNode* node = &start; node; node = node->GetMother()) node->SetVisuIsTracked(false);
}

/// The spy hears of the same phases whatever the operand.
void MergeNothing(const Boolean& boolean, ZylQevPerfo* spy) {
  const auto tick = [&](const char* phase) { const ZylQevPerfoScopedTimer timer(spy, kBooleanTimers, phase); };
  tick("ReachTheLeaves");
  tick("LeavesClassification");
  if (!boolean.onlyReports) tick("Blossoming");
}

/// Each node once, in order of first appearance.
ZylQevBSPBooleanOperator::NodeList ListOnce(const std::vector<ZylQevBSPTreeNode*>& nodes) {
  ZylQevBSPBooleanOperator::NodeList list;
  boost::unordered_flat_set<const ZylQevBSPTreeNode*> listed;
  for (ZylQevBSPTreeNode* node : nodes) {
    if (listed.insert(node).second) list.push_back(node);
  }
  return list;
}

}  // namespace

// Comes before the second operand given as a polyhedron, which copies the start node into its
// element. The third argument has no effect.
void ZylQevBSPBooleanOperator::SetFirstOperand(ZylQevBSPTree* iTree, ZylQevBSPTreeNode* iStartNode,
                                               ZylQevBSPTreeNode* /*iSecondNode*/) {
  m_BSP = iTree;
  m_StartNode = iStartNode;
}

ZylQevErrorTypes ZylQevBSPBooleanOperator::SetSecondOperand(Elements&& iElements, bool /*iFlag*/) {
  m_Elements = std::move(iElements);
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPBooleanOperator::SetSecondOperand(ZylQevBSPPolyhedron* ipBRep, ZylQevBSPTree* iTree,
                                                            bool iIsConvex, const ZylMathOBB* iBox) try {
  // Cleared before the check, so that a refused polyhedron leaves no operand of an earlier call
  // behind.
  m_Elements.clear();
  if (IsNull(ipBRep, "ipBRep")) return kFailure;
  DispatcherElem& element = *m_Elements.emplace_back();
  element.pieces.emplace_back(ipBRep, iIsConvex ? kConvex : kNotConvex,
                              iBox ? *iBox : ZylMathOBB(ipBRep->GetEnclosure()), iTree);
  element.node = m_StartNode;
  element.spatialNode = m_StartNode && m_StartNode->IsSpartialPartitionNode() ? m_StartNode : nullptr;
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPBooleanOperator::SetSecondOperand");
}

// Any nonzero `iSimplify` counts as true, since the common routine takes a bool: 2 asks for the
// same as 1. An exception comes back as kFailure.
ZylQevErrorTypes ZylQevBSPBooleanOperator::RunIntersection(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector) {
  const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "Intersection");
  const auto error = AnswerWithoutThrowing(
      kFailure, kRunBooleanOperation, [&] { return RunBooleanOperation(Type::kIntersection, iSimplify, iSelector); });
  return error ? Fail(error, kRunBooleanOperation) : kSuccess;
}

ZylQevErrorTypes ZylQevBSPBooleanOperator::RunIntersectionNoModification(unsigned char iSimplify,
                                                                         ZylQevBSPPlaneSelector* iSelector) {
  const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "IntersectionNoModification");
  const auto error = AnswerWithoutThrowing(kFailure, kRunBooleanOperation, [&] {
    return RunBooleanOperation(Type::kIntersectionNoModification, iSimplify, iSelector);
  });
  return error ? Fail(error, kRunBooleanOperation) : kSuccess;
}

ZylQevErrorTypes ZylQevBSPBooleanOperator::RunUnion(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector) {
  const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "Union");
  const auto error = AnswerWithoutThrowing(kFailure, kRunBooleanOperation,
                                           [&] { return RunBooleanOperation(Type::kUnion, iSimplify, iSelector); });
  return error ? Fail(error, kRunBooleanOperation) : kSuccess;
}

ZylQevErrorTypes ZylQevBSPBooleanOperator::RunSubstract(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector) {
  const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "Difference");
  const auto error = AnswerWithoutThrowing(
      kFailure, kRunBooleanOperation, [&] { return RunBooleanOperation(Type::kSubtraction, iSimplify, iSelector); });
  return error ? Fail(error, kRunBooleanOperation) : kSuccess;
}

ZylQevErrorTypes ZylQevBSPBooleanOperator::RunBooleanOperation(Type iType, bool iSimplify,
                                                               ZylQevBSPPlaneSelector* iSelector) {
  if (IsNull(m_BSP, "m_BSP") || IsNull(m_BSP->GetRootNode(), "RootNode")) return kFailure;
  // Counted over all elements, because several pieces turn off the upkeep of the visible boundary
  // for the whole run, even when each element holds just one. Nothing in the run turns it on
  // again.
  std::size_t nbPieces = 0;
  for (const DispatcherElem& element : m_Elements) nbPieces += element.pieces.size();
  if (nbPieces > 1) m_UpdateVisu = false;
  // Only a union can put matter outside the tree's box; the other operations keep or remove what
  // is there.
  if (iType == Type::kUnion && !m_IsOBBInclusionTestDisabled) UpdateTreeOBB();

  // The surface is reported for a single piece only. Regrowing needs simplification and a current
  // visible boundary, and is left out for intersections. `visuCallback` is null when that boundary
  // is not updated, while `leafCallback` gets the same callback in either case.
  const Boolean boolean{
      .tree = *m_BSP,
      .rule = RuleOf(iType),
      .onlyReports = iType == Type::kIntersectionNoModification,
      .reportsSurface = nbPieces == 1,
      .updatesVisu = m_UpdateVisu,
      .mayRegrow = iSimplify && m_UpdateVisu && (iType == Type::kUnion || iType == Type::kSubtraction),
      .factory = m_Factory,
      .selector = iSelector,
      .visuCallback = m_UpdateVisu ? m_VisuCallback : nullptr,
      .leafCallback = m_VisuCallback,
      .classificationCallback = m_ClassificationCallback};
  MergeOutcome outcome;
  for (const DispatcherElem& element : m_Elements) {
    // The element's own node wins over the operator's, and the root is the last resort, so `start`
    // is never null here.
    ZylQevBSPTreeNode* start = element.node ? element.node : m_StartNode ? m_StartNode : m_BSP->GetRootNode();
    MergeElement(boolean, element, *start, iSimplify, m_Spy, outcome);
  }
  if (nbPieces == 0) MergeNothing(boolean, m_Spy);
  // Must come before the refinement below, which reads the list of impacted nodes that it fills.
  const auto error = FinishRun(outcome, iSimplify, nbPieces);
  // Halving a cell rebuilds it from its visible boundary, which must be current.
  if (!error && m_UpdateVisu && !boolean.onlyReports) {
    const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "RefineBusySpatialLeaves");
    m_BSP->RefineBusySpatialLeaves(m_ImpactedSpatialNodes, m_VisuCallback);
  }
  return error;
}

// Marks stale cells and keeps the report before it looks at the failures, so both are done for a
// failed run too. A blossoming failure ends it there; a walk failure still lets the simplification
// run but bars the rebuild, and is returned at the end.
ZylQevErrorTypes ZylQevBSPBooleanOperator::FinishRun(const MergeOutcome& iOutcome, bool iSimplify,
                                                     std::size_t iNbPieces) {
  m_ImpactedSpatialNodes = ListOnce(iOutcome.impactedSpatialNodes);
  if (iOutcome.hasStaleCells && iOutcome.isTreeModified) m_BSP->SetBoundaryStale(m_ImpactedSpatialNodes);
  // A rebuild or a halving of a cell that shows less than its boundary would lose the planes of the buried faces.
  if (!iOutcome.hidden.empty()) {
    std::vector<ZylQevBSPTreeNode*> cells(iOutcome.hidden.size());
    std::ranges::transform(iOutcome.hidden, cells.begin(), &HiddenBoundary::cell);
    m_BSP->SetBoundaryStale(ListOnce(cells));
  }
  KeepReport(iOutcome.report);
  if (iOutcome.blossomFailure) {
    return Fail(iOutcome.walkFailure ? iOutcome.walkFailure : iOutcome.blossomFailure, kRunBooleanOperation,
                " (Blossoming)");
  }

  if (iSimplify) {
    const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "Simplify");
    if (iNbPieces == 1) Simplify(iOutcome.weakenedNodes);
  }
  // A rebuild starts from the visible boundary, so a stale one would undo cuts.
  if (m_RebuildSteps != 0 && m_UpdateVisu && !iOutcome.walkFailure) {
    std::ignore = m_BSP->RebuildOldTreeNode(m_ImpactedSpatialNodes, m_RebuildSteps);
  }
  // A difference between the two flags is only printed and does not change the result.
  if (m_UpdateVisu && iOutcome.isTreeModified != iOutcome.isVisuModified) {
    PrintLine("/!\\ : ", kRunBooleanOperation, " : bspHasBeenModified (", iOutcome.isTreeModified,
              ") != visuHasBeenModified (", iOutcome.isVisuModified, ")");
  }
  return iOutcome.walkFailure ? Fail(iOutcome.walkFailure, kRunBooleanOperation) : kSuccess;
}

// Each box is tested against the tree's box as widened by the pieces before it, so a piece that
// already fits costs one test. A piece that sticks out by 0.0005 is let through; one that sticks
// out by 0.002 widens the box.
void ZylQevBSPBooleanOperator::UpdateTreeOBB() {
  const ZylQevPerfoScopedTimer timer(m_Spy, kBooleanTimers, "UpdateTreeOBB");
  for (const DispatcherElem& element : m_Elements) {
    for (const ZylQevBSPPieceOfOperand& piece : element.pieces) {
      if (!piece.polyhedron || piece.polyhedron->GetNbPolygons() == 0) continue;
      const ZylMathOBB box = piece.polyhedron->GetOBB();
      if (m_BSP->GetOBB().IsContaining(box, kInclusionTolerance)) continue;
      PrintLine(kRunBooleanOperation, " : Tree OBB does not contain second operand one !");
      ZylMathOBB widened;
      std::ignore = ZylQevBSPUtilities::ComputeUnion(m_BSP->GetOBB(), box, widened);
      m_BSP->SetOBB(widened);
    }
  }
}

// The result list has bare pointers; the references kept beside it hold the polygons alive for
// whoever reads them. Both lists grow in step and are not emptied here.
void ZylQevBSPBooleanOperator::KeepReport(const IntersectionReport& iReport) {
  for (const auto& [polygon, orientation] : iReport.polygons) {
    m_ResultPolygons.emplace_back(polygon.get(), orientation);
    m_HeldPolygons.push_back(polygon);
  }
  std::vector<ZylQevBSPTreeNode*> leaves;
  for (ZylQevBSPTreeNode* node : ListOnce(iReport.spatialNodes)) {
    if (node->IsASpatialPartitionLeaf()) {
      leaves.push_back(node);
    } else {
      std::ignore = ZylQevBSPTreeNode::CollectSpatialPartitionLeaves(node, leaves);
    }
  }
  m_ImpactedSpatialLeaves.insert(leaves.begin(), leaves.end());
}
