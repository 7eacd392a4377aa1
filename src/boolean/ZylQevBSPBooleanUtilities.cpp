/*
 * Decides whether the region of a tree node lies in or out of one or several pieces, by testing
 * the vertices of a single polygon of the node. Against a convex piece the face planes settle it;
 * against another piece they settle only the clear cases, and a tree of the piece answers for the
 * rest. A vertex on the surface tells nothing, so the search goes on until one gives a side. When
 * none does, the call fails instead of guessing.
 */
#include <zyl/boolean/ZylQevBSPBooleanUtilities.h>

#include <cstddef>

#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "boolean/Side.h"
#include "geometry/Boundary.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

/// The polygon whose vertices stand for the node, or null.
const ZylQevBSPPolygon* FindRegionPolygon(const ZylQevBSPTreeNode* node) {
  // The first visible polygon comes before the sub-hyperplane, which serves only when the node
  // shows nothing.
  if (!node) return nullptr;
  const ZylQevBSPPolyhedron* visible = node->GetVisuPolyhedron();
  return visible && visible->GetNbPolygons() > 0 ? visible->GetPolygon(0) : node->GetSubHyperplane();
}

/// How many face planes have a point on their inner side, on their outer side and in them.
struct Tally {
  std::size_t inner = 0;
  std::size_t outer = 0;
  std::size_t on = 0;
};

Tally TallyFaces(const ZylQevBSPPolyhedron& polyhedron, const ZylQevBSPPoint& point) {
  Tally tally;
  for (std::size_t i = 0; i < polyhedron.GetNbPolygons(); ++i) {
    const auto side =
        ZylQevBSPPredicates::IsPointInFrontOfPlane(*polyhedron.GetPolygon(i)->GetSupportingPlane(), point);
    if (side == kOnPlane) {
      ++tally.on;
    } else {
      ++(SideOf(side) == InnerSide(polyhedron.GetPolygonOrientation(i)) ? tally.inner : tally.outer);
    }
  }
  return tally;
}

/// The first side that `classify` can tell of a vertex.
template <class Classify>
MatterSide ClassifyVertices(const ZylQevBSPPolygon& polygon, Classify&& classify) {
  for (const ZylQevBSPPoint* vertex : polygon.GetVertices()) {
    const MatterSide side = vertex ? classify(*vertex) : MatterSide::kUndetermined;
    if (side != MatterSide::kUndetermined) return side;
  }
  return MatterSide::kUndetermined;
}

ZylQevErrorTypes RequireVerdict(MatterSide side, const char* function) {
  if (side != MatterSide::kUndetermined) return kSuccess;
  return FailPlainly(kCheckFailed, "ZylQevBSPBooleanUtilities::", function, " : unable to classify !!!");
}

}  // namespace

ZylQevErrorTypes ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassification(
    const std::vector<ZylQevBSPPieceOfOperand>& iPieces, ZylQevBSPTreeNode* iNode, MatterSide& oSide) try {
  // No piece at all takes the path for several, which answers kOut. Only a single piece has its
  // own tree handed on.
  if (iPieces.size() != 1) return ClassifyRegionByPointClassificationWithMultipleBReps(iPieces, iNode, oSide);
  const ZylQevBSPPieceOfOperand& piece = iPieces.front();
  return ClassifyRegionByPointClassificationWhenSecondOperandISConvex(piece.polyhedron.get(), piece.nonConvex, iNode,
                                                                      oSide, piece.tree.get());
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassification");
}

ZylQevErrorTypes ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassificationWithMultipleBReps(
    const std::vector<ZylQevBSPPieceOfOperand>& iPieces, ZylQevBSPTreeNode* iNode, MatterSide& oSide) try {
  // The region is in the union once one piece holds it, so the loop stops there. Each call sets
  // `oSide` anew and fails when it cannot tell, so with at least one piece a loop that runs to its
  // end leaves the kOut of the last one.
  oSide = MatterSide::kOut;
  for (const ZylQevBSPPieceOfOperand& piece : iPieces) {
    if (const auto error = ClassifyRegionByPointClassificationWhenSecondOperandISConvex(
            piece.polyhedron.get(), piece.nonConvex, iNode, oSide, nullptr)) {
      return Fail(error, "ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassificationWithOnlyOneBRep");
    }
    if (oSide == MatterSide::kIn) break;
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure,
                                "ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassificationWithMultipleBReps");
}

