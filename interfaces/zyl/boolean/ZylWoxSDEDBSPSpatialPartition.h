#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

class ZylQevBSPObjectFactory;

/// Cuts a leaf into empty cells by halving its box, so that a boolean only meets the few cells that its piece touches.
class ZYL_API ZylWoxSDEDBSPSpatialPartition {
 public:
  /// `iBox` is the cell of the leaf `iRoot`, on which a reference is taken. The planes come from the borrowed factory.
  ZylWoxSDEDBSPSpatialPartition(ZylQevBSPTreeNode* iRoot, ZylQevBSPObjectFactory* iFactory, const ZylMathBox& iBox)
      : m_Root(iRoot), m_Factory(iFactory), m_GlobalBox(iBox) {}

  /// Halves every cell across its longest side until that side is less than `iRatio` times the same side of the whole
  /// box. The nodes that cut carry the spatial-partition flag and the cells are OUT leaves. A box without extent stays
  /// one cell. Fails without a factory, for a ratio that no cell can reach, and with `kOutOfRange` for one that asks
  /// for more cells than memory holds (2^24).
  ZylQevErrorTypes Subdivide(double iRatio);

 private:
  zyl::Ref<ZylQevBSPTreeNode> m_Root;
  ZylQevBSPObjectFactory* m_Factory;
  ZylMathBox m_GlobalBox;
};
