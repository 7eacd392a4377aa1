#pragma once

#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

class ZylQevBSPObjectFactory;

/// Cuts a leaf into slabs at the heights that a program visits most, and each slab into regular empty cells.
class ZYL_API ZylWoxSDEDBSPCustomSpatialPartition {
 public:
  /// Planes, each with the number of its occurrences, the most frequent first.
  using CountedPlanes = std::vector<std::pair<ZylQevBSPPlane*, int>>;

  /// `iBox` is the cell of the leaf `iRoot`, on which a reference is taken. Factory and planes are borrowed.
  ZylWoxSDEDBSPCustomSpatialPartition(ZylQevBSPTreeNode* iRoot, ZylQevBSPObjectFactory* iFactory,
                                      const CountedPlanes& iPlanes, const ZylMathBox& iBox)
      : m_Root(iRoot), m_Factory(iFactory), m_Planes(iPlanes), m_GlobalBox(iBox) {}

  /// Cuts by at most seven of the planes, then subdivides each slab as `ZylWoxSDEDBSPSpatialPartition` does. A plane
  /// cuts the slabs across the axis of its largest normal coefficient; one whose largest coefficient is not positive
  /// is left out. A null plane gives `kFailure`.
  ZylQevErrorTypes Subdivide(double iRatio);

 private:
  zyl::Ref<ZylQevBSPTreeNode> m_Root;
  ZylQevBSPObjectFactory* m_Factory;
  CountedPlanes m_Planes;
  ZylMathBox m_GlobalBox;
};
