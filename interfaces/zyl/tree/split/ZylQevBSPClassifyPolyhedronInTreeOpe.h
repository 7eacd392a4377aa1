#pragma once

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>

class ZylQevBSPObjectFactory;
class ZylQevBSPTreeNode;

/// Pushes a set of oriented polygons down a subtree, cutting them on the way, and sorts the pieces: inside the matter,
/// outside it, or on its border. Pieces that reach a leaf which is neither IN nor OUT are dropped.
///
/// Inputs are borrowed and the tree is only read. The four results belong to the operator and are null while empty.
class ZYL_API ZylQevBSPClassifyPolyhedronInTreeOpe {
 public:
  ZylQevBSPClassifyPolyhedronInTreeOpe(ZylQevBSPPolyhedron* iPolyhedron, ZylQevBSPTreeNode* iStartNode)
      : m_Polyhedron(iPolyhedron), m_StartNode(iStartNode) {}

  /// The source of new points. Without one they are not interned.
  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }

  /// A hint that changes nothing, since the polygons go down one by one and each piece is convex.
  void SetPolyhedronConvexity(bool /*iConvex*/) {}

  /// `Run` remembers its cuts for `MergePolygons`.
  void SetEnableMergePolygons() { m_RememberCuts = true; }

  /// Only the border is wanted: the other pieces are let go at their leaves and their results stay null, and the points
  /// that only they would hold are not interned.
  void SetBorderOnly() { m_IsBorderOnly = true; }

  /// Answers `kUnresolved` when a polygon in a node's plane has no IN or OUT leaf on one of its sides, and
  /// `kMissingVertices` for a polygon without its supporting or edge planes.
  ZylQevErrorTypes Run();

  ZylQevBSPPolyhedron* GetInParts() const { return m_In.get(); }
  ZylQevBSPPolyhedron* GetOutParts() const { return m_Out.get(); }
  /// Pieces of the border that face from IN to OUT.
  ZylQevBSPPolyhedron* GetOnBorderWithSameOrientationParts() const { return m_BorderSame.get(); }
  /// Pieces of the border that face from OUT to IN.
  ZylQevBSPPolyhedron* GetOnBorderWithOppositeOrientationParts() const { return m_BorderOpposite.get(); }

  /// Undoes every cut of which `ioParts` holds both pieces. It may be a result, or any list made from the results.
  ZylQevErrorTypes MergePolygons(ZylQevBSPPolyhedron*& ioParts);

 private:
  class Descent;

  struct Cut {
    zyl::Ref<ZylQevBSPPolygon> whole;
    zyl::Ref<ZylQevBSPPolygon> behind;
    zyl::Ref<ZylQevBSPPolygon> inFront;
  };

  bool IsOnlyResult(const ZylQevBSPPolyhedron* parts) const;
  void UndoCuts(ZylQevBSPPolyhedron& parts) const;

  ZylQevBSPObjectFactory* m_Factory = nullptr;
  ZylQevBSPPolyhedron* m_Polyhedron;
  ZylQevBSPTreeNode* m_StartNode;
  bool m_RememberCuts = false;
  bool m_HasDroppedPieces = false;
  bool m_IsBorderOnly = false;

  zyl::Ref<ZylQevBSPPolyhedron> m_In;
  zyl::Ref<ZylQevBSPPolyhedron> m_Out;
  zyl::Ref<ZylQevBSPPolyhedron> m_BorderSame;
  zyl::Ref<ZylQevBSPPolyhedron> m_BorderOpposite;
  boost::container::small_vector<Cut, 16> m_Cuts;  ///< A cut comes before those of its pieces.
};
