/*
 * Compares each new sweep with the previous one, face by face, and removes or marks lateral
 * polygons hidden where they meet. Apply needs the bounds' polygons, so it follows BuildPiece,
 * once per sweep and in order of the moves. Its reference to the last polyhedron keeps the
 * remembered polygon pointers alive until the next call.
 */
#include "sweep/PolygonFilter.h"

#include <utility>

#include <zyl/geometry/ZylQevBSPPredicates.h>

namespace zyl {
namespace {

/// Whether the polygon lies in the closed convex solid, decided exactly at its corners.
bool LiesIn(const ZylQevBSPPolygon& polygon, const ZylQevBSPPolyhedron& solid) {
  const PointList& corners = polygon.GetVertices();
  for (std::size_t i = 0; i < solid.GetNbPolygons(); ++i) {
    const ZylQevBSPPlane& plane = *solid.GetPolygon(i)->GetSupportingPlane();
    // The solid lies behind a face whose normal points out of it.
    const ZylQevExtendedBool outside = solid.GetPolygonOrientation(i) > 0 ? kInFront : kBehind;
    for (const ZylQevBSPPoint* corner : corners) {
      // A corner on the plane passes. A missing one fails the test, so the polygon stays unmarked.
      if (!corner || ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *corner) == outside) return false;
    }
  }
  return true;
}

}  // namespace

void PolygonFilter::Apply(const SweepBuilder& sweep, const ZylQevBSPComputedSweepInfo& move,
                          ZylQevBSPPolyhedron& polyhedron) {
  if (move.start != m_PreviousEnd) m_PreviousFaces.clear();

  FrontPolygons faces;
  for (const SweepBuilder::Bound& bound : sweep.Bounds()) {
    if (!bound.face || bound.face->isFlat) continue;
    // When keptOrder is false, the front faces are those not placed at kAtEnd.
    const bool isInFront = (bound.position == ToolFacePosition::kAtEnd) == move.keptOrder;
    faces.emplace(bound.face, isInFront ? bound.polygon : nullptr);

    const auto before = m_PreviousFaces.find(bound.face);
    if (before == m_PreviousFaces.end()) continue;
    if (isInFront) {
      Drop(before->second, *m_Previous, polyhedron);
    } else {
      // A face that led the last move and trails this one has coinciding polygons with both sweeps
      // behind them: the old one stays as the boundary, the new one goes.
      Drop(bound.polygon, polyhedron, *m_Previous);
    }
  }
  m_Previous = Share(&polyhedron);
  m_PreviousEnd = move.end;
  m_PreviousFaces = std::move(faces);
}

void PolygonFilter::Drop(ZylQevBSPPolygon* polygon, ZylQevBSPPolyhedron& owner,
                         const ZylQevBSPPolyhedron& taker) const {
  if (!polygon) return;
  if (m_Treatment == Treatment::kRemove) {
    owner.RemovePolygon(polygon);
  } else if (LiesIn(*polygon, taker)) {
    polygon->SetBuried(true);
  }
}

}  // namespace zyl
