#pragma once

#include <tuple>
#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/scenario/ZylQevTrajectoryUtilities.h>
#include <zyl/trajectory/ZylWoxTrajectory.h>

namespace zyl {

/// A powder bed has passes in a plane, but no moves that could be swept.
inline bool IsPowderBed(const ZylJuvTrajectory& trajectory) {
  return trajectory.GetManufacturingMode() == ZylJuvTrajectory::kAdditive &&
         static_cast<const ZylWoxTrajectory&>(trajectory).GetAdditiveType() != ZylWoxTrajectory::kDirectedEnergy;
}

/// The tool's positions and axes along a trajectory of any kind, read by interval in either layout of the points.
class Poses {
 public:
  explicit Poses(const ZylJuvTrajectory& trajectory) : m_NbIntervals(trajectory.GetNbIntervals()) {
    std::ignore = ZylQevTrajectoryUtilities::GetPointAndAxisFromTraj(&trajectory, m_Points, m_Axes);
    m_Stride = std::ssize(m_Points) == 2 * m_NbIntervals ? 2 : 1;
  }

  const std::vector<ZylMathPoint>& Points() const { return m_Points; }
  const std::vector<ZylMathVector>& Axes() const { return m_Axes; }

  int NbIntervals() const { return m_NbIntervals; }
  const ZylMathPoint& Start(int interval) const { return m_Points[First(interval)]; }
  const ZylMathPoint& End(int interval) const { return m_Points[First(interval) + 1]; }
  /// The axis that the tool keeps throughout the interval.
  const ZylMathVector& Axis(int interval) const { return m_Axes[First(interval)]; }

  /// Whether another interval starts where this one ends.
  bool IsContinued(int interval) const { return interval + 1 < m_NbIntervals && End(interval) == Start(interval + 1); }

 private:
  std::size_t First(int interval) const { return m_Stride * static_cast<std::size_t>(interval); }

  std::vector<ZylMathPoint> m_Points;
  std::vector<ZylMathVector> m_Axes;
  int m_NbIntervals;
  std::size_t m_Stride;
};

}  // namespace zyl
