#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// Computes the regions and sub-hyperplanes of a whole tree from the root's region down, passing through what is up to
/// date. A node whose plane misses its region gives way to its other child, unless an OUT leaf is all that it cuts off.
class ZYL_API ZylQevBSPNodeRegionBuilder {
 public:
  explicit ZylQevBSPNodeRegionBuilder(ZylQevBSPTree* iTree) : m_Tree(iTree) {}

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }
  /// Whether nodes that are up to date are split again, as they are by default.
  void SetForceUpdate(bool iForce) { m_ForceUpdate = iForce; }
  /// Merges sibling leaves of one side even when no region is computed; computing regions always does.
  void SetSimplifySameMatterLeaves() { m_Simplify = true; }

  ZylQevErrorTypes Run();

 private:
  ZylQevErrorTypes ComputeNodesRegions(ZylQevBSPTreeNode& ioRoot);

  ZylQevBSPObjectFactory* m_Factory = nullptr;
  zyl::Ref<ZylQevBSPTree> m_Tree;
  bool m_Simplify = false;
  bool m_ForceUpdate = true;
};
