#pragma once

#include <cstddef>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/geometry/ZylQevExtendedBool.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPPoint;
class ZylQevBSPPolygon;

/// Decides exactly whether two convex polygons, which it borrows, pass through each other. Touching is not enough.
class ZYL_API ZylQevBSPIsIntersectionPolygonPolygon {
 public:
  ZylQevBSPIsIntersectionPolygonPolygon(ZylQevBSPPolygon* iFirst, ZylQevBSPPolygon* iSecond)
      : m_pPolygon1(iFirst), m_pPolygon2(iSecond) {}

  ZylQevErrorTypes Run();

  /// `kTrue` or `kFalse`; `kUndefined` for polygons on one plane object.
  ZylQevExtendedBool IsIntersection() const { return m_Answer; }

  /// `oResult` is `kTrue` when the point is strictly inside both edge planes, and `oEdge` is then -1. Else `oEdge` is
  /// the first of the two that has the point outside (`kFalse`) or on it (`kUndefined`).
  static ZylQevErrorTypes IsPointBetweenTwoPoints(ZylQevBSPPoint* iPoint, std::size_t iFirstEdge,
                                                  std::size_t iSecondEdge, ZylQevBSPPolygon* iPolyg,
                                                  ZylQevExtendedBool& oResult, int& oEdge);

 private:
  ZylQevBSPPolygon* m_pPolygon1;
  ZylQevBSPPolygon* m_pPolygon2;
  ZylQevExtendedBool m_Answer = zyl::kFalse;
};
