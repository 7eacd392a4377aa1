/*
 * Holds the points of a path, its number of intervals and its cutting indices, cuts parts out of
 * it and streams it. The points come in one of two layouts: a chain, where neighbouring intervals
 * share a point, or duplicated, where each interval has its own two. Much of the code turns on
 * that choice, which also decides how many cutting indices a record stores. For a part, LocatePart
 * checks the positions and gives the range from which the indices are then copied or counted.
 */
#include <zyl/trajectory/ToolPath.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/stream/ZylMathStream.h>

#include "platform/system/Messages.h"
#include "stream/Fields.h"
#include "stream/Grids.h"
#include "trajectory/CuttingIndices.h"
#include "trajectory/PartRange.h"

namespace zyl {

ToolPath::ToolPath(std::vector<ZylMathPoint> iPoints, bool iDuplicated) : m_Points(std::move(iPoints)) {
  if (iDuplicated) {
    // An odd point at the end belongs to no interval and is dropped: 7 points give 3 intervals and
    // 6 points.
    m_NbIntervals = m_Points.size() / 2;
    m_Points.resize(2 * m_NbIntervals);
  } else if (!m_Points.empty()) {
    m_NbIntervals = m_Points.size() - 1;
  }
}

void ToolPath::SetNbIntervalsAndCuttingIndices(unsigned iNb, const unsigned* iIndices) {
  // A count of 0 keeps the present number of intervals, yet the index list is still replaced, here
  // by an empty one.
  if (iNb > 0) m_NbIntervals = iNb;
  m_CuttingIndices = iIndices ? std::vector<unsigned>(iIndices, iIndices + iNb) : std::vector<unsigned>();
}

void ToolPath::SetNbIntervalsAndStartCuttingIndex(unsigned iNb, unsigned iStart) {
  // The temporary list lives until the end of this statement, long enough for the call to copy it.
  SetNbIntervalsAndCuttingIndices(iNb, CountUpFrom(iStart, iNb).data());
}

int ToolPath::AssignCuttingIndices(const unsigned* iIndices, int iNb) {
  if (!iIndices) return kFailure;
  // A single index is taken as the start to count from. Any other count must equal the number of
  // intervals, or the list ends up empty.
  m_CuttingIndices = ExpandCuttingIndices(iIndices, iNb, NbIntervals());
  return m_CuttingIndices.empty() ? kCountMismatch : kSuccess;
}

bool ToolPath::ReadPoint(int iIndex, ZylMathPoint& oPoint, const char* iCaller) const {
  if (!HoldsPoint(iIndex)) return Fail(false, iCaller, " : there is no point ", iIndex, " among ", m_Points.size());
  oPoint = m_Points[static_cast<std::size_t>(iIndex)];
  return true;
}

void ToolPath::ReversePoints() { std::ranges::reverse(m_Points); }

std::vector<ZylMathVector> ToolPath::OnePerPoint(std::vector<ZylMathVector> iVectors) const {
  // Missing vectors repeat the last one given, or the vertical axis if there is none; surplus ones
  // are cut off.
  const ZylMathVector last = iVectors.empty() ? kVerticalAxis : iVectors.back();
  iVectors.resize(m_Points.size(), last);
  return iVectors;
}

std::optional<PartRange> ToolPath::LocatePart(int iFirst, int iLast, bool iReverse) const {
  // A reversed part is given from its high position to its low one, so the two are swapped to get
  // ascending bounds.
  const int low = iReverse ? iLast : iFirst;
  const int high = iReverse ? iFirst : iLast;
  if (low < 0 || low > high || high > NbIntervals()) return std::nullopt;

  PartRange range;
  range.isReversed = iReverse;
  range.isDuplicated = ArePointsDuplicatedBetweenIntervals();
  range.lowestInterval = static_cast<std::size_t>(low);
  range.nbIntervals = static_cast<std::size_t>(high - low);
  // Take the part from 1 to 3. Duplicated, it has 4 points starting at point 2; in a chain, it has
  // 3 points starting at point 1.
  if (range.isDuplicated) {
    // No interval starts at the last position: it is the end of the one before.
    range.lowestPoint = std::min(2 * range.lowestInterval, m_Points.size() - 1);
    range.nbPoints = 2 * range.nbIntervals;
  } else {
    range.lowestPoint = range.lowestInterval;
    range.nbPoints = range.nbIntervals + 1;
  }
  if (range.lowestPoint + range.nbPoints > m_Points.size()) return std::nullopt;
  return range;
}

void ToolPath::CopyCuttingIndices(const PartRange& iRange, ToolPath& ioPart) const {
  // Without indices a part that covers intervals is left as it is. A part between equal positions
  // gets a single 0, even from an empty list.
  if (!m_CuttingIndices.empty() || iRange.nbIntervals == 0) {
    ioPart.m_CuttingIndices = iRange.PickPerInterval(m_CuttingIndices);
  }
}

void ToolPath::CountCuttingIndices(const PartRange& iRange, ToolPath& ioPart) const {
  // Needs the part's number of intervals to be set beforehand. If the path starts at 10, a part
  // from interval 2 starts at 12.
  const unsigned start = GetStartCuttingIndex() + static_cast<unsigned>(iRange.lowestInterval);
  ioPart.m_CuttingIndices = CountUpFrom(start, ioPart.m_NbIntervals);
}

int ToolPath::StreamPath(ZylMathStream& ioStream) const {
  if (!DoPointsFitIntervals()) return kInvalidTrajectory;
  ioStream.WriteLong(NbIntervals(), "NbIntervals");
  ioStream.WriteLong(static_cast<int>(m_Points.size()), "NbPoints");
  if (const int error = WriteGrid(ioStream, m_Points)) return error;
  for (unsigned i = 0; i < NbStoredCuttingIndices(); ++i) {
    // A path without indices is written as if they counted up from 0.
    ioStream.WriteULong(m_CuttingIndices.empty() ? i : m_CuttingIndices[i]);
  }
  return kSuccess;
}

int ToolPath::UnStreamPath(ZylMathStream& ioStream, int iNbIntervals) {
  const int nbPoints = ReadInteger(ioStream, "NbPoints");
  if (iNbIntervals < 0) return kFailure;
  const int gridError = ReadGrid(ioStream, nbPoints, m_Points);
  // Numbers that are not finite are reported only at the end, so that the indices are still read
  // and the stream stays in step.
  if (gridError && gridError != kNotSupported) return gridError;
  m_NbIntervals = static_cast<std::size_t>(iNbIntervals);
  if (!DoPointsFitIntervals()) return kFailure;

  // The layout must be known here: a chain stores one start index, from which the others are
  // counted, and duplicated points store one for each interval.
  std::vector<unsigned> stored(NbStoredCuttingIndices());
  ioStream.ReadULong(stored.data(), stored.size());
  m_CuttingIndices = ExpandCuttingIndices(stored.data(), static_cast<int>(stored.size()), iNbIntervals);
  return gridError;
}

int ToolPath::UnStreamChainedPath(ZylMathStream& ioStream, int iNbIntervals) {
  const unsigned start = ReadUnsigned(ioStream, "StartIndex");
  if (iNbIntervals < 0) return kFailure;
  // The sum is done in 64 bits, so the largest int can't overflow.
  const int gridError = ReadGrid(ioStream, std::int64_t{iNbIntervals} + 1, m_Points);
  if (gridError && gridError != kNotSupported) return gridError;
  m_NbIntervals = static_cast<std::size_t>(iNbIntervals);
  m_CuttingIndices = CountUpFrom(start, m_NbIntervals);
  return gridError;
}

bool ToolPath::DoPointsFitIntervals() const {
  // With 3 intervals, 4 points make a chain and 6 are duplicated. With 1 interval both layouts
  // have 2 points.
  return m_Points.size() == m_NbIntervals + 1 || m_Points.size() == 2 * m_NbIntervals;
}

std::size_t ToolPath::NbStoredCuttingIndices() const {
  return ArePointsDuplicatedBetweenIntervals() ? m_NbIntervals : std::min<std::size_t>(m_NbIntervals, 1);
}

}  // namespace zyl
