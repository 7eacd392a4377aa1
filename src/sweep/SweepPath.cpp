/*
 * Reads a borrowed trajectory by interval, hands out its moves as straight segments, and merges
 * segments that lie on one line. The constructor stores the path, its interval count and its axes,
 * and the segment getters rely on those. The joining of runs needs no path: it cuts a list into
 * chains whose ends meet and whose axis stays the same, then splits each chain until its chords
 * stand for it within tolerance. The limit on level rise governs both that splitting and the check
 * of a declared move type.
 */
#include "sweep/SweepPath.h"

#include <algorithm>
#include <cmath>

#include <zyl/trajectory/ZylQevTrajectory.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory.h>

namespace zyl {
namespace {

constexpr double kFarthestPoint = 1e9;

/// Two steps of the planes' grid, and what rounding to six decimals does to points of a line.
constexpr double kStraightness = 2e-6;

double DistanceToSegment(const ZylMathPoint& point, const Segment& segment) {
  const ZylMathVector move = segment.Move();
  // A segment without length gets share 0, which avoids dividing by zero and measures to its
  // start. The clamp below makes a point beyond an end count: on a chord from 0 to 10, a point at
  // 12 has share 1.2, is measured to 10, and lies 2 away.
  const double share = move.SquareNorm() > 0 ? Dot(point - segment.from, move) / move.SquareNorm() : 0;
  return point.DistanceTo(segment.from + move * std::clamp(share, 0.0, 1.0));
}

Segment Chord(std::span<const Segment> run) { return {run.front().from, run.back().to, run.front().axis}; }

/// The segment before which the run must be split, or 0 when its chord can stand for it.
std::size_t FindBend(std::span<const Segment> run, const ZylMathVector* levelAxis) {
  const Segment chord = Chord(run);
  // Halving ends at single segments, since 1 / 2 is 0, so a lone segment is kept however much it
  // rises.
  if (levelAxis && std::abs(Dot(chord.Move(), *levelAxis)) > kLargestLevelRise) return run.size() / 2;

  std::size_t bend = 0;
  double largestDistance = kStraightness;
  // The first start is also the chord's start, so a bend is at least 1 and both halves of a split
  // hold a segment.
  for (std::size_t i = 1; i < run.size(); ++i) {
    const double distance = DistanceToSegment(run[i].from, chord);
    if (distance > largestDistance) {
      largestDistance = distance;
      bend = i;
    }
  }
  return bend;
}

void AppendChords(std::span<const Segment> chain, const ZylMathVector* levelAxis, std::vector<Segment>& chords) {
  std::vector pending{chain};
  while (!pending.empty()) {
    const std::span<const Segment> run = pending.back();
    pending.pop_back();
    if (const std::size_t bend = FindBend(run, levelAxis)) {
      // The tail goes on the stack first, so the head is handled first and the chords come out in
      // path order.
      pending.push_back(run.subspan(bend));
      pending.push_back(run.first(bend));
    } else {
      chords.push_back(Chord(run));
    }
  }
}

}  // namespace

bool Segment::IsUsable() const {
  const bool hasDirection = !axis || std::isnormal(axis->SquareNorm());
  // Comparisons with NaN are false, so a point with such a coordinate is refused too.
  return hasDirection && from.AsVector().Norm() < kFarthestPoint && to.AsVector().Norm() < kFarthestPoint;
}

SweepPath::SweepPath(const ZylJuvTrajectory* trajectory) {
  Read(dynamic_cast<const ZylQevTrajectory*>(trajectory));
  // A failed cast gives null, which Read ignores, so the second layout is tried just when the
  // first did not match.
  if (!m_Path) Read(dynamic_cast<const ZylWoxDEDTrajectory*>(trajectory));
}

template <class Trajectory>
void SweepPath::Read(const Trajectory* trajectory) {
  if (!trajectory) return;
  m_Path = trajectory;
  m_NbIntervals = trajectory->GetNbIntervals();
  m_Axes = trajectory->GetAllAxis();
  if (!m_Axes) trajectory->GetInitialAxis(m_FixedAxis.emplace());
}

std::span<const ZylMathPoint> SweepPath::Points() const {
  return m_Path ? m_Path->GetPoints() : std::span<const ZylMathPoint>();
}

std::optional<std::vector<Segment>> SweepPath::Intervals(int first, int last) const {
  std::vector<Segment> segments;
  for (int interval = first; interval < last; ++interval) {
    if (interval < 0 || interval >= m_NbIntervals) return std::nullopt;
    const std::size_t start = FirstPointOf(interval);
    if (start + 1 >= m_Path->GetNbPoints()) return std::nullopt;
    segments.push_back(Between(start, start + 1));
  }
  return segments;
}

std::optional<Segment> SweepPath::Rest(int point) const {
  // A negative point turns into a huge index, so the one bound check below refuses it as well.
  const auto index = static_cast<std::size_t>(point);
  if (!m_Path || index >= m_Path->GetNbPoints()) return std::nullopt;
  return Between(index, index);
}

Segment SweepPath::Between(std::size_t from, std::size_t to) const {
  const std::vector<ZylMathPoint>& points = m_Path->GetPoints();
  return {points[from], points[to], m_Axes ? std::optional(m_Axes[from]) : std::nullopt};
}

ZylJuvTrajectory::MoveType FittingMoveType(ZylJuvTrajectory::MoveType declared, const ZylMathVector& move,
                                           const ZylMathVector& axis) {
  const double rise = Dot(move, axis);
  switch (declared) {
    case ZylJuvTrajectory::Move25Axis:
      return std::abs(rise) <= kLargestLevelRise ? declared : ZylJuvTrajectory::Move3Axis;
    case ZylJuvTrajectory::kMoveVertical:
      // Taking away the part along the axis leaves the sideways stray, which holds for a unit axis
      // only.
      return (move - axis * rise).Norm() <= kLargestLevelRise ? declared : ZylJuvTrajectory::Move3Axis;
    default:
      return declared;
  }
}

std::vector<Segment> JoinStraightRuns(std::span<const Segment> segments, const ZylMathVector* levelAxis) {
  std::vector<Segment> chords;
  std::size_t first = 0;
  for (std::size_t i = 1; i <= segments.size(); ++i) {
    // The extra turn at i equal to the size closes the last chain; an empty list never enters the
    // loop.
    if (i < segments.size() && segments[i].from == segments[i - 1].to && segments[i].axis == segments[first].axis) {
      continue;
    }
    AppendChords(segments.subspan(first, i - first), levelAxis, chords);
    first = i;
  }
  return chords;
}

}  // namespace zyl
