#include <zyl/tree/check/ZylQevBSPIsIntersectionPolygonPolygon.h>

#include <array>
#include <optional>

#include "geometry/Boundary.h"
#include "geometry/Interning.h"
#include "platform/system/Messages.h"
#include "tree/split/PolygonCutter.h"

using namespace zyl;

namespace {

using EdgePair = std::array<std::size_t, 2>;

/// The two edges that end the segment which the plane cuts out of the polygon; none when it does not cross.
std::optional<EdgePair> FindCrossedEdges(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane) {
  if (PlacePolygon(polygon, plane).contact != Contact::kCut) return std::nullopt;
  const VertexSides sides = SidesOfVertices(polygon, plane);
  const auto [inFront, behind] = FindRuns({sides.data(), sides.size()});
  return EdgePair{inFront.first, behind.first};
}

/// `kTrue` on the polygon's side of the edge plane, `kUndefined` on the plane.
ZylQevExtendedBool IsInsideEdge(const ZylQevBSPPolygon& polygon, std::size_t edge, const ZylQevBSPPoint& point) {
  const ZylQevExtendedBool side = ZylQevBSPPredicates::IsPointInFrontOfPlane(*polygon.GetEdge(edge), point);
  return polygon.GetEdgeOrientation(edge) == kInward ? side : ExchangeBool(side);
}

}  // namespace

ZylQevErrorTypes ZylQevBSPIsIntersectionPolygonPolygon::Run() try {
  if (IsNull(m_pPolygon1, "m_pPolygon1") || IsNull(m_pPolygon2, "m_pPolygon2")) return kFailure;
  ZylQevBSPPlane* const plane1 = m_pPolygon1->GetSupportingPlane();
  ZylQevBSPPlane* const plane2 = m_pPolygon2->GetSupportingPlane();
  m_Answer = plane1 == plane2 ? kUndefined : kFalse;
  if (plane1 == plane2 || !plane1 || !plane2) return kSuccess;

  const std::optional<EdgePair> edges1 = FindCrossedEdges(*m_pPolygon1, *plane2);
  const std::optional<EdgePair> edges2 = FindCrossedEdges(*m_pPolygon2, *plane1);
  if (!edges1 || !edges2) return kSuccess;

  // Both segments lie on the line of the two planes. They are apart when all of the second is beyond one end of the
  // first.
  const auto endOn = [&](std::size_t edge) {
    return MeetingPoint({plane1, m_pPolygon2->GetEdge(edge), plane2}, nullptr);
  };
  const std::array ends{endOn(edges2->front()), endOn(edges2->back())};
  const auto shutsOut = [&](std::size_t edge) {
    return IsInsideEdge(*m_pPolygon1, edge, *ends[0]) != kTrue && IsInsideEdge(*m_pPolygon1, edge, *ends[1]) != kTrue;
  };
  m_Answer = shutsOut(edges1->front()) || shutsOut(edges1->back()) ? kFalse : kTrue;
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPIsIntersectionPolygonPolygon::Run");
}

ZylQevErrorTypes ZylQevBSPIsIntersectionPolygonPolygon::IsPointBetweenTwoPoints(
    ZylQevBSPPoint* iPoint, std::size_t iFirstEdge, std::size_t iSecondEdge, ZylQevBSPPolygon* iPolyg,
    ZylQevExtendedBool& oResult, int& oEdge) {
  if (IsNull(iPoint, "iPoint")) return kFailure;
  oResult = kTrue;
  oEdge = -1;
  for (const std::size_t edge : {iFirstEdge, iSecondEdge}) {
    if (IsNull(iPolyg, "iPolyg")) continue;
    if (edge >= iPolyg->GetNbEdges()) return kOutOfRange;
    oResult = IsInsideEdge(*iPolyg, edge, *iPoint);
    if (oResult == kTrue) continue;
    oEdge = static_cast<int>(edge);
    break;
  }
  return kSuccess;
}
