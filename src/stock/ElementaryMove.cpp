/*
 * Cuts a sweep path into moves that can be swept in one go. Intervals that stay on the spot are
 * passed over first, then the run is extended while the path goes straight on. A caller proceeds
 * from the returned end.
 */
#include "stock/ElementaryMove.h"

#include <optional>

#include "platform/system/Messages.h"

namespace zyl {
namespace {

// Compared with squared lengths, so it stands for a distance of about 0.00003.
constexpr double kNegligibleSquareDistance = 1e-9;

/// Only an interval whose pose the next one repeats may go unswept: a turn on the spot does cut.
int SkipPunctualIntervals(const SweepPath& path, int start) {
  int first = start;
  // IsContinued comes first, because the other tests need a next interval; the last one is
  // therefore kept. Distance is measured from the original start, so many tiny steps cannot add up
  // unnoticed.
  while (path.IsContinued(first) && path.Axis(first) == path.Axis(first + 1) &&
         path.Start(start).SquareDistanceTo(path.End(first)) <= kNegligibleSquareDistance) {
    PrintLine("Ponctual Move");
    ++first;
  }
  return first;
}

int EndOfStraightRun(const SweepPath& path, int first) {
  const ZylMathPoint& origin = path.Start(first);
  std::optional<ZylMathVector> direction;
  int last = first + 1;
  for (; path.IsContinued(last - 1); ++last) {
    const ZylMathPoint& reached = path.Start(last);
    if (origin.SquareDistanceTo(reached) < kNegligibleSquareDistance) {
      PrintLine("Ponctual Move");
      continue;
    }
    // Set once, at the first point clearly away from the origin, so a slow curve cannot bend the
    // reference line.
    if (!direction) direction = (reached - origin).Normalized();
    const ZylMathPoint& next = path.End(last);
    const double squareDistanceToLine = Cross(next - origin, *direction).SquareNorm();
    // A turn back or a step aside ends the run. For points (0,0), (1,0), (2,0), (2,1), the third
    // interval lies 1 off the line, so the move is {0, 2}.
    if (Dot(next - reached, *direction) < 0 || squareDistanceToLine > kNegligibleSquareDistance) break;
    PrintLine("Aligned ", squareDistanceToLine);
  }
  return last;
}

}  // namespace

ElementaryMove GetNextElementaryMove(const SweepPath& path, int start) {
  const int first = SkipPunctualIntervals(path, start);
  return {first, EndOfStraightRun(path, first)};
}

}  // namespace zyl
