/*
 * Fits oriented boxes to point sets and checks overlap, containment and growth. Sets that span no
 * volume must still give a right-handed box, while an empty set or a NaN coordinate must give a
 * negative result.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/platform/math/ZylMathOBB.h>

namespace {

const ZylMathOBB::Axes kTurned{{{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}}};

TEST(ZylMathOBB, FitsAnyPointSetWithRightHandedAxes) {
  // The extents are half sizes, so the box measures 20 by 4 by 2, which gives the volume of 160
  // expected below.
  const auto corners = ZylMathOBB(kTurned, {10, 2, 1}, {1000, -5, 3}).GetCorners();
  const struct {
    std::vector<ZylMathPoint> points;
    double volume;
  } cases[] = {{{corners.begin(), corners.end()}, 160},
               {{{1, 2, 3}}, 0},
               {{{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, 0},
               {{{0, 0, 0}, {1, 0, 1}, {0, 2, 0}, {1, 2, 1}}, 0}};
  for (const auto& [points, volume] : cases) {
    ZylMathOBB box;
    ASSERT_EQ(box.DefineElements(points), 0);
    EXPECT_NEAR(box.Volume(), volume, 1e-6);
    EXPECT_NEAR(Dot(Cross(box.GetAxes()[0], box.GetAxes()[1]), box.GetAxes()[2]), 1, 1e-14);
    for (const ZylMathPoint& point : points) EXPECT_TRUE(box.IsContaining(ZylMathOBB({point, point}), 0));
  }
  EXPECT_LT(ZylMathOBB().DefineElements({}), 0);
  EXPECT_LT(ZylMathOBB().DefineElements(std::vector<ZylMathPoint>{{0, NAN, 0}}), 0);
}

TEST(ZylMathOBB, TellsTouchingBoxesFromSeparateOnesAndAbsorbsThem) {
  ZylMathOBB rod(kTurned, {10, 1, 1}, {});
  const ZylMathOBB touching(kTurned, {1, 1, 1}, rod.UVWtoXYZ({0, 2, 0}));
  // On the rod's second axis this box is centred at -5.8 and reaches 1.4 either way, and the rod
  // reaches only 1, so they are apart. The axis-aligned bounds overlap all the same.
  const ZylMathOBB beside(ZylMathBox({4, -4, -1}, {6, -2, 1}));
  EXPECT_TRUE(rod.IsIntersecting(touching));
  EXPECT_TRUE(rod.GetBox().IsIntersecting(beside.GetBox()));
  EXPECT_FALSE(rod.IsIntersecting(beside));
  rod.Absorb(beside);
  EXPECT_TRUE(rod.IsContaining(beside, 0));
}

}  // namespace
