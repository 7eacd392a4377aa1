#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "tool/Profile.h"

inline void PrintTo(const ZylMathPoint2D& point, std::ostream* out) {
  *out << '(' << point.x << ", " << point.y << ')';
}

namespace zyl::test {

using Polyline = std::vector<ZylMathPoint2D>;
using ProfileTool = Ref<ZylQevAnalyticalToolImpl>;

/// A line to (x, y) or, with an angle, an arc around that point.
struct Stroke {
  double x;
  double y;
  std::optional<double> angle = {};
  bool isCutting = true;
};

inline Stroke Clashing(double x, double y) { return {x, y, {}, false}; }

inline ProfileTool ToolOf(const std::vector<Stroke>& strokes, const ZylMathPoint2D& start = {}) {
  auto tool = MakeRef<ZylQevAnalyticalToolImpl>(start);
  for (const auto& [x, y, angle, isCutting] : strokes) {
    angle ? tool->AddArcElem({x, y}, *angle, isCutting) : tool->AddLineElem({x, y}, isCutting);
  }
  return tool;
}

/// All of these are 20 high.
inline ProfileTool FlatProfile(double radius) { return ToolOf({{radius, 0}, {radius, 20}, {0, 20}}); }
inline ProfileTool BallProfile(double radius) { return ToolOf({{0, radius, ZylPIBY2}, {radius, 20}, {0, 20}}); }
inline ProfileTool BullNoseProfile(double radius, double corner) {
  return ToolOf({{radius - corner, 0}, {radius - corner, corner, ZylPIBY2}, {radius, 20}, {0, 20}});
}
/// With a point of about 118 degrees.
inline ProfileTool DrillProfile(double radius) { return ToolOf({{radius, 0.6 * radius}, {radius, 20}, {0, 20}}); }
/// Of radius 6 with a rounded rim, and a cavity 5 deep that widens from 2 to 3.
inline ProfileTool CupProfile() { return ToolOf({{2, 5}, {3, 0}, {3, 3, ZylPIBY2}, {6, 20}, {0, 20}}, {0, 5}); }

/// The start and the end of every element.
inline Polyline CornersOf(const ZylQevAnalyticalToolImpl& tool) {
  Polyline corners{tool.GetStartPoint()};
  for (const ProfileStep& step : StepsOf(tool)) corners.push_back(step.end);
  return corners;
}

}  // namespace zyl::test
