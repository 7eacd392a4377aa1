/*
 * Collects a tool's outline as 2D points, keeps a box around them, and checks on request that the
 * closed outline can serve as a tool.
 */
#include <zyl/tool/ZylWoxDEDLaserTool.h>

#include <algorithm>

#include "platform/system/Messages.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

constexpr const char* kCheckTool = "ZylWoxDEDLaserTool::CheckTool : ";

}  // namespace

double ZylWoxDEDLaserTool::GetHeigh() const { return HeightOf(m_Box); }

ZylMathBox ZylWoxDEDLaserTool::GetBoundingBox() const {
  // The farther reach from x = 0 counts: with x from -3 to 2 it is 3.
  return BoxAroundRevolution(m_Box, std::max(-m_Box.GetLow().x, m_Box.GetHigh().x));
}

void ZylWoxDEDLaserTool::AddPoint(const ZylMathPoint2D& iPoint) {
  m_Points.push_back(iPoint);
  m_Box.AddInside(iPoint);
}

ZylQevErrorTypes ZylWoxDEDLaserTool::CheckTool() const {
  const std::size_t count = m_Points.size();
  if (count < 3) return FailPlainly(kInvalidTool, kCheckTool, "not enough points !");
  // The indices wrap, so the last edge closes the outline: with 4 points, edge(3) runs from point
  // 3 to point 0.
  const auto edge = [&](std::size_t from) { return m_Points[(from + 1) % count] - m_Points[from % count]; };
  for (std::size_t i = 0; i < count; ++i) {
    if (edge(i) == ZylMathVector2D{}) return FailPlainly(kInvalidTool, kCheckTool, "null length edge !");
  }
  for (std::size_t i = 0; i < count; ++i) {
    // A zero passes, so points in line along a side are accepted, but a clockwise outline is
    // refused.
    if (Cross(edge(i), edge(i + 1)) < 0) return FailPlainly(kInvalidTool, kCheckTool, "tool is not convex !\n");
  }
  return kSuccess;
}
