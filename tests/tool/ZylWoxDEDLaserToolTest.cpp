/*
 * Builds laser tools from section points and checks which sections CheckTool accepts, the exact
 * console text of each refusal, and that the bounding box encloses a section at negative x.
 */
#include <gtest/gtest.h>

#include <zyl/tool/ZylWoxDEDLaserTool.h>

#include "support/Console.h"

namespace zyl::test {
namespace {

Ref<ZylWoxDEDLaserTool> LaserOf(const std::vector<ZylMathPoint2D>& section) {
  auto tool = MakeRef<ZylWoxDEDLaserTool>();
  for (const ZylMathPoint2D& point : section) tool->AddPoint(point);
  return tool;
}

TEST(ZylWoxDEDLaserToolTest, SectionMustBeConvexAndCounterClockwise) {
  EXPECT_EQ(LaserOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}})->CheckTool(), kSuccess);

  // The second section repeats its first point, so its closing edge has no length. The fourth
  // turns left at three corners and right only at its first point, (1, 1), so the closing corner
  // must be judged too.
  const std::pair<std::vector<ZylMathPoint2D>, std::string> refused[] = {
      {{{0, 0}, {1, 0}}, "not enough points !\n"},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, "null length edge !\n"},
      {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, "tool is not convex !\n\n"},
      {{{1, 1}, {2, 0}, {1, 3}, {0, 0}}, "tool is not convex !\n\n"},
  };
  for (const auto& [section, reason] : refused) {
    const CapturedConsole console;
    EXPECT_EQ(LaserOf(section)->CheckTool(), kInvalidTool);
    EXPECT_EQ(console.Text(), "ZylWoxDEDLaserTool::CheckTool : " + reason);
  }
}

TEST(ZylWoxDEDLaserToolTest, BoxHoldsASectionLeftOfTheAxis) {
  const ZylMathBox box = LaserOf({{-4, 0}, {-1, 0}, {-1, 10}})->GetBoundingBox();
  EXPECT_GT(box.GetHighLimit().y, 4);
  EXPECT_LT(box.GetLowLimit().x, -4);
  EXPECT_EQ(box.GetHighLimit().z, 11);
}

}  // namespace
}  // namespace zyl::test
