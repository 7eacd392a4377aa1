#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// Computes the visible boundary of a whole tree from scratch: each internal node receives the parts of its
/// sub-hyperplane that lie between an IN and an OUT cell, facing the OUT one. The root needs its region.
///
/// When the existing visu polyhedra go first, a node whose booleans have kept it current and left it without one has
/// no boundary, and its sub-hyperplane is not classified again.
class ZYL_API ZylQevBSPVisuOperator {
 public:
  /// Borrows the tree and the spy, which may be null.
  ZylQevBSPVisuOperator(ZylQevBSPTree& ioTree, ZylQevPerfo* iSpy) : m_Tree(&ioTree), m_Spy(iSpy) {}

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }
  /// Drops all visu polyhedra first; otherwise a node without boundary keeps what it showed.
  void SetRemoveExistingVisu() { m_RemoveExistingVisu = true; }

  /// Goes on after a node has failed, and answers the first failure.
  ZylQevErrorTypes Run();

 private:
  ZylQevErrorTypes ComputeVisu();
  ZylQevErrorTypes ComputeVisuFromSHPClassification();

  ZylQevBSPObjectFactory* m_Factory = nullptr;
  ZylQevBSPTree* m_Tree;
  bool m_RemoveExistingVisu = false;
  ZylQevPerfo* m_Spy;
};
