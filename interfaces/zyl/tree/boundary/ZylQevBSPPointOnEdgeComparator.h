#pragma once

#include <cstddef>
#include <vector>

#include <zyl/geometry/ZylQevBSPLine.h>
#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPredicatesEvaluator.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

/// Compares points along the edge from A to B, exactly. All arguments are borrowed. The caller vouches that every point
/// lies on the edge's line: nothing checks it.
class ZYL_API ZylQevBSPPointOnEdgeComparator {
 public:
  ZylQevBSPPointOnEdgeComparator(const ZylQevBSPLine& iLine, const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB,
                                 ZylQevBSPPredicatesEvaluator& iEvaluator);

  /// When the point equals an end of the edge, `oEndPoint` receives that end.
  bool IsStrictlyInsideEdge(const ZylQevBSPPoint& iPoint, const ZylQevBSPPoint** oEndPoint = nullptr) const;

  /// Orders the points from A towards B.
  ZylQevErrorTypes SortPoints(std::vector<ZylQevBSPPoint*>& ioPoints) const;

 private:
  bool Precedes(const ZylQevBSPPoint& p, const ZylQevBSPPoint& q) const;

  ZylQevBSPPredicatesEvaluator& m_Evaluator;
  const ZylQevBSPPoint& m_A;
  const ZylQevBSPPoint& m_B;
  std::size_t m_Axis = 0;  ///< Along which the edge is longest.
  int m_Direction = 0;     ///< Of the edge on that axis; 0 when its ends are too close to tell.
};
