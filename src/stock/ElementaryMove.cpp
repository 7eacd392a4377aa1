#include "stock/ElementaryMove.h"

#include <optional>

#include "platform/system/Messages.h"

namespace zyl {
namespace {

constexpr double kNegligibleSquareDistance = 1e-9;

/// Only an interval whose pose the next one repeats may go unswept: a turn on the spot does cut.
int SkipPunctualIntervals(const Poses& poses, int start) {
  int first = start;
  while (poses.IsContinued(first) && poses.Axis(first) == poses.Axis(first + 1) &&
         poses.Start(start).SquareDistanceTo(poses.End(first)) <= kNegligibleSquareDistance) {
    PrintLine("Ponctual Move");
    ++first;
  }
  return first;
}

int EndOfStraightRun(const Poses& poses, int first) {
  const ZylMathPoint& origin = poses.Start(first);
  std::optional<ZylMathVector> direction;
  int last = first + 1;
  for (; poses.IsContinued(last - 1); ++last) {
    const ZylMathPoint& reached = poses.Start(last);
    if (origin.SquareDistanceTo(reached) < kNegligibleSquareDistance) {
      PrintLine("Ponctual Move");
      continue;
    }
    if (!direction) direction = (reached - origin).Normalized();
    const ZylMathPoint& next = poses.End(last);
    const double squareDistanceToLine = Cross(next - origin, *direction).SquareNorm();
    if (Dot(next - reached, *direction) < 0 || squareDistanceToLine > kNegligibleSquareDistance) break;
    PrintLine("Aligned ", squareDistanceToLine);
  }
  return last;
}

}  // namespace

ElementaryMove GetNextElementaryMove(const Poses& poses, int start) {
  const int first = SkipPunctualIntervals(poses, start);
  return {first, EndOfStraightRun(poses, first)};
}

}  // namespace zyl
