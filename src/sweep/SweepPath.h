#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/trajectory/ToolPath.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

namespace zyl {

/// A straight way of the tool's tip.
struct Segment {
  ZylMathPoint from;
  ZylMathPoint to;
  std::optional<ZylMathVector> axis;  ///< That of the start, where the trajectory has one for each point.

  ZylMathVector Move() const { return to - from; }
  /// Whether the axis has a direction, and the points are near enough to the origin for doubles to tell a tool's faces
  /// apart.
  bool IsUsable() const;
};

/// A borrowed machining or directed-energy trajectory, read by interval in either layout of its points. Any other
/// trajectory, and null, has no point.
class SweepPath {
 public:
  explicit SweepPath(const ZylJuvTrajectory* trajectory);

  /// The axis of a trajectory that has only one.
  const std::optional<ZylMathVector>& FixedAxis() const { return m_FixedAxis; }

  std::span<const ZylMathPoint> Points() const;
  const ZylMathVector& AxisAtPoint(std::size_t point) const { return m_Axes ? m_Axes[point] : *m_FixedAxis; }

  int NbIntervals() const { return m_NbIntervals; }
  const ZylMathPoint& Start(int interval) const { return Points()[FirstPointOf(interval)]; }
  const ZylMathPoint& End(int interval) const { return Points()[FirstPointOf(interval) + 1]; }
  /// The axis that the tool keeps throughout the interval.
  const ZylMathVector& Axis(int interval) const { return AxisAtPoint(FirstPointOf(interval)); }
  /// Whether another interval starts where this one ends.
  bool IsContinued(int interval) const { return interval + 1 < m_NbIntervals && End(interval) == Start(interval + 1); }

  /// The intervals `first` to `last - 1`; nothing when the trajectory lacks one of them.
  std::optional<std::vector<Segment>> Intervals(int first, int last) const;
  /// The tool at rest on a point; nothing when there is no such point.
  std::optional<Segment> Rest(int point) const;

 private:
  template <class Trajectory>
  void Read(const Trajectory* trajectory);
  std::size_t FirstPointOf(int interval) const {
    return static_cast<std::size_t>(m_Path->GetFirstPointOfInterval(interval));
  }
  Segment Between(std::size_t from, std::size_t to) const;

  const ToolPath* m_Path = nullptr;
  int m_NbIntervals = 0;
  const ZylMathVector* m_Axes = nullptr;
  std::optional<ZylMathVector> m_FixedAxis;
};

/// As much as a 2.5-axis move may rise along the tool axis, or a vertical move stray from it.
inline constexpr double kLargestLevelRise = 1e-4;

/// What a move of a trajectory of the declared type really is: a 2.5-axis or vertical move that does not keep to its
/// kind is a 3-axis move, and any other keeps its type. The axis is of unit length.
ZylJuvTrajectory::MoveType FittingMoveType(ZylJuvTrajectory::MoveType declared, const ZylMathVector& move,
                                           const ZylMathVector& axis);

/// Replaces each run of segments that follow each other along one line, with one axis, by a single segment. With a
/// `levelAxis` the segments stand for level moves, so no run is joined that drifts along that axis.
std::vector<Segment> JoinStraightRuns(std::span<const Segment> segments, const ZylMathVector* levelAxis);

}  // namespace zyl
