/*
 * Reorders the polygons of a polyhedron in one of three ways: faces with no vertex in front of
 * them go to the end, all polygons are sorted by distance to the view point, or only the nearest
 * is brought to the front. Hull mode takes precedence over the full sort. Each way moves a polygon
 * together with its orientation, since the two lists are matched by index.
 */
#include <zyl/tree/convert/ZylQevBSPSortConvexPolygonsOpe.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;

namespace {

/// A polygon without a plane to measure comes after all others.
double SquareDistance(const ZylQevBSPPolygon& polygon, const ZylMathPoint& point) {
  constexpr double kFarthest = std::numeric_limits<double>::infinity();
  const ZylQevBSPPlane* const plane = polygon.GetSupportingPlane();
  if (!plane) return kFarthest;
  const double squareDistance = plane->GetSquareDistanceTo(point);
  // NaN compares false with everything, which would break the strict ordering that the sort needs,
  // so it counts as farthest.
  return std::isnan(squareDistance) ? kFarthest : squareDistance;
}

}  // namespace

ZylQevErrorTypes ZylQevBSPSortConvexPolygonsOpe::Run() try {
  if (m_IsHullMode ? IsNull(m_Polyhedron, "m_polyedron") : !m_Polyhedron) return kFailure;
  if (m_IsHullMode) {
    MoveHullToEnd();
  } else if (m_IsFullSort) {
    SortByDistance();
  } else {
    MoveNearestToFront();
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPSortConvexPolygonsOpe::Run");
}

// The labels are in a single-byte Western code page.
void ZylQevBSPSortConvexPolygonsOpe::MoveHullToEnd() {
  const Stopwatch whole;
  Stopwatch step;
  const auto vertices = m_Polyhedron->GetDistinctVertices();
  PrintLine("Temps pour r\351cuperer tous les points ", step.Lap());
  auto polygons = m_Polyhedron->GetAllPolygonsAndOrientations();
  PrintLine("Temps pour r\351cuperer tous les polygones et orientations", step.Lap());

  // The call returns the entries that fail the test, so `hull` is the tail: polygons with a plane
  // and no vertex strictly in front of it. Both groups keep their order.
  const auto hull = std::ranges::stable_partition(polygons, [&](const OrientedPolygon& entry) {
    const ZylQevBSPPlane* const plane = entry.first->GetSupportingPlane();
    return !plane || std::ranges::any_of(vertices, [&](const ZylQevBSPPoint* vertex) {
      return ZylQevBSPPredicates::IsPointInFrontOfPlane(*plane, *vertex) == kInFront;
    });
  });
  PrintLine("Temps boucle", step.Lap());
  m_NbHullPolygons = hull.size();
  PrintLine("Temps pour r\351cuperer tous les polygones dans result et orientations dans result orientation",
            step.Lap());
  m_Polyhedron->ReplacePolygons(polygons);
  PrintLine("Temps pour copier", step.Lap());
  PrintLine("Temps Run", whole.Seconds());
}

void ZylQevBSPSortConvexPolygonsOpe::MoveNearestToFront() {
  PolygonList& polygons = m_Polyhedron->GetPolygons();
  std::size_t nearest = 0;
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const double distance = SquareDistance(*polygons[i], m_ViewPoint);
    // The first of equally near polygons wins. Squared distances 9, 4, 1, 4 give index 2, and the
    // swap leaves the order 2, 1, 0, 3.
    if (distance >= least) continue;
    least = distance;
    nearest = i;
  }
  // An empty list also leaves here, before element 0 is touched.
  if (nearest == 0) return;
  OrientationList& orientations = m_Polyhedron->GetPolygonsOrientations();
  std::swap(polygons[0], polygons[nearest]);
  std::swap(orientations[0], orientations[nearest]);
}

void ZylQevBSPSortConvexPolygonsOpe::SortByDistance() {
  auto polygons = m_Polyhedron->GetAllPolygonsAndOrientations();
  std::ranges::stable_sort(polygons, {},
                           [&](const OrientedPolygon& entry) { return SquareDistance(*entry.first, m_ViewPoint); });
  m_Polyhedron->ReplacePolygons(polygons);
}
