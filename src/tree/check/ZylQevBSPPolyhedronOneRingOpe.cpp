/*
 * Numbers the corners of a polyhedron and finds the ring of polygons around each, using planes to
 * identify edges and neighbours. Run first maps each supporting plane to a polygon and its
 * orientation, then takes each pair of consecutive edges of a polygon as a corner and walks around
 * it from neighbour to neighbour. The index of a ring in m_Rings is the vertex number, and
 * m_VerticesOfPlane lists these numbers by plane, so that a corner met again from another face is
 * recognised. The queries read these tables, so Run has to come before them.
 */
#include <zyl/tree/check/ZylQevBSPPolyhedronOneRingOpe.h>

#include <algorithm>
#include <utility>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr const char* kClass = "ZylQevBSPPolyhedronOneRingOpe::";
constexpr std::size_t kPlanesPerPoint = 3;

}  // namespace

ZylQevErrorTypes ZylQevBSPPolyhedronOneRingOpe::Run() try {
  if (!m_Polyhedron) return FailPlainly(kFailure, kClass, "Run : no m_Polyhedron !!!");
  if (const auto error = FillMapPlaneToPolygon()) return error;

  for (const ZylQevBSPPolygon* polygon : m_Polyhedron->GetPolygons()) {
    for (std::size_t i = 0; i < polygon->GetNbEdges(); ++i) {
      const ZylQevBSPPlane* const first = polygon->GetEdge(i);
      const ZylQevBSPPlane* const last = polygon->GetEdge((i + 1) % polygon->GetNbEdges());
      // A corner is reached from each face around it but must get one number. On a cube, 6 faces
      // with 4 corners give 24 visits: 8 start a ring and 16 are skipped here.
      if (GetVertexNumFromPlanes({polygon->GetSupportingPlane(), first, last}) >= 0) continue;

      Ring ring;
      if (const auto error = ComputeVertexRing(polygon, first, last, ring)) {
        return FailPlainly(error, kClass, "Run : error in  : ", error);
      }
      // The size of m_Rings before the push below is the new vertex number. It grows with each
      // ring, so these lists stay sorted, as the binary search in GetVertexNumFromPlanes requires.
      for (const ZylQevBSPPolygon* member : ring) {
        m_VerticesOfPlane[member->GetSupportingPlane()].push_back(static_cast<int>(m_Rings.size()));
      }
      m_Rings.push_back(std::move(ring));
    }
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPPolyhedronOneRingOpe::Run");
}

int ZylQevBSPPolyhedronOneRingOpe::GetVertexNumFromPlanes(const std::array<const ZylQevBSPPlane*, 3>& iPlanes) const {
  // A plane that no ring has touched yet ends the search here, before at() could throw for it.
  if (!std::ranges::all_of(iPlanes, [&](auto plane) { return m_VerticesOfPlane.contains(plane); })) return -1;
  for (const int vertex : m_VerticesOfPlane.at(iPlanes.front())) {
    const auto hasVertex = [&](auto plane) { return std::ranges::binary_search(m_VerticesOfPlane.at(plane), vertex); };
    if (std::ranges::all_of(iPlanes, hasVertex)) return vertex;
  }
  return -1;
}

const ZylQevBSPPolyhedronOneRingOpe::Ring& ZylQevBSPPolyhedronOneRingOpe::GetVertexRing(int iVertex) const {
  if (HasVertex(iVertex)) return m_Rings[static_cast<std::size_t>(iVertex)];
  PrintLine(kClass, "GetVertexRing : bad vertex index!!!");
  // Static, so the returned reference stays valid after the call.
  static const Ring kEmpty;
  return kEmpty;
}

bool ZylQevBSPPolyhedronOneRingOpe::IsVertexInRingPlanes(int iVertex) const {
  if (!HasVertex(iVertex)) {
    return FailPlainly(false, kClass, "IsVertexInRingPlanes : error - bad vertex index!!!");
  }
  std::vector<ZylQevBSPPlane*> planes;
  for (const ZylQevBSPPolygon* polygon : GetVertexRing(iVertex)) planes.push_back(polygon->GetSupportingPlane());
  // With three planes there is no further one that could miss their common point, so nothing is
  // computed.
  if (planes.size() == kPlanesPerPoint) return true;

  // Three planes of a ring may share a line, so any third that meets the first two will do.
  for (std::size_t third = 2; third < planes.size(); ++third) {
    // A zero determinant means that the three normals are dependent, so these planes have no
    // single common point to test the others against.
    if (ZylQevBSPPredicates::SignOf3PlanesDeterminant(*planes[0], *planes[1], *planes[third]) == 0) continue;
    bool meet = false;
    const auto point = Adopt(ZylQevBSPPointNS::CreatePoint(planes[0], planes[1], planes[third], meet));
    return std::ranges::all_of(planes, [&](const ZylQevBSPPlane* plane) {
      return ZylQevBSPPredicates::IsPointInFrontOfPlane(*plane, *point) == kOnPlane;
    });
  }
  return FailPlainly(false, kClass, "IsVertexInRingPlanes : Invalid BSP Point!!!");
}

const ZylQevBSPPolygon* ZylQevBSPPolyhedronOneRingOpe::PolygonOn(const ZylQevBSPPlane* plane) const {
  const auto found = m_PolygonOfPlane.find(plane);
  return found == m_PolygonOfPlane.end() ? nullptr : found->second.first;
}

ZylQevErrorTypes ZylQevBSPPolyhedronOneRingOpe::FillMapPlaneToPolygon() {
  for (const OrientedPolygon& face : m_Polyhedron->GetAllPolygonsAndOrientations()) {
    if (!face.first) return FailPlainly(kFailure, kClass, "FillMapPlaneToPolygon : no CurrentPolygon !!!");
    // A later polygon on the same plane replaces the earlier one: the walk knows one polygon per
    // plane.
    m_PolygonOfPlane[face.first->GetSupportingPlane()] = face;
  }
  return kSuccess;
}

// Crosses from polygon over its edge on first, then turns about the corner until it stands on the
// plane of last. FillMapPlaneToPolygon must have run, since both neighbours and orientations come
// from its map.
ZylQevErrorTypes ZylQevBSPPolyhedronOneRingOpe::ComputeVertexRing(const ZylQevBSPPolygon* polygon,
                                                                  const ZylQevBSPPlane* first,
                                                                  const ZylQevBSPPlane* last, Ring& ring) const {
  const auto broken = [](const char* what) { return FailPlainly(kFailure, kClass, "ComputeVertexRing : ", what); };
  const auto orientationOn = [this](const ZylQevBSPPlane* plane) { return m_PolygonOfPlane.at(plane).second; };
  const ZylQevBSPPolygon* current = PolygonOn(first);
  if (!current) return broken("error unable to find polygon from plane !!!");

  ring = {polygon, current};
  const ZylQevBSPPlane* previous = polygon->GetSupportingPlane();
  const char startOrientation = orientationOn(previous);
  while (current->GetSupportingPlane() != last) {
    std::size_t shared = 0;
    if (!current->FindEdgePosition(previous, shared)) return broken("error in polyhedron topology!!!");
    previous = current->GetSupportingPlane();

    // Seen from outside, the loops of faces of opposite orientation turn in opposite directions.
    const std::size_t count = current->GetNbEdges();
    // Neighbours of like orientation run along their shared edge in opposite directions, so the
    // corner lies at its start and the edge before it leads on. With 4 edges and shared = 0, that
    // is (0 + 3) % 4 = 3; for the other orientation it is edge 1.
    const std::size_t step = orientationOn(previous) == startOrientation ? count - 1 : 1;
    current = PolygonOn(current->GetEdge((shared + step) % count));
    if (!current) return broken("unable to find next edge (bad polyhdron topology - bad bad bad )");
    // Meeting a polygon twice means the walk circles without reaching last. Stopping here is what
    // bounds the loop.
    if (!ring.insert(current).second) return broken("error in polyhedron topology!!!");
  }
  return kSuccess;
}
