/*
 * Gathers size statistics of a tree by walking it breadth first, one whole level at a time, so
 * that depth and width fall out of the walk itself. Each Run starts from fresh counters. A root
 * with two leaves gives depth 2, width 2, 3 nodes and 2 leaves.
 */
#include <zyl/tree/check/ZylQevBSPTreeInfoOpe.h>

#include <algorithm>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/tree/ZylQevBSPTree.h>

#include "geometry/Boundary.h"

using namespace zyl;

ZylQevErrorTypes ZylQevBSPTreeInfoOpe::Run() try {
  if (!m_Tree) return kFailure;
  *this = ZylQevBSPTreeInfoOpe(m_Tree);

  boost::unordered_flat_map<const ZylQevBSPPlane*, std::uint64_t> visuPlanes;
  std::vector<const ZylQevBSPTreeNode*> level;
  std::vector<const ZylQevBSPTreeNode*> next;
  if (m_Tree->GetRootNode()) level.push_back(m_Tree->GetRootNode());
  for (; !level.empty(); level.swap(next), next.clear()) {
    ++m_Depth;
    m_MaxWidth = std::max<std::uint64_t>(m_MaxWidth, level.size());
    m_NbNodes += level.size();
    for (const ZylQevBSPTreeNode* node : level) {
      if (node->IsALeaf()) {
        ++m_NbLeaves;
        m_NbLeavesIn += node->GetMatterSide() == MatterSide::kIn;
      } else if (node->GetVisuPolyhedron()) {
        // The increment yields the plane's count so far, so the maximum is kept without a second
        // pass over the map.
        m_MaxVisuPlaneOccurrence = std::max(m_MaxVisuPlaneOccurrence, ++visuPlanes[node->GetPlane()]);
      }
      if (node->GetLeftChild()) next.push_back(node->GetLeftChild());
      if (node->GetRightChild()) next.push_back(node->GetRightChild());
    }
  }
  m_NbVisuPlanes = visuPlanes.size();
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTreeInfoOpe::Run");
}
