#pragma once

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tree/ZylQevBSPTree.h>

class ZylQevBSPPlaneSelector;

/// Splits the polygons of a polyhedron A by a closed solid B: the pieces inside B, outside it, and on its boundary.
///
/// The polyhedra and the selector are borrowed. The four results belong to the operator and are null while empty.
class ZYL_API ZylQevBSPSplitPolyhedronByPolyhedronOpe {
 public:
  ZylQevBSPSplitPolyhedronByPolyhedronOpe(ZylQevBSPPolyhedron* iA, ZylQevBSPPolyhedron* iB) : m_A(iA), m_B(iB) {}
  /// Takes a reference on the tree.
  ZylQevBSPSplitPolyhedronByPolyhedronOpe(ZylQevBSPPolyhedron* iA, ZylQevBSPTree* iBAsTree)
      : m_A(iA), m_BAsTree(zyl::Share(iBAsTree)) {}

  void SetConvexityOperand(bool iAConvex, bool iBConvex) {
    m_AConvex = iAConvex;
    m_BConvex = iBConvex;
  }

  /// Chooses the planes when B has to be converted into a tree.
  void SetPlaneSelector(ZylQevBSPPlaneSelector* iSelector) { m_Selector = iSelector; }

  ZylQevErrorTypes Run();

  ZylQevBSPPolyhedron* GetResultPolyhedronIn() const { return m_In.get(); }
  ZylQevBSPPolyhedron* GetResultPolyhedronOut() const { return m_Out.get(); }
  /// Pieces on the boundary that face out of B.
  ZylQevBSPPolyhedron* GetResultPolyhedronCoplanarSameOrient() const { return m_CoplanarSame.get(); }
  /// Pieces on the boundary that face into B.
  ZylQevBSPPolyhedron* GetResultPolyhedronCoplanarOppositeOrient() const { return m_CoplanarOpposite.get(); }

 private:
  ZylQevErrorTypes ConvertBToTree();

  ZylQevBSPPolyhedron* m_A;
  ZylQevBSPPolyhedron* m_B = nullptr;
  zyl::Ref<ZylQevBSPTree> m_BAsTree;
  ZylQevBSPPlaneSelector* m_Selector = nullptr;
  bool m_AConvex = false;
  bool m_BConvex = false;

  zyl::Ref<ZylQevBSPPolyhedron> m_In;
  zyl::Ref<ZylQevBSPPolyhedron> m_Out;
  zyl::Ref<ZylQevBSPPolyhedron> m_CoplanarSame;
  zyl::Ref<ZylQevBSPPolyhedron> m_CoplanarOpposite;
};
