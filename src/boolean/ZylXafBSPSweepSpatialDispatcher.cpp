/*
 * Carries pieces down a BSP tree, level by level, and lists the nodes where a boolean has work to
 * do. At an inner node each piece is split by the node's plane and its parts enter the children; a
 * leaf becomes a result if the operation may change it. Children that a piece misses can be listed
 * too, after the leaves. A box search goes down the same way but splits nothing: it tests boxes
 * against the regions of the cells and gathers nodes in a separate set.
 */
#include <zyl/boolean/ZylXafBSPSweepSpatialDispatcher.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include <zyl/tree/check/ZylQevBSPPolyhedronChecker.h>
#include <zyl/tree/check/ZylQevBSPPolyhedronVolumeOpe.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "boolean/Side.h"
#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

using Type = ZylQevBSPBooleanOperationType;
using Halves = BySide<Ref<ZylQevBSPPolyhedron>>;

constexpr double kSmallestRegionVolume = 1e-9;
constexpr double kSmallestShareOfTree = 1e-6;
constexpr std::size_t kBoxTestFromPolygons = 12;
constexpr std::size_t kParallelFromElements = 64;

/// The level from which the children that a piece passes by are listed.
constexpr std::uint64_t kFirstListedLevel = 6;

/// An intersection empties every cell that no part reaches, so it must see them all.
bool IsListedWhenPassedBy(std::uint64_t level, Type type) {
  // The level is that of the node being split, and its children lie one deeper, so outside
  // intersections the first listed children are at level 7.
  return level >= kFirstListedLevel || type == Type::kIntersection;
}

/// Whether the boolean may change the leaf where the surface of a piece reaches it.
bool MayChange(const ZylQevBSPTreeNode& leaf, Type type) {
  const bool isIn = leaf.GetMatterSide() == MatterSide::kIn;
  // The other types give false, so a box search adds no leaf to the list of results.
  return type == Type::kIntersection || (type == Type::kUnion && !isIn) || (type == Type::kSubtraction && isIn);
}

/// Whether the child already is what the boolean would make of it inside a piece.
bool IsSettled(const ZylQevBSPTreeNode& child, Type type) {
  return child.IsALeaf() && ((type == Type::kUnion && child.GetMatterSide() == MatterSide::kIn) ||
                             (type == Type::kSubtraction && child.GetMatterSide() == MatterSide::kOut));
}

/// Whether a child is a cell with faces in it. Where its sibling is partitioned further, no spatial leaf stands for it.
bool HasCarvedCell(const ZylQevBSPTreeNode& node) {
  return std::ranges::any_of(kSides, [&](Side side) {
    const ZylQevBSPTreeNode* child = Child(node, side);
    return child && !child->IsALeaf() && !child->IsSpartialPartitionNode();
  });
}

bool IsConvex(const ZylQevBSPPolyhedron& polyhedron) {
  return ZylQevBSPPolyhedronChecker(polyhedron).RunATest(PolyhedronCheck::kConvexity) == kSuccess;
}

void GiveToInnerHalves(const ZylQevBSPPolyhedron& coplanar, const ZylQevBSPPlane& plane, Halves& halves) {
  for (const auto& [polygon, orientation] : coplanar.GetAllPolygonsAndOrientations()) {
    Ref<ZylQevBSPPolyhedron>& half = halves[InnerSide(*polygon, orientation, plane)];
    // A side that got no part of the solid still gets a half when a face in the plane belongs to
    // it.
    if (!half) half = MakeRef<ZylQevBSPPolyhedron>();
    half->AddAPolygon(polygon, orientation);
  }
}

}  // namespace

/// What becomes of the pieces of one element.
struct ZylXafBSPSweepSpatialDispatcher::Outcome {
  BySide<Pieces> entering;
  BySide<Pieces> passingBy;
  // Set for leaves only, which have no entering parts, so that the element itself can be moved
  // into the results.
  bool isResult = false;
};

// For a tree box of volume 1000 the share gives 1e-3, which wins; for one of 1e-4 it gives 1e-10
// and the floor of 1e-9 holds. A null tree is accepted here and refused by `DispatchOBB`.
ZylXafBSPSweepSpatialDispatcher::ZylXafBSPSweepSpatialDispatcher(ZylQevBSPTree* iTree)
    : m_Tree(iTree),
      m_MinRegionVolume(std::max(kSmallestRegionVolume, iTree ? kSmallestShareOfTree * iTree->GetOBB().Volume() : 0)) {
  PrintLine("Dispatcher Min Region Volume ", m_MinRegionVolume);
}

