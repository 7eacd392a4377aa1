#pragma once

#include <vector>

#include <zyl/geometry/ZylQevBSPPolygon.h>

/// Makes the points, which lie strictly inside one edge of the polygon, vertices of it, in their order along the edge.
/// A point object that is listed twice counts once. Fails when the polygon has no such edge.
ZylQevErrorTypes InsertPointsInOneEdge(ZylQevBSPPolygon* ioPolygon, const ZylQevBSPPolygonEdge& iEdge,
                                       std::vector<ZylQevBSPPoint*> iPoints);

/// The same for one point, which needs no order: most edges that take points take one, and so spare the list.
ZylQevErrorTypes InsertPointInOneEdge(ZylQevBSPPolygon* ioPolygon, const ZylQevBSPPolygonEdge& iEdge,
                                      ZylQevBSPPoint* iPoint);
