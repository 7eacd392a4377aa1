#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// Builds the tree of the prism that a convex polygon's edge planes cut out: a chain from the last edge to the first,
/// with an OUT leaf outside each and one IN leaf at the end.
class ZYL_API ZylQevBSPPolygonToTreeOperator {
 public:
  /// The prism is the same whichever way the polygon faces.
  ZylQevBSPPolygonToTreeOperator(ZylQevBSPPolygon& iPolygon, int /*iOrientation*/) : m_Polygon(&iPolygon) {}
  virtual ~ZylQevBSPPolygonToTreeOperator() = default;

  /// Grows the chain from this node of the tree instead of making a new tree. Changes nothing when either is null.
  void SetRootNode(ZylQevBSPTree* iTree, ZylQevBSPTreeNode* iStartNode);

  ZylQevErrorTypes Run();

  /// The tree, with a reference for the caller, or null.
  [[nodiscard]] ZylQevBSPTree* GetTree() const { return zyl::Share(m_Tree.get()).detach(); }

 private:
  zyl::Ref<ZylQevBSPPolygon> m_Polygon;
  zyl::Ref<ZylQevBSPTree> m_Tree;
  zyl::Ref<ZylQevBSPTreeNode> m_StartNode;
};
