#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTree.h>

class ZylQevBSPPlaneSelector;

/// Replaces a subtree by one built from its visible boundary alone, which holds the same solid without the planes that
/// show nothing. Nothing else may use the tree meanwhile.
class ZYL_API ZylQevBSPRecomputeTreeOpe {
 public:
  /// Which plane each new node takes.
  enum Strategy : std::int32_t {
    BalancedTree = 0,    ///< The nearest to the centroid of the boundary that reaches the node.
    MinimizeSplits = 1,  ///< The one that most nodes of the old subtree carried.
  };

  /// Borrows the tree and the top of the subtree, which is the root when null.
  ZylQevBSPRecomputeTreeOpe(ZylQevBSPTree* ioTree, ZylQevBSPTreeNode* iSubTree, Strategy iStrategy)
      : m_Tree(ioTree), m_SubTree(iSubTree), m_Strategy(iStrategy) {}

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }

  /// Fails for a subtree that shows nothing. No failure changes the tree's structure.
  ZylQevErrorTypes Run();

 private:
  ZylQevErrorTypes Run_BalancedTree(ZylQevBSPTreeNode& ioTop);
  ZylQevErrorTypes Run_MinimizeSplits(ZylQevBSPTreeNode& ioTop);
  ZylQevErrorTypes Rebuild(ZylQevBSPTreeNode& ioTop, ZylQevBSPPlaneSelector* iSelector);

  ZylQevBSPTree* m_Tree;
  ZylQevBSPTreeNode* m_SubTree;
  Strategy m_Strategy;
  ZylQevBSPObjectFactory* m_Factory = nullptr;
};
