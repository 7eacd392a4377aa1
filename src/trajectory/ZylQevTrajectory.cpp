/*
 * Keeps a fast or cutting flag for each interval of a tool path, next to the points held by
 * ToolPath. SetFastFlags replaces the flags and derives the summary m_MotionMode from them;
 * SetFastMoveMode sets both itself. The flags must match the intervals in number and order, so a
 * new interval count resets them and Reverse turns them round with the points. The float copy of
 * the points is built on demand and dropped by Reverse.
 */
#include <zyl/trajectory/ZylQevTrajectory.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <utility>

#include "diagnostics/TextFile.h"
#include "geometry/Boundary.h"
#include "trajectory/PartRange.h"

using namespace zyl;

// The ToolPath base is built first, since NbIntervals sizes the flags; they start at zero, which
// means cutting.
ZylQevTrajectory::ZylQevTrajectory(MoveType iType, std::vector<ZylMathPoint> iPoints, bool iDuplicated)
    : ZylJuvTrajectory(iType),
      ToolPath(std::move(iPoints), iDuplicated),
      m_FastFlags(static_cast<std::size_t>(NbIntervals())) {}

ZylJuvTrajectory* ZylQevTrajectory::ExtractPart(int iFirst, int iLast, bool iReverse) const {
  return AnswerWithoutThrowing(nullptr, "ZylQevTrajectory::ExtractPart",
                               [&]() -> ZylJuvTrajectory* { return Extract(iFirst, iLast, iReverse); });
}

int ZylQevTrajectory::SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) {
  return AnswerWithoutThrowing(kFailure, "ZylQevTrajectory::SetCuttingIndexPerInterval",
                               [&]() -> int { return AssignCuttingIndices(iIndices, iNb); });
}

void ZylQevTrajectory::Reverse() {
  ReversePoints();
  std::ranges::reverse(m_FastFlags);
  m_Floats.values.clear();
}

// A point takes 3 floats, plus 3 for its axis and 3 for its second vector when the path has them:
// with axes alone, point 2 starts at float 12. Reverse invalidates the pointer.
const float* ZylQevTrajectory::GetAllPointsAsFloat() const {
  std::vector<float>& floats = m_Floats.values;
  if (!floats.empty()) return floats.data();

  const auto append = [&](const ZylMathVector& v) {
    for (const double coordinate : {v.x, v.y, v.z}) floats.push_back(static_cast<float>(coordinate));
  };
  const ZylMathVector* axes = GetAllAxis();
  const ZylMathVector* secondVectors = GetAllVector2();
  for (unsigned i = 0; i < GetNbPoints(); ++i) {
    append(GetPoints()[i].AsVector());
    if (axes) append(axes[i]);
    if (secondVectors) append(secondVectors[i]);
  }
  return floats.data();
}

ZylQevTrajectory::MotionMode ZylQevTrajectory::GetMotionModeForInterval(unsigned iInterval) const {
  if (iInterval >= m_FastFlags.size()) return kNoMotion;
  return m_FastFlags[iInterval] ? kFastMotion : kCuttingMotion;
}

// Sets m_MotionMode directly, since SetFastFlags would settle on cutting for a path without
// intervals.
void ZylQevTrajectory::SetFastMoveMode(bool iFast) {
  m_FastMoveMode = iFast;
  m_MotionMode = iFast ? kFastMotion : kCuttingMotion;
  std::ranges::fill(m_FastFlags, iFast);
}

ZylQevErrorTypes ZylQevTrajectory::SetMotionModePerIntervals(const unsigned char* iModes, int iNb) try {
  if (iNb != NbIntervals()) return kCountMismatch;
  // Null is accepted with a count of zero, where there is nothing to read.
  if (!iModes && iNb > 0) return kFailure;
  SetFastFlags({iModes, iModes + iNb});
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory::SetMotionModePerIntervals");
}

void ZylQevTrajectory::SetNbIntervalsAndCuttingIndices(unsigned iNb, const unsigned* iIndices) {
  ToolPath::SetNbIntervalsAndCuttingIndices(iNb, iIndices);
  // The old flags described the old intervals, so all the new ones start as cutting.
  SetFastFlags(std::vector<unsigned char>(iNb));
}

void ZylQevTrajectory::SetNbIntervalsAndStartCuttingIndex(unsigned iNb, unsigned iStart) {
  ToolPath::SetNbIntervalsAndStartCuttingIndex(iNb, iStart);
  SetFastFlags(std::vector<unsigned char>(iNb));
}

void ZylQevTrajectory::CopyMotionFlags(const PartRange& iRange, ZylQevTrajectory& ioPart) const {
  // SetFastFlags gives the part its own summary: the last two intervals of flags 0, 1, 1 make a
  // fast part out of a mixed path.
  if (!m_FastFlags.empty()) ioPart.SetFastFlags(iRange.PickPerInterval(m_FastFlags));
}

ZylUnicodeString ZylQevTrajectory::DescribeIntervals() const {
  std::ostringstream text = NewText();
  const ZylMathVector* axes = GetAllAxis();
  for (int i = 0; i < NbIntervals(); ++i) {
    // As unsigned, a negative index becomes a large one and ends the loop at the next test.
    const auto start = static_cast<unsigned>(GetFirstPointOfInterval(i));
    if (start >= GetNbPoints()) break;
    const ZylMathPoint& point = GetPoints()[start];
    text << "Point " << i << " : (PX=" << point.x << ", PY=" << point.y << ", PZ=" << point.z;
    if (axes) text << "(NX=" << axes[start].x << ", NY=" << axes[start].y << ", NZ=" << axes[start].z;
    text << '\n';
  }
  return text.str();
}

void ZylQevTrajectory::SetFastFlags(std::vector<unsigned char> iFlags) {
  m_FastFlags = std::move(iFlags);
  const auto nbCutting = std::ranges::count(m_FastFlags, 0);
  // Flags 0 and 1 count one cutting interval out of two, hence mixed. Without flags both counts
  // are 0, and the first test makes the path cutting.
  m_MotionMode = nbCutting == std::ssize(m_FastFlags) ? kCuttingMotion : nbCutting == 0 ? kFastMotion : kMixedMotion;
}