ZylQevErrorTypes ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassificationWhenSecondOperandISConvex(
    ZylQevBSPPolyhedron* iPolyhedron, std::uint32_t iNonConvex, ZylQevBSPTreeNode* iNode, MatterSide& oSide,
    ZylQevBSPTree* iTree) try {
  // A polyhedron with at most one polygon bounds at most a half-space, so the test by planes holds
  // whatever the flag says. A missing polyhedron that is not flagged convex goes to the other
  // method, which refuses it.
  if (iNonConvex != kConvex && (!iPolyhedron || iPolyhedron->GetNbPolygons() > 1)) {
    return ClassifyRegionByPointClassificationWhenSecondOperandIsNOTConvex(iPolyhedron, iNode, oSide, iTree);
  }
  oSide = MatterSide::kUndetermined;
  const ZylQevBSPPolygon* polygon = FindRegionPolygon(iNode);
  if (!polygon) return kFailure;

  oSide = ClassifyVertices(*polygon, [&](const ZylQevBSPPoint& vertex) {
    const Tally tally = iPolyhedron ? TallyFaces(*iPolyhedron, vertex) : Tally{};
    // One outer face is enough to be out of a convex piece. For a cube, 5 inner and 1 outer give
    // kOut, 6 inner give kIn, and 5 inner with 1 on leave it to the next vertex.
    return tally.outer > 0 ? MatterSide::kOut : tally.on == 0 ? MatterSide::kIn : MatterSide::kUndetermined;
  });
  return RequireVerdict(oSide, "ClassifyRegionByPointClassificationWhenSecondOperandISConvex");
} catch (...) {
  return AnswerCurrentException(
      kFailure, "ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassificationWhenSecondOperandISConvex");
}

ZylQevErrorTypes ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassificationWhenSecondOperandIsNOTConvex(
    ZylQevBSPPolyhedron* iPolyhedron, ZylQevBSPTreeNode* iNode, MatterSide& oSide, ZylQevBSPTree* iTree) {
  oSide = MatterSide::kUndetermined;
  const ZylQevBSPPolygon* polygon = FindRegionPolygon(iNode);
  if (!iPolyhedron || !polygon) return kFailure;

  // A vertex on the same side of every face needs no tree.
  oSide = ClassifyVertices(*polygon, [&](const ZylQevBSPPoint& vertex) {
    const Tally tally = TallyFaces(*iPolyhedron, vertex);
    const std::size_t all = iPolyhedron->GetNbPolygons();
    // Here one outer face proves nothing: in an L-shaped solid, a point inside one arm can be
    // beyond the plane of a notch face. With no faces both tests would match, and the first gives
    // kOut.
    return tally.outer == all ? MatterSide::kOut : tally.inner == all ? MatterSide::kIn : MatterSide::kUndetermined;
  });
  if (oSide != MatterSide::kUndetermined) return kSuccess;

  // The caller's tree spares the conversion; a tree built here is held only until the method
  // returns.
  Ref<ZylQevBSPTree> tree = Share(iTree);
  if (!tree) {
    ZylQevBSPConvertPolyhedronToTreeOperator converter(*iPolyhedron);
    if (const auto error = converter.Run()) return error;
    tree = Adopt(converter.GetTree());
  }
  oSide = ClassifyVertices(*polygon, [&](const ZylQevBSPPoint& vertex) {
    const ZylQevExtendedBool inside = tree->ClassifyPoint(&vertex);
    return inside == kTrue ? MatterSide::kIn : inside == kFalse ? MatterSide::kOut : MatterSide::kUndetermined;
  });
  return RequireVerdict(oSide, "ClassifyRegionByPointClassificationWhenSecondOperandIsNOTConvex");
}
