/*
 * Snaps coordinates to a grid and checks how its spacing follows the requested accuracy, and that
 * a refused accuracy returns 0 and leaves the grid as it was.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylJuv3DPointGriddingOpe.h>

namespace zyl::test {
namespace {

const ZylMathBox kBox({0.3, 0, 0}, {10.3, 1, 1});

double Gridded(const ZylJuv3DPointGriddingOpe& gridding, double x) {
  ZylMathPoint point{x, 0, 0};
  gridding.GridPoint(point);
  return point.x;
}

TEST(Gridding, TheSpacingFollowsTheAccuracy) {
  ZylJuv3DPointGriddingOpe gridding(kBox);
  // The first spacing is 2^-11, about 0.00049: 0.00012 is a quarter of a step and falls back to 1,
  // 0.0003 is 0.6 of a step and goes up. Grid lines are multiples of the spacing, not counted from
  // the box's corner at 0.3.
  EXPECT_EQ(Gridded(gridding, 1.00012), 1);
  EXPECT_EQ(Gridded(gridding, 1.0003), 1 + 0x1p-11);
  EXPECT_DOUBLE_EQ(gridding.SetVertexAccuracy(1e-3), 10 * 0x1p-15);

  EXPECT_EQ(gridding.SetVertexAccuracy(3e-5), 3e-5);
  EXPECT_EQ(Gridded(gridding, 1.00004), 1 + 0x1p-15);
  gridding.SetVertexAccuracy(std::size_t{10});
  EXPECT_NEAR(gridding.GetMaxNormEdge(), 5120, 1e-9);
}

TEST(Gridding, ARefusalChangesNothing) {
  ZylJuv3DPointGriddingOpe gridding(kBox);
  for (const double tolerance : {1e-15, 0.0, -1.0, double{NAN}, double{INFINITY}}) {
    EXPECT_EQ(gridding.SetVertexAccuracy(tolerance), 0);
    EXPECT_EQ(Gridded(gridding, 1.0003), 1 + 0x1p-11);
    EXPECT_DOUBLE_EQ(gridding.GetMaxNormEdge(), 10);
  }
  EXPECT_THROW(ZylJuv3DPointGriddingOpe{ZylMathBox()}, std::runtime_error);
}

}  // namespace
}  // namespace zyl::test
