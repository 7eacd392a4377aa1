/*
 * Makes points on a polygon's edge into vertices by splitting the edge there, each insertion being
 * given the plane and known orientation of the edge as it was before the first split.
 */
#include "tree/boundary/ZylQevBSPInsertPointOnEdgeHelper.h"

#include <algorithm>
#include <cstdint>

#include <zyl/tree/boundary/ZylQevBSPPointOnEdgeComparator.h>

using namespace zyl;

ZylQevErrorTypes InsertPointsInOneEdge(ZylQevBSPPolygon* ioPolygon, const ZylQevBSPPolygonEdge& iEdge,
                                       std::vector<ZylQevBSPPoint*> iPoints) {
  const std::int32_t found = ioPolygon ? ioPolygon->GetEdgePosition(iEdge) : -1;
  if (found < 0) return kFailure;
  auto position = static_cast<std::size_t>(found);
  // Read before any insertion, since afterwards this position may name only one piece of the edge.
  ZylQevBSPPlane* const plane = ioPolygon->GetEdge(position);
  const char orientation = ioPolygon->GetKnownEdgeOrientation(position);

  const ZylQevBSPPolygonEdge ends = ioPolygon->GetPolygonEdge(position);
  ZylQevBSPPredicatesEvaluator evaluator;
  const ZylQevBSPPointOnEdgeComparator comparator({ioPolygon->GetSupportingPlane(), plane}, *ends[0], *ends[1],
                                                  evaluator);
  if (const auto error = comparator.SortPoints(iPoints)) return error;
  // This compares pointers, so distinct objects at one place all stay.
  iPoints.erase(std::unique(iPoints.begin(), iPoints.end()), iPoints.end());

  // For an edge at position 4, three points go in at 4, 5 and 6, as each next point lies on the
  // piece behind the last one. A failure midway leaves the earlier ones inserted.
  for (ZylQevBSPPoint* point : iPoints) {
    if (const auto error = ioPolygon->InsertPointOnEdge(position++, point, plane, orientation)) return error;
  }
  return kSuccess;
}

ZylQevErrorTypes InsertPointInOneEdge(ZylQevBSPPolygon* ioPolygon, const ZylQevBSPPolygonEdge& iEdge,
                                      ZylQevBSPPoint* iPoint) {
  const std::int32_t found = ioPolygon ? ioPolygon->GetEdgePosition(iEdge) : -1;
  if (found < 0) return kFailure;
  const auto position = static_cast<std::size_t>(found);
  return ioPolygon->InsertPointOnEdge(position, iPoint, ioPolygon->GetEdge(position),
                                      ioPolygon->GetKnownEdgeOrientation(position));
}
