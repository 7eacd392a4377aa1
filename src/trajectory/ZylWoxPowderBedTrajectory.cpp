/*
 * Describes the moves on one powder layer as 2D points in a plane, read as intervals in one of
 * three ways: a chain, separate pairs or single points. LayoutOf turns the type into a stride and
 * a reach, and counting, extraction and interval lookup all compute from these two numbers.
 * Cutting indices may be stored in any number, but count only when there is exactly one per
 * interval, which HasIndexPerInterval decides.
 */
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "trajectory/CuttingIndices.h"

using namespace zyl;

namespace {

/// Interval i runs from point `stride` * i to the point `reach` places further.
struct PointLayout {
  int stride;
  int reach;

  // Five points make 4 intervals as a chain, 2 as pairs with one point left over, and 5 as single
  // points. The guard matters for a lone point in pairs, where (1 - 1 - 1) / 2 + 1 would round to
  // 1.
  int NbIntervals(int nbPoints) const { return nbPoints > reach ? (nbPoints - reach - 1) / stride + 1 : 0; }
  /// Without any interval, a chain still has the point that they would share.
  int NbPoints(int nbIntervals) const { return stride * (nbIntervals - 1) + reach + 1; }
};

std::optional<PointLayout> LayoutOf(ZylWoxPowderBedTrajectory::PBTrajectoryType type) {
  switch (type) {
    case ZylWoxPowderBedTrajectory::kChainedPoints:
      return PointLayout{.stride = 1, .reach = 1};
    case ZylWoxPowderBedTrajectory::kPointPairs:
      return PointLayout{.stride = 2, .reach = 1};
    case ZylWoxPowderBedTrajectory::kSinglePoints:
      return PointLayout{.stride = 1, .reach = 0};
  }
  // Reached by a value outside the enumerators; callers test for it before they use a layout.
  return std::nullopt;
}

}  // namespace

ZylWoxPowderBedTrajectory::ZylWoxPowderBedTrajectory(const ZylMathPlane& iPlane, PBTrajectoryType iType)
    : ZylWoxPowderBedTrajectory(iPlane, iType, {}, 0) {}

ZylWoxPowderBedTrajectory::ZylWoxPowderBedTrajectory(const ZylMathPlane& iPlane, PBTrajectoryType iType,
                                                     const std::vector<ZylMathPoint2D>& iPoints, int iLayerID)
    : ZylWoxPowderBedTrajectory(iPlane, iType, iPoints, {}, iLayerID) {}

ZylWoxPowderBedTrajectory::ZylWoxPowderBedTrajectory(const ZylMathPlane& iPlane, PBTrajectoryType iType,
                                                     const std::vector<ZylMathPoint2D>& iPoints,
                                                     const std::vector<unsigned>& iIndices, int iLayerID)
    : ZylWoxTrajectory(Move25Axis),
      m_Points(iPoints),
      m_CuttingIndices(iIndices),
      m_Plane(iPlane),
      m_LayerID(iLayerID),
      m_Type(iType) {}

int ZylWoxPowderBedTrajectory::GetNbIntervals() const {
  const auto layout = LayoutOf(m_Type);
  return layout ? layout->NbIntervals(static_cast<int>(m_Points.size())) : 0;
}

// The constructor stores its indices unchecked, so a list of the wrong length is withheld here.
const unsigned* ZylWoxPowderBedTrajectory::GetAllCuttingIndices() const {
  return HasIndexPerInterval() ? m_CuttingIndices.data() : nullptr;
}

// Takes the intervals from iFirst up to but not including iLast. In pairs, 1 to 3 copies points 2
// to 5: the start is 2 * 1 and the end, excluded, is NbPoints(3) = 6. Equal bounds leave a chain
// with one point and the other types with none.
ZylJuvTrajectory* ZylWoxPowderBedTrajectory::ExtractPart(int iFirst, int iLast, bool iReverse) const try {
  const auto layout = LayoutOf(m_Type);
  if (!layout || iFirst < 0 || iLast < iFirst || iLast > GetNbIntervals()) return nullptr;

  auto part = MakeRef<ZylWoxPowderBedTrajectory>(m_Plane, m_Type);
  part->m_LayerID = m_LayerID;
  // An empty chain would otherwise copy up to NbPoints(0) = 1, past its end.
  if (!m_Points.empty()) {
    part->m_Points.assign(m_Points.begin() + layout->stride * iFirst, m_Points.begin() + layout->NbPoints(iLast));
  }
  if (HasIndexPerInterval()) {
    part->m_CuttingIndices.assign(m_CuttingIndices.begin() + iFirst, m_CuttingIndices.begin() + iLast);
  }
  // Comes last, because the bounds count intervals in the direction of this path.
  if (iReverse) part->Reverse();
  return part.detach();
} catch (...) {
  ReportCurrentException("ZylWoxPowderBedTrajectory::ExtractPart");
  return nullptr;
}

int ZylWoxPowderBedTrajectory::SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) try {
  if (!iIndices) return kFailure;
  std::vector<unsigned> indices = ExpandCuttingIndices(iIndices, iNb, GetNbIntervals());
  // An empty result means that the indices do not fit the intervals; the ones already stored then
  // stay in place.
  if (indices.empty()) return kCountMismatch;
  m_CuttingIndices = std::move(indices);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxPowderBedTrajectory::SetCuttingIndexPerInterval");
}

void ZylWoxPowderBedTrajectory::Reverse() {
  // An odd point at the end of the pairs must stay there, or every pair would shift: A B C D E
  // becomes D C B A E, with intervals DC and BA, rather than ED and CB.
  const bool hasUnpairedPoint = m_Type == kPointPairs && m_Points.size() % 2 != 0;
  std::reverse(m_Points.begin(), m_Points.end() - hasUnpairedPoint);
  std::ranges::reverse(m_CuttingIndices);
}

bool ZylWoxPowderBedTrajectory::SetPoint(const ZylMathPoint2D& iPoint, std::size_t iIndex) {
  if (iIndex >= m_Points.size()) {
    return Fail(false, "ZylWoxPowderBedTrajectory::SetPoint : there is no point ", iIndex, " among ", m_Points.size());
  }
  m_Points[iIndex] = iPoint;
  return true;
}

ZylQevErrorTypes ZylWoxPowderBedTrajectory::GetElementaryInterval(int iInterval, ZylMathPoint2D& oStart,
                                                                  ZylMathPoint2D& oEnd) const {
  const auto layout = LayoutOf(m_Type);
  if (!layout || iInterval < 0 || iInterval >= GetNbIntervals()) return kUnresolved;
  oStart = m_Points[layout->stride * iInterval];
  // Interval 2 joins points 4 and 5 in pairs, and points 2 and 3 in a chain. A single point has a
  // reach of 0, so its start and end are the same.
  oEnd = m_Points[layout->stride * iInterval + layout->reach];
  return kSuccess;
}

bool ZylWoxPowderBedTrajectory::HasIndexPerInterval() const {
  // A path without intervals has no indices, even though both counts would be 0.
  return !m_CuttingIndices.empty() && std::ssize(m_CuttingIndices) == GetNbIntervals();
}
