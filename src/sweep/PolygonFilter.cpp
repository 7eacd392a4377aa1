#include "sweep/PolygonFilter.h"

#include <utility>

namespace zyl {

void PolygonFilter::Apply(const SweepBuilder& sweep, const ZylQevBSPComputedSweepInfo& move,
                          ZylQevBSPPolyhedron& polyhedron) {
  if (move.start != m_PreviousEnd) m_PreviousFaces.clear();

  FrontPolygons faces;
  for (const SweepBuilder::Bound& bound : sweep.Bounds()) {
    if (!bound.face || bound.face->isFlat) continue;
    const bool isInFront = (bound.position == ToolFacePosition::kAtEnd) == move.keptOrder;
    faces.emplace(bound.face, isInFront ? bound.polygon : nullptr);

    const auto before = m_PreviousFaces.find(bound.face);
    if (before == m_PreviousFaces.end()) continue;
    if (isInFront) {
      m_Previous->RemovePolygon(before->second);
    } else {
      polyhedron.RemovePolygon(bound.polygon);
    }
  }
  m_Previous = Share(&polyhedron);
  m_PreviousEnd = move.end;
  m_PreviousFaces = std::move(faces);
}

}  // namespace zyl
