#pragma once

#include <optional>
#include <vector>

#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/math/ZylMathVector.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

namespace zyl {

/// A convex tool as the circles that bound its rings of faces, from the rim of the bottom disc upwards. In each, x is
/// the radius and y the height. A disc closes the last circle too, unless that is a point on the axis.
class ToolOutline {
 public:
  /// Reads the lines before the first arc. None unless they start with a flat that leaves the axis, and then rise.
  static std::optional<ToolOutline> Read(const ZylQevAnalyticalToolImpl& tool);

  const std::vector<ZylMathPoint2D>& Circles() const { return m_Circles; }
  bool IsPointed() const { return m_Circles.back().x == 0; }
  /// Whether the faces are a bottom disc, one ring and a top disc: a cylinder or a truncated cone.
  bool HasThreeRings() const { return m_Circles.size() == 2 && !IsPointed(); }

  /// How far the tool, turned about the unit axis, reaches from its tip along a unit direction.
  double Reach(const ZylMathVector& axis, const ZylMathVector& direction) const;
  double LargestRadius() const;

 private:
  std::vector<ZylMathPoint2D> m_Circles;
};

/// Whether the tool has an outline, and that has three rings.
bool HasThreeRings(ZylQevAnalyticalTool& tool);

}  // namespace zyl
