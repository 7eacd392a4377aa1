#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

/// Reorders the polygons of a borrowed polyhedron in place; each keeps its orientation.
class ZYL_API ZylQevBSPSortConvexPolygonsOpe {
 public:
  /// Moves to the end, in their order, the hull polygons: those with no vertex of the polyhedron in front of their
  /// plane. Prints the time of each step.
  explicit ZylQevBSPSortConvexPolygonsOpe(ZylQevBSPPolyhedron* iPolyhedron)
      : m_Polyhedron(iPolyhedron), m_IsHullMode(true) {}

  /// Sorts by the distance of the planes from the view point, or only swaps the first of the nearest to the front.
  ZylQevBSPSortConvexPolygonsOpe(ZylQevBSPPolyhedron* iPolyhedron, const ZylMathPoint& iViewPoint, bool iFullSort)
      : m_ViewPoint(iViewPoint), m_Polyhedron(iPolyhedron), m_IsFullSort(iFullSort) {}

  ZylQevErrorTypes Run();

  std::uint64_t GetNbPolygonInConvexHull() const { return m_NbHullPolygons; }

 private:
  void MoveHullToEnd();
  void MoveNearestToFront();
  void SortByDistance();

  ZylMathPoint m_ViewPoint;
  ZylQevBSPPolyhedron* m_Polyhedron;
  std::uint64_t m_NbHullPolygons = 0;
  bool m_IsHullMode = false;
  bool m_IsFullSort = false;
};
