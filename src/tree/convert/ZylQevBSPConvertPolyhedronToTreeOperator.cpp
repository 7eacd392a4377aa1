/*
 * Builds a BSP tree from the boundary of a solid. Run checks the polygons, prepares the tree and
 * its start node, then takes one of two paths. A convex solid becomes a chain, where each face
 * cuts off one outer leaf and the rest goes on to the next face. Any other solid is split level by
 * level: each piece of boundary picks a polygon, is cut by its plane, and hands the two parts to
 * the children of its node. Both paths report new leaves to the visualisation callback, which may
 * change their side, and can store the shown polygons on the nodes.
 */
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include <zyl/tree/convert/ZylQevBSPSortConvexPolygonsOpe.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/Graft.h"

using namespace zyl;

namespace {

/// A level is shared among threads when it has this many pieces, and enough polygons to repay waking them.
constexpr std::size_t kParallelFromPieces = 4;
constexpr std::size_t kParallelFromPolygons = 128;

// Lets the conversion use each polygon and its plane without further null tests. An empty boundary
// is refused, as it gives no plane to split by.
bool IsConvertible(const ZylQevBSPPolyhedron& polyhedron) {
  const auto hasPlane = [](const ZylQevBSPPolygon* polygon) { return polygon && polygon->GetSupportingPlane(); };
  return polyhedron.GetNbPolygons() > 0 && std::ranges::all_of(polyhedron.GetPolygons(), hasPlane);
}

// Compares signed with unsigned by value, so a selector's negative "no polygon" answer is rejected
// rather than turned into a huge index.
bool IsIndexBelow(int index, std::size_t count) { return index >= 0 && std::cmp_less(index, count); }

/// The sides that a host may give to a new leaf.
bool IsSideOfALeaf(MatterSide side) {
  return side == MatterSide::kIn || side == MatterSide::kOut || side == MatterSide::kUndetermined;
}

constexpr signed char kBehindFace = -1;
constexpr signed char kInFrontOfFace = 1;

/// The mean of the polygons' vertices, each counted once for every polygon that has it.
ZylMathPoint CentroidOf(const ZylQevBSPPolyhedron& polyhedron) {
  ZylMathVector sum;
  std::size_t count = 0;
  for (const ZylQevBSPPolygon* polygon : polyhedron.GetPolygons()) {
    for (const ZylQevBSPPoint* vertex : polygon->GetVertices()) {
      if (!vertex) continue;
      sum += vertex->GetApproximatedPoint().AsVector();
      ++count;
    }
  }
  return count > 0 ? ZylMathPoint{} + sum / static_cast<double>(count) : ZylMathPoint{};
}

}  // namespace

/// The part of the boundary that has reached a node. The list of polygons is the conversion's own.
struct ZylQevBSPConvertPolyhedronToTreeOperator::Piece {
  Ref<ZylQevBSPPolyhedron> polyhedron;
  ZylQevBSPTreeNode* node = nullptr;
};

// A null tree leaves the earlier choice in place. A null start node is filled in by PrepareTree.
void ZylQevBSPConvertPolyhedronToTreeOperator::SetTree(ZylQevBSPTree* iTree, ZylQevBSPTreeNode* iStartNode) {
  if (!iTree) return;
  m_Tree = iTree;
  m_StartNode = iStartNode;
}

ZylQevErrorTypes ZylQevBSPConvertPolyhedronToTreeOperator::Run() try {
  ZylQevErrorTypes error = kFailure;
  // Checked before PrepareTree, so a boundary that can't be converted leaves the tree untouched.
  if (IsConvertible(*m_Polyhedron)) {
    PrepareTree();
    error = m_IsConvex ? ConvertConvexBrepToBSP() : ConvertBrepToBSP();
  }
  if (error) {
    PrintError("ZylQevBSPConvertPolyhedronToTreeOperator::",
               m_IsConvex ? "ConvertConvexBrepToBSP" : "ConvertBrepToBSP");
  }
  return error;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPConvertPolyhedronToTreeOperator::Run");
}

void ZylQevBSPConvertPolyhedronToTreeOperator::PrepareTree() {
  if (!m_Tree) m_Tree = MakeRef<ZylQevBSPTree>(m_Factory);
  if (!m_StartNode) m_StartNode = m_Tree->BuildRootNode();
  // The box describes the whole tree, so a conversion that starts further down must not overwrite
  // it.
  if (m_StartNode != m_Tree->GetRootNode()) return;
  if (m_IsConvex) {
    m_Tree->SetOBBAsPolyhedron(m_Polyhedron.get());
  } else {
    m_Tree->SetOBB(m_Polyhedron->GetOBB());
  }
}

