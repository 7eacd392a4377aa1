/*
 * Splits profiles that mix cutting and clashing elements into separate tools and checks the
 * pieces. Split turns the returned tools into corner lists, which are compared exactly where the
 * cut follows a flat and by number and signed area elsewhere.
 */
#include <gtest/gtest.h>

#include "support/Profiles.h"

namespace zyl::test {
namespace {

std::vector<Polyline> Split(const ProfileTool& tool, int expected = 0) {
  ZylRawCollPV tools;
  EXPECT_EQ(tool->SplitIntoClashingAndCuttingProfiles(tools), expected);
  std::vector<Polyline> regions;
  // Adopt takes over the raw pointer, so each tool is released once its corners are read.
  for (void* item : tools) regions.push_back(CornersOf(*Adopt(static_cast<ZylQevAnalyticalTool*>(item))->GetImpl()));
  return regions;
}

double Area(const Polyline& corners) {
  double area = 0;
  // Sums a fan of triangles from the first corner, which closes the outline by itself;
  // counterclockwise corners give a positive area.
  for (std::size_t i = 1; i < corners.size(); ++i)
    area += Cross(corners[i - 1] - corners[0], corners[i] - corners[0]) / 2;
  return area;
}

TEST(ProfileSplittingTest, CutsAlongFlatsWhereItCan) {
  EXPECT_TRUE(Split(ToolOf({}), 1).empty());
  EXPECT_EQ(Split(BallProfile(5)), std::vector<Polyline>{CornersOf(*BallProfile(5))});

  const Polyline flute{{0, 0}, {5, 0}, {5, 8}, {0, 8}};
  // The cut runs at height 8 from (5, 8) to the axis, and the last stroke, which stays on the
  // axis, yields no region.
  EXPECT_EQ(Split(ToolOf({{5, 0}, {5, 8}, Clashing(9, 8), Clashing(9, 20), Clashing(0, 20), {0, 30}})),
            (std::vector<Polyline>{flute, {{0, 8}, {5, 8}, {9, 8}, {9, 20}, {0, 20}}}));
  EXPECT_EQ(Split(ToolOf({{5, 0}, {5, 8}, Clashing(5, 20)})),
            (std::vector<Polyline>{flute, {{0, 8}, {5, 8}, {5, 20}}}));
}

TEST(ProfileSplittingTest, OtherwiseSharesOutTheSectionThroughAnInnerPoint) {
  const std::pair<ProfileTool, std::size_t> cases[] = {
      {ToolOf({Clashing(5, 0), {5, 20}, Clashing(0, 20)}), 3},
      {ToolOf({Clashing(5, 0), {5, 20}, {0, 20}}), 2},
      {ToolOf({Clashing(5, 0), {5, 8}, Clashing(5, 20), {0, 20}}), 2},
  };
  for (const auto& [tool, nbRegions] : cases) {
    const std::vector<Polyline> regions = Split(tool);
    EXPECT_EQ(regions.size(), nbRegions);
    double total = 0;
    for (const Polyline& region : regions) {
      EXPECT_GT(Area(region), 0);
      total += Area(region);
    }
    // Each section is 5 wide and 20 high, so the pieces must add up to 100.
    EXPECT_NEAR(total, 100, 1e-12);
  }
}

}  // namespace
}  // namespace zyl::test
