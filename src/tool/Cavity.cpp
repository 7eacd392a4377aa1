/*
 * Finds the cavity at the start of a profile by following its lines from a level first one until
 * the outline turns away, then checks its depth and size.
 */
#include "tool/Cavity.h"

#include <cmath>
#include <cstddef>

namespace zyl {
namespace {

constexpr double kCavityTolerance = 1e-5;

bool StaysInCavity(const ProfileStep& current, const ProfileStep& next, const CavityRules& rules) {
  const ZylMathVector2D from = current.EndTangent();
  const ZylMathVector2D to = next.StartTangent();
  // Running out along the ceiling and then down is a right turn, a negative angle, and stays
  // inside. Turning outwards at the foot of the wall gives a positive one and ends the cavity.
  return rules.measuresTurns ? std::atan2(Cross(from, to), Dot(from, to)) < kCavityTolerance : to.y < -kCavityTolerance;
}

}  // namespace

ProfileSteps FindCavity(ProfileSteps steps, const CavityRules& rules) {
  if (steps.empty() || steps[0].IsArc() || std::abs(steps[0].Chord().y) > kCavityTolerance) return {};

  std::size_t last = 0;
  for (; last + 1 < steps.size() && StaysInCavity(steps[last], steps[last + 1], rules); ++last) {
    if (steps[last + 1].IsArc() || (rules.refusesCuttingCeiling && steps[last].elem->IsCutting())) return {};
  }

  // A part has one segment fewer than points.
  const std::size_t maxSegments = rules.hasOneSegmentOnly ? 1 : QevConvexAnalyticalToolPart::kMaxPoints - 1;
  // A bottom drawn as several lines does not turn left either, but it has no depth.
  const bool isDeep = steps[0].end.y - steps[last].end.y > kCavityTolerance;
  return isDeep && last <= maxSegments ? steps.first(last + 1) : ProfileSteps{};
}

}  // namespace zyl