// A failure is noted and the walk goes on, so the result list can be filled even when the return
// value is an error. The last argument has no effect.
ZylQevErrorTypes ZylXafBSPSweepSpatialDispatcher::DispatchOBB(const Pieces& iPieces, Type iType,
                                                              double /*iUnused*/) try {
  if (IsNull(m_Tree, "m_Tree")) return kFailure;
  m_Result.clear();
  FirstFailure failure;
  std::vector<DispatcherElem> passedBy;
  std::vector<DispatcherElem> level{{iPieces, m_Tree->GetRootNode()}};

  while (!level.empty()) {
    // Regions share ancestors, so they are computed before the tasks start.
    for (const DispatcherElem& element : level) {
      if (iType == Type::kBoxOnly && element.node && element.node->IsSpartialPartitionNode()) {
        failure.Note(element.node->ComputeRegionAtNode(nullptr, nullptr));
      }
    }
    // Each task has its own outcome to fill, and the loop below joins them in index order, so the
    // order of the lists does not depend on the timing of the tasks.
    std::vector<Outcome> outcomes(level.size());
    failure.Note(ForEachIndex(level.size(), kParallelFromElements,
                              [&](std::size_t i) { return DispatchForLevel(level[i], iType, outcomes[i]); }));

    std::vector<DispatcherElem> nextLevel;
    for (std::size_t i = 0; i < level.size(); ++i) {
      const auto pass = [&](Pieces& pieces, Side side, std::vector<DispatcherElem>& list) {
        if (pieces.empty()) return;
        list.push_back({std::move(pieces), Child(*level[i].node, side), nullptr, level[i].level + 1});
      };
      for (const Side side : kSides) {
        pass(outcomes[i].entering[side], side, nextLevel);
        // Kept apart from the next level: a child that a piece passes by is listed as it is and
        // not walked further for that piece.
        pass(outcomes[i].passingBy[side], side, passedBy);
      }
      if (outcomes[i].isResult) m_Result.push_back(std::move(level[i]));
    }
    level = std::move(nextLevel);
  }

  // The deepest first, so that a boolean which takes them in order never meets a node that it has already dropped.
  std::move(passedBy.rbegin(), passedBy.rend(), std::back_inserter(m_Result));
  return failure.Code();
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylXafBSPSweepSpatialDispatcher::DispatchOBB");
}

ZylQevErrorTypes ZylXafBSPSweepSpatialDispatcher::DispatchForLevel(const DispatcherElem& iElement, Type iType,
                                                                   Outcome& oOutcome) {
  ZylQevBSPTreeNode* node = iElement.node;
  if (IsNull(node, "CurrentNode")) return kFailure;
  if (node->IsALeaf()) {
    // The box was tested only against the nodes above; a leaf of matter is taken without a test of
    // its own.
    if (iType == Type::kBoxOnly && node->GetMatterSide() == MatterSide::kIn) m_FiltrageResult.insert(node);
    oOutcome.isResult = MayChange(*node, iType);
    return kSuccess;
  }
  // An element is only made for pieces, so one without any below the root is a fault of the caller.
  if (iElement.pieces.empty()) return Fail(kFailure, "ZylXafBSPSweepSpatialDispatcher::DispatchForLevel");

  FirstFailure failure;
  for (const ZylQevBSPPieceOfOperand& piece : iElement.pieces) {
    failure.Note(iType == Type::kBoxOnly ? DispatchBox(piece, *node, oOutcome)
                                         : DispatchPolyhedron(piece, iElement, iType, oOutcome));
  }
  return failure.Code();
}

ZylQevErrorTypes ZylXafBSPSweepSpatialDispatcher::DispatchBox(const ZylQevBSPPieceOfOperand& iPiece,
                                                              ZylQevBSPTreeNode& iNode, Outcome& oOutcome) {
  if (!iNode.IsSpartialPartitionNode()) return kSuccess;
  bool intersecting = false;
  if (const auto error = IsIntersecting(iPiece.box, &iNode, intersecting)) {
    return Fail(error, "ZylQevBSPDispatcher::IsIntersecting");
  }
  if (!intersecting) return kSuccess;

  if (iNode.IsASpatialPartitionLeaf() || HasCarvedCell(iNode)) m_FiltrageResult.insert(&iNode);
  if (iNode.IsASpatialPartitionLeaf()) return kSuccess;
  // The box is not split: both children get it, and a partition cell that it misses drops it on
  // the next level.
  for (Pieces& pieces : oOutcome.entering) pieces.push_back(iPiece);
  return kSuccess;
}

