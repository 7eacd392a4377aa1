/*
 * Turns a chain of line and arc elements into steps that know where they start and end, and
 * measures them. An element holds no start of its own, so `StepsOf` walks the chain and feeds the
 * end of one step to the next. Arc geometry runs through `StartAngle` and `PointAt`, which share
 * one angle convention; subdivision and extents build on them. Steps borrow their elements, so the
 * chain must outlive them unchanged.
 */
#include "tool/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace zyl {

ProfileStep::ProfileStep(const ProfileElem& element, const ZylMathPoint2D& from) : elem(&element), start(from) {
  // `PointAt`, `StartAngle` and `Radius` read `elem` and `start`, so both must be set before this
  // runs.
  end = IsArc() ? PointAt(StartAngle() + Arc().GetAngle(), Radius())
                : static_cast<const ProfileLine&>(element).GetEndPoint();
}

double ProfileStep::StartAngle() const {
  const ZylMathVector2D spoke = start - Arc().GetCenter();
  // A spoke of (0, -1) gives atan2(0, 1) = 0, and one of (1, 0) gives a quarter turn.
  return std::atan2(spoke.x, -spoke.y);
}

ZylMathPoint2D ProfileStep::PointAt(double angle, double radius) const {
  return Arc().GetCenter() + ZylMathVector2D{std::sin(angle), -std::cos(angle)} * radius;
}

std::vector<ZylMathPoint2D> ProfileStep::Subdivide(int nbSegments, double radius) const {
  const double startAngle = StartAngle();
  std::vector<ZylMathPoint2D> ends;
  ends.reserve(static_cast<std::size_t>(nbSegments));
  for (int i = 1; i <= nbSegments; ++i) ends.push_back(PointAt(startAngle + i * Arc().GetAngle() / nbSegments, radius));
  return ends;
}

ZylMathVector2D ProfileStep::TangentAt(const ZylMathPoint2D& point) const {
  if (IsLine()) return Chord();
  const ZylMathVector2D spoke = point - Arc().GetCenter();
  return {-spoke.y, spoke.x};
}

std::vector<ProfileStep> StepsOf(const ProfileElem* first, ZylMathPoint2D start) {
  std::vector<ProfileStep> steps;
  for (const ProfileElem* element = first; element; element = element->GetNext()) {
    start = steps.emplace_back(*element, start).end;
  }
  return steps;
}

ZylQevAnalyticalToolImpl* ProfileOf(ZylJuvTool& tool) {
  auto* machining = dynamic_cast<ZylQevTool*>(&tool);
  ZylQevAnalyticalTool* analytical = machining ? machining->GetAsAnalyticalTool() : nullptr;
  return analytical ? analytical->GetImpl() : nullptr;
}

std::unique_ptr<ProfileElem> CopyOf(const ProfileElem& element) {
  if (element.GetType() == ProfileElem::kArc) {
    return std::make_unique<ProfileArc>(static_cast<const ProfileArc&>(element));
  }
  return std::make_unique<ProfileLine>(static_cast<const ProfileLine&>(element));
}

ZylMathBox2D ExtentOf(ProfileSteps steps) {
  constexpr int kQuarters = 4;
  ZylMathBox2D box;
  for (const ProfileStep& step : steps) {
    box.AddInside(step.start);
    box.AddInside(step.end);
    if (step.IsLine()) continue;
    // Puts the lower angle first for a negative sweep too: a start of 90° with a sweep of -180°
    // gives the range from -90° to 90°, whose apexes are tested at -90° and 0°.
    const double from = step.StartAngle() + std::min(step.Arc().GetAngle(), 0.0);
    const double to = from + std::abs(step.Arc().GetAngle());
    for (int quarter = 0; quarter < kQuarters; ++quarter) {
      const double apex = (std::ceil(from / ZylPIBY2) + quarter) * ZylPIBY2;
      if (apex < to) box.AddInside(step.PointAt(apex, step.Radius()));
    }
  }
  return box;
}

double ChordAngle(double radius, double tolerance) { return std::sqrt(8 * tolerance / radius); }

std::optional<int> CountSegments(double ratio, int limit) {
  // NaN fails this comparison, and the cast sees only values below the limit. 2.5 and 2.0 both
  // give 3.
  if (std::abs(ratio) < limit) return static_cast<int>(std::abs(ratio)) + 1;
  return std::nullopt;
}

double HeightOf(const ZylMathBox2D& section) {
  return section.IsEmpty() ? 0 : (section.GetHigh() - section.GetLow()).y;
}

ZylMathBox BoxAroundRevolution(const ZylMathBox2D& section, double radius) {
  constexpr double kMargin = 0.1;
  if (section.IsEmpty()) return {};
  const double halfWidth = radius * (std::numbers::sqrt2 + kMargin);
  const double overhang = kMargin * HeightOf(section);
  return {{-halfWidth, -halfWidth, section.GetLow().y - overhang},
          {halfWidth, halfWidth, section.GetHigh().y + overhang}};
}

}  // namespace zyl