// Each face adds one internal node and one outer leaf, and the last also leaves the inner leaf: a
// cube gives 6 internal nodes and 7 leaves. A selector changes only the order of the faces.
ZylQevErrorTypes ZylQevBSPConvertPolyhedronToTreeOperator::ConvertConvexBrepToBSP() {
  ZylQevBSPTreeNode* node = m_StartNode.get();
  if (!m_Selector) {
    const std::size_t nbPolygons = m_Polyhedron->GetNbPolygons();
    for (std::size_t i = 0; i < nbPolygons; ++i) {
      node = AddChainLink(*node, *m_Polyhedron->GetPolygon(i), m_Polyhedron->GetPolygonOrientation(i),
                          i + 1 == nbPolygons);
    }
    return kSuccess;
  }

  // A copy, so that erasing the faces already placed doesn't change the polyhedron.
  for (auto remaining = m_Polyhedron->GetAllPolygonsAndOrientations(); !remaining.empty();) {
    const int index = m_Selector->SelectNextPolygonIndexByPlane(remaining);
    if (!IsIndexBelow(index, remaining.size())) return kOutOfRange;
    const auto chosen = remaining.begin() + index;
    node = AddChainLink(*node, *chosen->first, chosen->second, remaining.size() == 1);
    remaining.erase(chosen);
  }
  return kSuccess;
}

ZylQevBSPTreeNode* ZylQevBSPConvertPolyhedronToTreeOperator::AddChainLink(ZylQevBSPTreeNode& ioNode,
                                                                          ZylQevBSPPolygon& iPolygon, char iOrientation,
                                                                          bool iIsLast) const {
  // A positive orientation means that the solid lies behind the plane, on the left child's side.
  // The outer leaf is then the right child.
  const bool isInsideBehind = iOrientation > 0;
  ZylQevBSPTreeNode* const inner =
      CarveHalfSpace(ioNode, iPolygon.GetSupportingPlane(), isInsideBehind, MatterSide::kIn);
  // The inner leaf of a link is the next link's node, so only the last one stays a leaf.
  const signed char outerSide = isInsideBehind ? kInFrontOfFace : kBehindFace;
  TellLeafCreated(*(isInsideBehind ? ioNode.GetRightChild() : ioNode.GetLeftChild()), iPolygon, iOrientation,
                  outerSide);
  if (iIsLast) TellLeafCreated(*inner, iPolygon, iOrientation, static_cast<signed char>(-outerSide));
  // A buried face bounds the solid, but the piece beside it takes it away: it shows nothing.
  if (m_BuildVisu && !iPolygon.IsBuried()) {
    auto shown = MakeRef<ZylQevBSPPolyhedron>();
    shown->AddAPolygon(&iPolygon, iOrientation);
    Show(ioNode, std::move(shown));
  }
  return inner;
}

ZylQevErrorTypes ZylQevBSPConvertPolyhedronToTreeOperator::ConvertBrepToBSP() {
  ZylQevErrorTypes firstError = kSuccess;
  // The conversion works on its own copy, because choosing a polygon may reorder the list.
  std::vector<Piece> level{{MakeRef<ZylQevBSPPolyhedron>(*m_Polyhedron), m_StartNode.get()}};
  std::vector<Piece> next;
  while (!level.empty()) {
    std::size_t nbPolygons = 0;
    for (const Piece& piece : level) nbPolygons += piece.polyhedron->GetNbPolygons();
    // Both thresholds must be met: 8 pieces with 100 polygons in all stay on one thread, while 4
    // pieces with 128 are shared.
    const std::size_t parallelFrom = nbPolygons >= kParallelFromPolygons ? kParallelFromPieces : kNeverParallel;

    // Each piece has two slots of its own, such as 6 and 7 for piece 3, so threads never write to
    // the same one and the order doesn't depend on their timing.
    next.assign(2 * level.size(), Piece{});
    const auto levelError = ForEachIndex(level.size(), parallelFrom, [&](std::size_t i) {
      // The piece is moved out of the level, so its reference to the polyhedron is dropped as soon
      // as it has been split.
      const auto error = ConvertBrepToBSPRec(std::exchange(level[i], {}), next[2 * i], next[2 * i + 1]);
      return error ? Fail(error, "ZylQevBSPConvertPolyhedronToTreeOperator::ConvertBrepToBSPRec") : kSuccess;
    });
    // An error doesn't stop the other pieces: they are still converted to the end, and the first
    // error is returned.
    if (!firstError) firstError = levelError;
    // Empty slots belong to sides that became leaves or to pieces that failed; neither has
    // anything left to split.
    std::erase_if(next, [](const Piece& piece) { return !piece.polyhedron; });
    level.swap(next);
  }
  return firstError;
}

