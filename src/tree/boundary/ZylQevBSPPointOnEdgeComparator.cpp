/*
 * Orders points along an edge from its first end to its second, by approximate coordinates on one
 * axis where they are certain and by exact predicates elsewhere. The result means an order along
 * the edge only for points on its line, which is not checked here.
 */
#include <zyl/tree/boundary/ZylQevBSPPointOnEdgeComparator.h>

#include <algorithm>
#include <cmath>

using namespace zyl;

namespace {

/// The sign of Q - P on an axis where their approximate positions are enough to tell, else 0.
int CertainStep(const ZylQevBSPPoint& p, const ZylQevBSPPoint& q, std::size_t axis) {
  const double step = q.GetApproximatedPoint()[axis] - p.GetApproximatedPoint()[axis];
  // With uncertainties of 0.5 each, the doubt is 2: a step of 3 gives 1, one of -3 gives -1, and
  // one of 2 gives 0.
  const double doubt = 2 * (p.GetUncertainty() + q.GetUncertainty());
  return (step > doubt) - (step < -doubt);
}

bool ComesAfter(const ZylQevBSPPoint& p, const ZylQevBSPPoint& q) {
  return ZylQevBSPPredicates::LexicographicOrder(p, q) == kTrue;
}

}  // namespace

ZylQevBSPPointOnEdgeComparator::ZylQevBSPPointOnEdgeComparator(const ZylQevBSPLine& /*iLine*/, const ZylQevBSPPoint& iA,
                                                               const ZylQevBSPPoint& iB,
                                                               ZylQevBSPPredicatesEvaluator& iEvaluator)
    : m_Evaluator(iEvaluator), m_A(iA), m_B(iB) {
  const ZylMathVector span = iB.GetApproximatedPoint() - iA.GetApproximatedPoint();
  m_Axis = std::ranges::max({0u, 1u, 2u}, {}, [&](std::size_t axis) { return std::abs(span[axis]); });
  // Zero where the ends are too close to tell apart, which sends each comparison in `Precedes` to
  // the exact order.
  m_Direction = CertainStep(iA, iB, m_Axis);
}

bool ZylQevBSPPointOnEdgeComparator::IsStrictlyInsideEdge(const ZylQevBSPPoint& iPoint,
                                                          const ZylQevBSPPoint** oEndPoint) const {
  for (const ZylQevBSPPoint* end : {&m_A, &m_B}) {
    // A certain step already proves the points different, which spares the exact test.
    if (CertainStep(*end, iPoint, m_Axis) != 0 || m_Evaluator.ArePointsEqual(iPoint, *end) != kTrue) continue;
    if (oEndPoint) *oEndPoint = end;
    return false;
  }
  return Precedes(m_A, iPoint) && Precedes(iPoint, m_B);
}

ZylQevErrorTypes ZylQevBSPPointOnEdgeComparator::SortPoints(std::vector<ZylQevBSPPoint*>& ioPoints) const {
  std::ranges::sort(ioPoints, [this](const ZylQevBSPPoint* p, const ZylQevBSPPoint* q) { return Precedes(*p, *q); });
  return kSuccess;
}

bool ZylQevBSPPointOnEdgeComparator::Precedes(const ZylQevBSPPoint& p, const ZylQevBSPPoint& q) const {
  // The lexicographic order needs exact arithmetic wherever two coordinates tie, as on every edge along an axis.
  if (const int step = CertainStep(p, q, m_Axis) * m_Direction; step != 0) return step > 0;
  // Along a line the lexicographic order runs one way, so the order of the ends tells whether to
  // reverse it. Equal points precede each other in neither direction, as sorting requires.
  return ComesAfter(m_A, m_B) ? ComesAfter(p, q) : ComesAfter(q, p);
}
