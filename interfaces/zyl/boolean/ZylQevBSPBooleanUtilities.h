#pragma once

#include <cstdint>
#include <vector>

#include <zyl/boolean/ZylQevBSPPieceOfOperand.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

/// Tells whether a node's plane, where no face of the operand crosses it, lies inside the operand (IN) or outside it
/// (OUT). The witnesses are the vertices of the node's first visible polygon, or else of its sub-hyperplane. A node
/// with neither answers `kFailure`, and one whose witnesses all lie on the operand's faces `kCheckFailed`.
class ZYL_API ZylQevBSPBooleanUtilities {
 public:
  using MatterSide = ZylQevBSPTreeNode::MatterSide;

  static ZylQevErrorTypes ClassifyRegionByPointClassification(const std::vector<ZylQevBSPPieceOfOperand>& iPieces,
                                                              ZylQevBSPTreeNode* iNode, MatterSide& oSide);

  /// IN as soon as one piece holds the node.
  static ZylQevErrorTypes ClassifyRegionByPointClassificationWithMultipleBReps(
      const std::vector<ZylQevBSPPieceOfOperand>& iPieces, ZylQevBSPTreeNode* iNode, MatterSide& oSide);

  /// Takes any piece: one that may not be convex is passed on to the function below.
  static ZylQevErrorTypes ClassifyRegionByPointClassificationWhenSecondOperandISConvex(ZylQevBSPPolyhedron* iPolyhedron,
                                                                                       std::uint32_t iNonConvex,
                                                                                       ZylQevBSPTreeNode* iNode,
                                                                                       MatterSide& oSide,
                                                                                       ZylQevBSPTree* iTree);

  /// `iTree`, the tree of the polyhedron, spares a conversion and may be null.
  static ZylQevErrorTypes ClassifyRegionByPointClassificationWhenSecondOperandIsNOTConvex(
      ZylQevBSPPolyhedron* iPolyhedron, ZylQevBSPTreeNode* iNode, MatterSide& oSide, ZylQevBSPTree* iTree);
};