ZylQevErrorTypes ZylQevBSPConvertPolyhedronToTreeOperator::ConvertBrepToBSPRec(const Piece& iPiece, Piece& oBehind,
                                                                               Piece& oInFront) const {
  const int index = ChooseSplittingPolygon(*iPiece.polyhedron);
  if (!IsIndexBelow(index, iPiece.polyhedron->GetNbPolygons())) return kOutOfRange;
  ZylQevBSPPolygon& polygon = *iPiece.polyhedron->GetPolygon(index);
  const char orientation = iPiece.polyhedron->GetPolygonOrientation(index);
  const bool isSolidBehind = orientation > 0;

  // The polygons in the plane go to neither part, so every level is left with fewer planes to place.
  ZylQevBSPSplitPolyhedronByPlaneOpe splitter(polygon.GetSupportingPlane(), iPiece.polyhedron.get());
  splitter.SetObjectFactory(m_Factory);
  splitter.SetBuildCoplanarPolyhedron();
  // Up to here neither the node nor the outputs have been changed, so a failed split leaves the
  // node unbranched.
  if (const auto error = splitter.Run()) return Fail(error, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run");
  ZylQevBSPPolyhedron* behind = nullptr;
  ZylQevBSPPolyhedron* inFront = nullptr;
  splitter.GetResult(behind, inFront);

  // A side that no boundary reaches is one cell, and the polygon tells whether it is solid.
  const auto sideOf = [](const ZylQevBSPPolyhedron* part, bool isSolid) {
    return part ? MatterSide::kInternal : isSolid ? MatterSide::kIn : MatterSide::kOut;
  };
  ZylQevBSPTreeNode& node = *iPiece.node;
  // With the solid behind, a missing part behind gives a kIn leaf and a missing part in front a
  // kOut leaf. A part that exists makes its child kInternal, to be branched on the next level.
  node.Branch(polygon.GetSupportingPlane(), sideOf(behind, isSolidBehind), sideOf(inFront, !isSolidBehind));
  node.SetAttribute(polygon.GetAttribute());
  if (!behind) TellLeafCreated(*node.GetLeftChild(), polygon, orientation, kBehindFace);
  if (!inFront) TellLeafCreated(*node.GetRightChild(), polygon, orientation, kInFrontOfFace);
  oBehind = {Share(behind), node.GetLeftChild()};
  oInFront = {Share(inFront), node.GetRightChild()};
  if (m_BuildVisu && splitter.GetCoplanarPolyhedron()) Show(node, Share(splitter.GetCoplanarPolyhedron()));
  return kSuccess;
}

int ZylQevBSPConvertPolyhedronToTreeOperator::ChooseSplittingPolygon(ZylQevBSPPolyhedron& ioPiece) const {
  // Sorting by centroid takes precedence over a selector. With neither, the first polygon splits.
  if (!m_SortByCentroid) return m_Selector ? m_Selector->SelectNextPolygonIndexByPlane(ioPiece) : 0;
  if (ioPiece.GetNbPolygons() > 1) {
    // The sort acts on the piece itself, and index 0 is then its choice. The result is ignored
    // because any polygon is a valid splitter, so a failed sort affects only the shape of the
    // tree.
    std::ignore = ZylQevBSPSortConvexPolygonsOpe(&ioPiece, CentroidOf(ioPiece), /*iFullSort=*/false).Run();
  }
  return 0;
}

void ZylQevBSPConvertPolyhedronToTreeOperator::Show(ZylQevBSPTreeNode& ioNode,
                                                    Ref<ZylQevBSPPolyhedron> iPolygons) const {
  if (m_InvertVisu) iPolygons->ReversePolygonsOrientation();
  // Taken before the move below: the reference stays good because the node then keeps the
  // polyhedron alive.
  const PolygonList& polygons = iPolygons->GetPolygons();
  ioNode.SetVisuPolyhedron(std::move(iPolygons));
  if (m_VisuCallback) m_VisuCallback->OnVisuPolygonsAdded({polygons.begin(), polygons.end()});
}

// Offers the leaf's side to the host, which may overwrite it. When a level is shared among
// threads, these calls can come from several of them at once.
void ZylQevBSPConvertPolyhedronToTreeOperator::TellLeafCreated(ZylQevBSPTreeNode& ioLeaf, ZylQevBSPPolygon& iFace,
                                                               char iOrientation, signed char iSideOfFace) const {
  if (!m_VisuCallback) return;
  MatterSide side = ioLeaf.GetMatterSide();
  m_VisuCallback->OnLeafCreated(&iFace, iOrientation, iSideOfFace, &side);
  // Any other answer, such as kInternal, is ignored and the leaf keeps its side.
  if (IsSideOfALeaf(side)) ioLeaf.SetMatterSide(side);
}
