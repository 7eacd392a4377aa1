#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

class ZylMathStream;

namespace zyl {

struct PartRange;

/// The points, intervals and cutting indices of a machining or directed-energy trajectory.
///
/// The points are either chained, interval i running from point i to point i + 1, or duplicated, interval i running
/// from point 2 i to point 2 i + 1, so that consecutive intervals need not touch.
class ZYL_API ToolPath {
 public:
  unsigned GetNbPoints() const { return static_cast<unsigned>(m_Points.size()); }
  const std::vector<ZylMathPoint>& GetPoints() const { return m_Points; }
  bool HoldsPoint(int iIndex) const { return iIndex >= 0 && static_cast<std::size_t>(iIndex) < m_Points.size(); }

  /// False for a single interval, whose two layouts are the same.
  bool ArePointsDuplicatedBetweenIntervals() const {
    return m_NbIntervals >= 2 && m_Points.size() == 2 * m_NbIntervals;
  }
  /// The point at which the interval starts, in either layout. It ends at the next point.
  int GetFirstPointOfInterval(int iInterval) const {
    return ArePointsDuplicatedBetweenIntervals() ? 2 * iInterval : iInterval;
  }

  /// The cutting indices of the first and of the last interval; 0 while none are set.
  unsigned GetStartCuttingIndex() const { return m_CuttingIndices.empty() ? 0 : m_CuttingIndices.front(); }
  unsigned GetLastCuttingIndex() const { return m_CuttingIndices.empty() ? 0 : m_CuttingIndices.back(); }

 protected:
  /// The tool axis where none is given.
  static constexpr ZylMathVector kVerticalAxis{0, 0, 1};

  /// An unpaired last point of the duplicated layout is dropped.
  ToolPath(std::vector<ZylMathPoint> iPoints, bool iDuplicated);

  /// Replace the number of intervals and their indices; the points stay. With no interval they only drop the indices.
  void SetNbIntervalsAndCuttingIndices(unsigned iNb, const unsigned* iIndices);
  void SetNbIntervalsAndStartCuttingIndex(unsigned iNb, unsigned iStart);

  int NbIntervals() const { return static_cast<int>(m_NbIntervals); }
  /// Copies point `iIndex`; answers false, with an error line that names `iCaller`, for a point that does not exist.
  bool ReadPoint(int iIndex, ZylMathPoint& oPoint, const char* iCaller) const;
  const unsigned* CuttingIndices() const { return m_CuttingIndices.empty() ? nullptr : m_CuttingIndices.data(); }
  int AssignCuttingIndices(const unsigned* iIndices, int iNb);
  void ReversePoints();

  /// Makes a list hold one vector for each point: a short list repeats its last vector, or +z when it has none.
  std::vector<ZylMathVector> OnePerPoint(std::vector<ZylMathVector> iVectors) const;

  /// What a part takes of this path; nothing when the range leaves it or runs against `iReverse`.
  std::optional<PartRange> LocatePart(int iFirst, int iLast, bool iReverse) const;
  /// Gives the part the indices of the intervals that it covers.
  void CopyCuttingIndices(const PartRange& iRange, ToolPath& ioPart) const;
  /// Gives the part indices that count up from that of the lowest interval that it covers.
  void CountCuttingIndices(const PartRange& iRange, ToolPath& ioPart) const;

  int StreamPath(ZylMathStream& ioStream) const;
  /// Reads what follows the number of intervals in a record. Points that are not finite are kept, and answer 2.
  int UnStreamPath(ZylMathStream& ioStream, int iNbIntervals);
  /// The same for the oldest records, which hold the first cutting index and then chained points.
  int UnStreamChainedPath(ZylMathStream& ioStream, int iNbIntervals);

 private:
  bool DoPointsFitIntervals() const;
  std::size_t NbStoredCuttingIndices() const;

  std::size_t m_NbIntervals = 0;
  std::vector<ZylMathPoint> m_Points;
  std::vector<unsigned> m_CuttingIndices;
};

}  // namespace zyl
