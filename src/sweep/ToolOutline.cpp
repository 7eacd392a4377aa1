/*
 * Turns a tool's profile into the circles that bound its rings, and measures the tool from them.
 * Reading walks the profile's lines upwards, and a profile that does not fit yields no outline.
 */
#include "sweep/ToolOutline.h"

#include <algorithm>
#include <utility>

#include <zyl/platform/math/Constants.h>

#include "tool/Profile.h"

namespace zyl {
namespace {

/// A line that rises by less is flat, and a circle with a smaller radius is a point on the axis.
constexpr double kSmallestFeature = 1e-4;

}  // namespace

std::optional<ToolOutline> ToolOutline::Read(const ZylQevAnalyticalToolImpl& tool) {
  ToolOutline outline;
  std::vector<ZylMathPoint2D>& circles = outline.m_Circles;
  circles.push_back({0, tool.GetStartPoint().y});
  for (const ProfileStep& step : StepsOf(tool)) {
    if (step.IsArc()) break;
    ZylMathPoint2D end = step.end;
    if (!end.IsFinite()) return std::nullopt;
    if (end.x < kSmallestFeature) end.x = 0;

    if (end.y - circles.back().y >= kSmallestFeature) {
      // The list starts with a circle on the axis, so this refuses a rise before any flat has
      // widened it, as well as a rise above a point.
      if (outline.IsPointed()) return std::nullopt;
      circles.push_back(end);
    } else if (circles.size() == 1 && end.x > circles.back().x) {
      // Only the bottom circle may be widened; later flats add nothing.
      circles.back() = end;
    }
  }
  return circles.size() > 1 ? std::optional(std::move(outline)) : std::nullopt;
}

double ToolOutline::Reach(const ZylMathVector& axis, const ZylMathVector& direction) const {
  const double along = Dot(axis, direction);
  const double across = Cross(axis, direction).Norm();
  double reach = -ZylMathInfinite;
  // With radius 5, height 10 and a direction square to the axis, a circle reaches 5 * 1 + 10 * 0 =
  // 5.
  for (const ZylMathPoint2D& circle : m_Circles) reach = std::max(reach, circle.x * across + circle.y * along);
  return reach;
}

double ToolOutline::LargestRadius() const { return std::ranges::max(m_Circles, {}, &ZylMathPoint2D::x).x; }

bool HasThreeRings(ZylQevAnalyticalTool& tool) {
  const std::optional<ToolOutline> outline = tool.GetImpl() ? ToolOutline::Read(*tool.GetImpl()) : std::nullopt;
  return outline && outline->HasThreeRings();
}

}  // namespace zyl