ZylQevErrorTypes ZylXafBSPSweepSpatialDispatcher::DispatchPolyhedron(const ZylQevBSPPieceOfOperand& iPiece,
                                                                     const DispatcherElem& iElement, Type iType,
                                                                     Outcome& oOutcome) const {
  if (!iPiece.polyhedron) return kSuccess;
  ZylQevBSPPlane* plane = iElement.node->GetPlane();
  ZylQevBSPSplitPolyhedronByPlaneOpe splitter(plane, iPiece.polyhedron.get());
  splitter.SetObjectFactory(m_Factory);
  splitter.SetBuildCoplanarPolyhedron();
  splitter.SetInputConvexity(iPiece.nonConvex == kConvex);
  splitter.AllowMultithreading();
  if (iPiece.polyhedron->GetNbPolygons() >= kBoxTestFromPolygons) splitter.SetPolyhedronOBB(&iPiece.box);
  if (const auto error = splitter.Run()) return Fail(error, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run");

  BySide<ZylQevBSPPolyhedron*> parts{};
  splitter.GetResult(parts[kRear], parts[kFront]);
  // Halves of a convex piece are convex, and a piece that lies on one side is not cut, so only a
  // non-convex piece in two parts is worth the check. An L-shape cut along its notch gives two
  // convex halves.
  const bool recheck = m_RecheckConvexity && iPiece.nonConvex != kConvex && parts[kRear] && parts[kFront];
  BySide<std::uint32_t> nonConvex;
  for (const Side side : kSides) nonConvex[side] = recheck && IsConvex(*parts[side]) ? kConvex : iPiece.nonConvex;

  Halves halves{parts[kRear], parts[kFront]};
  if (m_JustSplitPolygons && splitter.GetCoplanarPolyhedron()) {
    GiveToInnerHalves(*splitter.GetCoplanarPolyhedron(), *plane, halves);
  }
  for (const Side side : kSides) {
    if (halves[side]) {
      // The half keeps the box of the uncut piece, which may be larger than needed but still
      // contains it.
      oOutcome.entering[side].emplace_back(halves[side].get(), nonConvex[side], iPiece.box, nullptr)->reserved =
          iPiece.reserved;
    } else if (!m_JustSplitPolygons && IsListedWhenPassedBy(iElement.level, iType) &&
               !IsSettled(*Child(*iElement.node, side), iType)) {
      // No part lies on this side, so the child gets the piece as it reached this node, not cut by
      // the plane.
      oOutcome.passingBy[side].emplace_back(iPiece.polyhedron.get(), iPiece.nonConvex, iPiece.box, nullptr);
    }
  }
  return kSuccess;
}

// Reads the region stored on the node and computes none: `DispatchOBB` does that before the tasks
// of the level start.
ZylQevErrorTypes ZylXafBSPSweepSpatialDispatcher::IsIntersecting(const ZylMathOBB& iBox, ZylQevBSPTreeNode* iNode,
                                                                 bool& oIntersecting) const {
  oIntersecting = false;
  if (!iNode) return kFailure;
  const ZylQevBSPPolyhedron* region = iNode->GetBoundaryPolyhedron();
  if (!region) return Fail(kFailure, "Il n'y a pas de BoundaryPolyhedron");
  // The cells of a spatial partition follow the axes, so their enclosure is their box and needs no fit.
  oIntersecting =
      iBox.IsIntersecting(iNode->IsSpartialPartitionNode() ? ZylMathOBB(region->GetEnclosure()) : region->GetOBB());
  return kSuccess;
}

// The counts are tested first, because the region and its volume cost more. The polygons must
// outnumber both the level and the limit of a cell: with a limit of 10, 15 polygons may grow the
// tree at level 12 but not at level 20. The volume test then stops tiny cells from being cut
// further.
bool ZylXafBSPSweepSpatialDispatcher::DoTreeMustGrow(const DispatcherElem& iElement) const {
  std::size_t nbPolygons = 0;
  for (const ZylQevBSPPieceOfOperand& piece : iElement.pieces) {
    if (piece.polyhedron) nbPolygons += piece.polyhedron->GetNbPolygons();
  }
  if (!iElement.node || iElement.level >= m_MaxTreeDepth) return false;
  if (nbPolygons <= iElement.level || nbPolygons <= m_MaxNbPolygonsInCell) return false;

  if (iElement.node->ComputeRegionAtNode(nullptr, m_Factory) != kSuccess) {
    return Fail(false, "ZylQevBSPTreeNode::ComputeRegionAtNode failed at level ", iElement.level);
  }
  const ZylQevBSPPolyhedron* region = iElement.node->GetBoundaryPolyhedron();
  return region && ZylQevBSPPolyhedronVolumeOpe(*region).ComputeGeometricProperties().volume > m_MinRegionVolume;
}

// The bands exclude each other: from 100 pieces, from 10 to 99, exactly 1, and the rest, which is
// 0 and 2 to 9. An element with 250 pieces is counted once, among the hundreds.
void ZylXafBSPSweepSpatialDispatcher::DumpStatOnDispatcher(const Elements& iElements) {
  constexpr std::size_t kHundred = 100;
  constexpr std::size_t kTen = 10;
  std::uint64_t deepest = 0;
  std::size_t mostPieces = 0;
  std::size_t withHundreds = 0;
  std::size_t withTens = 0;
  std::size_t withFew = 0;
  std::size_t withOne = 0;
  for (const DispatcherElem& element : iElements) {
    const std::size_t size = element.pieces.size();
    deepest = std::max(deepest, element.level);
    mostPieces = std::max(mostPieces, size);
    ++(size >= kHundred ? withHundreds : size >= kTen ? withTens : size != 1 ? withFew : withOne);
  }
  PrintInfo("Nb Dispatcher Nodes ", iElements.size());
  PrintInfo("Max Nb Dispatcher Tree Depth ", deepest);
  PrintInfo("Max Nb BREP in Dispatcher Nodes ", mostPieces);
  PrintInfo("Nb Nodes With More than 100 BREPS ", withHundreds);
  PrintInfo("Nb Nodes With More than 10 BREPS ", withTens);
  PrintInfo("Nb Nodes With More than 1 BREPS ", withFew);
  PrintInfo("Nb Nodes With 1 BREP ", withOne);
}
