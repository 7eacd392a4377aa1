#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelector.h>

/// Turns a polyhedron into a subtree whose IN leaves are the cells of its solid: a new tree, or a graft in place of a
/// leaf. Under a leaf the polyhedron may be open, as long as it is all of the solid's boundary within that cell.
///
/// The polyhedron is only read, so tasks may share it while they graft under different leaves. An operator runs once.
class ZYL_API ZylQevBSPConvertPolyhedronToTreeOperator {
 public:
  /// The selector, like the factory and the callback, is borrowed and may be null.
  explicit ZylQevBSPConvertPolyhedronToTreeOperator(ZylQevBSPPolyhedron& iPolyhedron,
                                                    ZylQevBSPPlaneSelector* iSelector = nullptr)
      : m_Polyhedron(&iPolyhedron), m_Selector(iSelector) {}

  /// Grows the subtree from this node of the tree, or from its root when null. A null tree changes nothing. A
  /// conversion at the root also gives the tree the polyhedron's box.
  void SetTree(ZylQevBSPTree* iTree, ZylQevBSPTreeNode* iStartNode);

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }
  /// Is told the polygons of each visu polyhedron that is stored, and each leaf made beside a face, whose side it may
  /// change to IN, OUT or undetermined (any other value keeps the side); possibly from several threads at once.
  void SetVisuCallback(ZylQevBSPVisuCallback* iCallback) { m_VisuCallback = iCallback; }
  /// The spatial-partition node above the start node, which is only kept for the caller.
  void SetSpatialNode(ZylQevBSPTreeNode* iNode) { m_SpatialNode = iNode; }
  ZylQevBSPTreeNode* GetSpatialNode() const { return m_SpatialNode; }
  /// A convex polyhedron needs no split: it becomes a chain of one node per polygon.
  void SetInputConvexity(bool iIsConvex) { m_IsConvex = iIsConvex; }
  /// Each new internal node then shows the polygons that lie on its plane, but for the buried faces of a convex piece.
  void SetBuildVisu(bool iBuildVisu) { m_BuildVisu = iBuildVisu; }
  /// Reverses the orientations of what is shown, for a subtree that is going to be inverted.
  void SetInvertVisu(bool iInvertVisu) { m_InvertVisu = iInvertVisu; }
  /// Whether a non-convex piece is cut by the plane nearest to its centroid, as by default, or by the selector's.
  void SetSortPolygonsByCentroid(bool iSort) { m_SortByCentroid = iSort; }

  /// Fails for an empty polyhedron, and with `kOutOfRange` when the selector names no polygon. A failure leaves in
  /// place the nodes already built.
  ZylQevErrorTypes Run();

  /// The tree, with a reference for the caller, or null.
  [[nodiscard]] ZylQevBSPTree* GetTree() const { return zyl::Share(m_Tree.get()).detach(); }

 private:
  struct Piece;

  void PrepareTree();
  ZylQevErrorTypes ConvertConvexBrepToBSP();
  ZylQevBSPTreeNode* AddChainLink(ZylQevBSPTreeNode& ioNode, ZylQevBSPPolygon& iPolygon, char iOrientation,
                                  bool iIsLast) const;
  ZylQevErrorTypes ConvertBrepToBSP();
  ZylQevErrorTypes ConvertBrepToBSPRec(const Piece& iPiece, Piece& oBehind, Piece& oInFront) const;
  int ChooseSplittingPolygon(ZylQevBSPPolyhedron& ioPiece) const;
  void Show(ZylQevBSPTreeNode& ioNode, zyl::Ref<ZylQevBSPPolyhedron> iPolygons) const;
  void TellLeafCreated(ZylQevBSPTreeNode& ioLeaf, ZylQevBSPPolygon& iFace, char iOrientation,
                       signed char iSideOfFace) const;

  ZylQevBSPObjectFactory* m_Factory = nullptr;
  zyl::Ref<ZylQevBSPPolyhedron> m_Polyhedron;
  ZylQevBSPPlaneSelector* m_Selector;
  zyl::Ref<ZylQevBSPTree> m_Tree;
  zyl::Ref<ZylQevBSPTreeNode> m_StartNode;
  ZylQevBSPVisuCallback* m_VisuCallback = nullptr;
  ZylQevBSPTreeNode* m_SpatialNode = nullptr;
  bool m_IsConvex = false;
  bool m_BuildVisu = false;
  bool m_InvertVisu = false;
  bool m_SortByCentroid = true;
};
