#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPTree;

/// Measures the shape of a tree, which it borrows. Every count is 0 before a run, and for a tree without root.
class ZYL_API ZylQevBSPTreeInfoOpe {
 public:
  explicit ZylQevBSPTreeInfoOpe(const ZylQevBSPTree* iTree) : m_Tree(iTree) {}

  ZylQevErrorTypes Run();

  /// The number of levels: 1 for a root alone, which is one more than `ZylQevBSPTree::GetDepth`.
  std::uint64_t GetDepth() const { return m_Depth; }
  /// The number of nodes on the widest level.
  std::uint64_t GetMaxWidth() const { return m_MaxWidth; }
  std::uint64_t GetNbNodes() const { return m_NbNodes; }
  std::uint64_t GetNbLeaves() const { return m_NbLeaves; }
  std::uint64_t GetNbLeavesIN() const { return m_NbLeavesIn; }
  /// The number of plane objects among the internal nodes that show a part of the boundary.
  std::uint64_t GetNbVisuPlanes() const { return m_NbVisuPlanes; }
  /// The largest number of such nodes on one plane object.
  std::uint64_t GetMaxVisuPlaneOccurence() const { return m_MaxVisuPlaneOccurrence; }

 private:
  const ZylQevBSPTree* m_Tree;
  std::uint64_t m_Depth = 0;
  std::uint64_t m_MaxWidth = 0;
  std::uint64_t m_NbNodes = 0;
  std::uint64_t m_NbLeaves = 0;
  std::uint64_t m_NbLeavesIn = 0;
  std::uint64_t m_NbVisuPlanes = 0;
  std::uint64_t m_MaxVisuPlaneOccurrence = 0;
};
