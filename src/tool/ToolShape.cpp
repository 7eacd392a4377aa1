// What an analytical tool can tell about its shape without changing.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "platform/system/Messages.h"
#include "tool/Cavity.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

// Serves for lengths, when a chord is held against an axis, and for radians, when an arc is held
// against a quarter turn.
constexpr double kShapeTolerance = 1e-4;

bool IsHorizontal(const ProfileStep& step) { return step.IsLine() && std::abs(step.Chord().y) <= kShapeTolerance; }

bool IsVertical(const ProfileStep& step) { return step.IsLine() && std::abs(step.Chord().x) <= kShapeTolerance; }

// The angle keeps its sign: an arc of -ZylPIBY2 is a half turn away from the target and does not
// pass.
bool IsQuarterCircle(const ProfileStep& step) {
  return step.IsArc() && std::abs(step.Arc().GetAngle() - ZylPIBY2) <= kShapeTolerance;
}

/// Whether the profile follows the pattern for as long as both go on.
bool Follows(ProfileSteps steps, std::initializer_list<bool (*)(const ProfileStep&)> pattern) {
  // The comparison stops at the end of the shorter range. Steps beyond the pattern are not looked
  // at, and a profile that ends early still passes: a lone horizontal step follows {IsHorizontal,
  // IsVertical}.
  const auto [step, test] = std::ranges::mismatch(steps, pattern, [](const auto& s, auto holds) { return holds(s); });
  return step == steps.end() || test == pattern.end();
}

bool IsTruncatedCone(ProfileSteps steps) {
  return steps.size() >= 3 && IsHorizontal(steps[0]) && steps[1].IsLine() && IsHorizontal(steps[2]);
}

// Takes the steps by value, since it erases the short ones before the search while Recognize still
// needs its own list whole.
bool HasCavity(std::vector<ProfileStep> steps, const CavityRules& rules) {
  std::erase_if(steps, [](const ProfileStep& step) { return step.Chord().Norm() < kCleaningTolerance; });
  return !FindCavity(steps, rules).empty();
}

// The tests overlap, so their order decides. When no cavity is found, (0,0), (5,0), (5,20), (0,20)
// passes both the cylinder and the truncated cone test and comes out as kCylindrical. The same
// outline started at (1,0) is off the axis and comes out as kTruncatedCone.
ZylQevAnalyticalTool::ZylQevToolType Recognize(const ZylQevAnalyticalToolImpl& tool, const CavityRules& rules) {
  const std::vector<ProfileStep> steps = StepsOf(tool);
  // First, since the ceiling and the wall of a bore look like the start of a cylinder or a cone.
  if (HasCavity(steps, rules)) return ZylQevAnalyticalTool::kHollow;
  const bool startsOnAxis = std::abs(tool.GetStartPoint().x) <= kShapeTolerance;
  if (startsOnAxis && Follows(steps, {IsHorizontal, IsVertical})) return ZylQevAnalyticalTool::kCylindrical;
  if (IsTruncatedCone(steps)) return ZylQevAnalyticalTool::kTruncatedCone;
  if (startsOnAxis && Follows(steps, {IsHorizontal, IsQuarterCircle, IsVertical})) {
    return ZylQevAnalyticalTool::kToroidal;
  }
  if (startsOnAxis && Follows(steps, {IsQuarterCircle, IsVertical})) return ZylQevAnalyticalTool::kSpherical;
  return ZylQevAnalyticalTool::kOther;
}

ZylQevErrorTypes FailCone(const char* reason) {
  return FailPlainly(kUnsupportedProfile, "ZylQevAnalyticalToolImpl::GetMinTruncatedConeRadius : @@@@ first or last ",
                     reason);
}

}  // namespace

// The first call recognises the shape and keeps it in m_Type; once that is set, the profile is not
// read again here.
ZylQevAnalyticalTool::ZylQevToolType ZylQevAnalyticalToolImpl::GetToolType() const {
  if (!m_Type) m_Type = Recognize(*this, m_HollowSpec);
  return *m_Type;
}

// kTruncatedCone has no text of its own and takes the default, as kOther does.
ZylUnicodeString ZylQevAnalyticalToolImpl::GetToolTypeAsString() const {
  switch (GetToolType()) {
    case kSpherical:
      return "ToolSpherical";
    case kToroidal:
      return "ToolToroidal";
    case kCylindrical:
      return "ToolCylindrical";
    case kHollow:
      return "ToolHollow";
    default:
      return "ToolOther";
  }
}

// Judges only the lines before the first arc, so a profile that is empty or opens with an arc
// gives false. oIsLastHorizontal is written only when the answer is true; oIsFirstHorizontal may
// be written before a later test gives false.
bool ZylQevAnalyticalToolImpl::IsConvex(bool& oIsFirstHorizontal, bool& oIsLastHorizontal) const {
  const std::vector<ProfileStep> steps = StepsOf(*this);
  const ProfileSteps lines(steps.begin(), std::ranges::find_if(steps, &ProfileStep::IsArc));
  if (lines.empty() || lines.front().Chord().y < 0) return false;
  oIsFirstHorizontal = lines.front().Chord().y == 0;

  // Chords (5,0) then (0,20) give 5*20 - 0*0 = 100, a left turn; in the other order they give
  // -100. Colinear neighbours give 0 and pass.
  const auto turnsRight = [](const ProfileStep& a, const ProfileStep& b) { return Cross(a.Chord(), b.Chord()) < 0; };
  if (std::ranges::adjacent_find(lines, turnsRight) != lines.end() || lines.back().Chord().y < 0) return false;
  oIsLastHorizontal = lines.back().Chord().y == 0;
  return true;
}

// The first and last elements must be exactly horizontal lines; arcs between them are passed over.
// (0,0), (3,0), (5,20), (0,20) gives min(3, 5) = 3. With no line in between, oRadius keeps the
// greatest double and the call still succeeds.
ZylQevErrorTypes ZylQevAnalyticalToolImpl::GetMinTruncatedConeRadius(double& oRadius) const {
  oRadius = std::numeric_limits<double>::max();
  for (const ProfileStep& step : StepsOf(*this)) {
    if (step.elem == GetFirstElem() || !step.elem->GetNext()) {
      if (step.IsArc()) return FailCone("profileElem is not a line");
      if (step.Chord().y != 0) return FailCone("lineElem is not horizontal");
    } else if (step.IsLine()) {
      oRadius = std::min({oRadius, step.start.x, step.end.x});
    }
  }
  return kSuccess;
}

ZylQevAnalyticalToolImpl::Topology ZylQevAnalyticalToolImpl::GetToolTopology() const {
  // An empty profile ends where it starts; without this test back() would be called on an empty
  // list.
  const ZylMathPoint2D end = m_First ? StepsOf(*this).back().end : m_Start;
  // Comes before the loop test, so a profile that leaves a point of the axis and returns to it is
  // kClosedOnAxis.
  if (m_Start.x == 0 && end.x == 0) return kClosedOnAxis;
  return end == m_Start ? kClosedLoop : kOpen;
}
