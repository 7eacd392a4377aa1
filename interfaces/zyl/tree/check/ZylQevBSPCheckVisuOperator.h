#pragma once

#include <vector>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPTree;

/// A debugging aid: checks a visible boundary against the tree, which it borrows and leaves as it is. The boundary must
/// lie between IN and OUT cells, have none of its vertices inside either, enclose their volume, pair every edge with
/// one that runs the other way and hold one vertex object for each place; the last two hold once it is closed.
class ZYL_API ZylQevBSPCheckVisuOperator {
 public:
  /// Checks the boundary that the tree shows now.
  explicit ZylQevBSPCheckVisuOperator(ZylQevBSPTree& ioTree);
  /// Takes a reference on each polyhedron. Null ones are skipped.
  ZylQevBSPCheckVisuOperator(ZylQevBSPTree& ioTree, std::vector<ZylQevBSPPolyhedron*>&& iPolyhedra);

  /// Runs every test and prints its outcome. Answers `kVisuNotNeutral` when any fails.
  ZylQevErrorTypes Run();

 private:
  ZylQevErrorTypes CheckPVAreNeutralWRTTree() const;
  ZylQevErrorTypes Test_ClassifyPVVerticesWRTTree() const;
  ZylQevErrorTypes CheckVolumeVisuPolyhedron() const;
  ZylQevErrorTypes CheckEdgeWatertighness() const;
  ZylQevErrorTypes CheckVerticesNonDuplication() const;

  ZylQevBSPTree& m_Tree;
  std::vector<zyl::Ref<ZylQevBSPPolyhedron>> m_Polyhedra;
};
