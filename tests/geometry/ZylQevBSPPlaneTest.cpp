/*
 * Checks planes given by four coefficients a, b, c, d and planes given by three points, whose
 * coefficients come from a cross product. A point's side is the sign of a*x + b*y + c*z + d. The
 * expected values are worked out by hand, and many inputs are signed zeros or lengths whose
 * squares leave the range of a double.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPlane.h>

#include "support/Console.h"
#include "support/Primitives.h"

using namespace zyl;
using namespace zyl::test;

namespace {

TEST(ZylQevBSPPlane, IsCanonicalOnlyWithAUnitAxisNormal) {
  const std::pair<PlaneEquation, int> cases[] = {
      {{0, 0, -1, 5}, 2}, {{-0.0, 1, 0, 0}, 1}, {{0, 0, 2, 5}, kNoAxis}, {{1, 1e-300, 0, 0}, kNoAxis}};
  for (const auto& [equation, expected] : cases) {
    int axis = 7;
    EXPECT_EQ(PlaneOf(equation)->IsCanonical(axis), expected != kNoAxis);
    EXPECT_EQ(axis, expected);
  }
  // These points give the normal (0, 0, 1), yet a plane through points answers false and leaves
  // the argument alone, whereas a plane with given coefficients overwrites it with kNoAxis.
  int axis = 7;
  EXPECT_FALSE(PlaneThrough({0, 0, 0}, {1, 0, 0}, {0, 1, 0})->IsCanonical(axis));
  EXPECT_EQ(axis, 7);
}

TEST(ZylQevBSPPlane, IsCreatedAndCountedUnlessItsNormalIsZero) {
  const std::uint32_t before = ZylQevBSPPlane::m_GID;
  // A negative zero still counts as zero, so this call returns null and leaves m_GID alone; the
  // tiny normal below is accepted and accounts for the single increment.
  EXPECT_EQ(ZylQevBSPPlaneNS::CreateCartesianPlane(-0.0, 0, 0, 1), nullptr);
  EXPECT_EQ(Adopt(ZylQevBSPPlaneNS::CreateCartesianPlane(1e-300, 0, 0, 1))->GetRefCount(), 0);
  EXPECT_EQ(ZylQevBSPPlane::m_GID, before + 1);
}

TEST(ZylQevBSPPlane, MeasuresAndProjects) {
  const PlaneRef plane = PlaneOf({0, 0, 2, -2});
  // At z = 5 the equation gives 2 * 5 - 2 = 8, and 8 squared over the squared normal length 4 is
  // 16.
  EXPECT_EQ(plane->GetSquareDistanceTo({0, 0, 5}), 16);
  EXPECT_EQ(plane->ProjectPointOnPlane({3, 4, 5}), (ZylMathPoint{3, 4, 1}));
  EXPECT_EQ(plane->GetPointOnPlane(), (ZylMathPoint{0, 0, 1}));
  EXPECT_EQ(plane->GetCertainSide({{0, 0, 1.5}, {1, 1, 2}}), kInFront);
  // A box that touches z = 1 with one face is left undecided, although none of it lies behind.
  EXPECT_EQ(plane->GetCertainSide({{0, 0, 1}, {1, 1, 2}}), kUndecided);
  EXPECT_EQ(plane->GetCertainSide({{0, 0, -1}, {1, 1, 0}}), kBehind);
}

TEST(ZylQevBSPPlane, ProjectsWhateverTheLengthOfItsNormal) {
  // Squaring 3e-200 underflows to zero and squaring 1e200 overflows, so a plain division by the
  // squared length would fail on the last two cases.
  const std::pair<PlaneRef, ZylMathPoint> cases[] = {
      {PlaneThrough({0, 0, 5}, {1e-3, 0, 5}, {0, 1e-3, 5}), {0, 0, 5}},
      {PlaneOf({1e-4, 0, 0, -1e-4}), {1, 0, 0}},
      {PlaneOf({0, 3e-200, 0, 6e-200}), {0, -2, 0}},
      {PlaneOf({0, 0, 1e200, -3e200}), {0, 0, 3}},
  };
  for (const auto& [plane, origin] : cases) {
    EXPECT_EQ(plane->GetPointOnPlane(), origin);
    EXPECT_EQ(plane->GetSquareDistanceTo(origin), 0);
  }
  EXPECT_EQ(PlaneOf({1e-4, 0, 0, -1e-4})->GetSquareDistanceTo({3, 7, 7}), 4);
}

TEST(ZylQevBSPPlane, RefusesToProjectOnAPlaneWithoutNormal) {
  // The three points are multiples of (1, 2, 3), so their cross product is zero.
  const PlaneRef plane = PlaneThrough({1, 2, 3}, {2, 4, 6}, {3, 6, 9});
  const CapturedConsole console;
  EXPECT_TRUE(std::isnan(plane->GetPointOnPlane().x));
  EXPECT_TRUE(std::isnan(plane->GetSquareDistanceTo({0, 0, 0})));
  EXPECT_TRUE(console.Contains("the plane has no normal"));
}

TEST(ZylQevBSP3PointsPlane, HandsOutItsEquationInEveryKind) {
  const PlaneRef plane = PlaneThrough({0, 0, 3}, {1, 0, 3}, {0, 2, 3});
  EXPECT_EQ(plane->GetCoords(), (PlaneEquation{0, 0, 2, -6}));

  const auto filtered = plane->GetStdEquation_ExpDynamic();
  EXPECT_FALSE(filtered.IsOwned());
  // The filtered equation is a view of storage kept by the plane, hence the same address on a
  // second call; the interval equation is owned by the returned object.
  EXPECT_EQ(filtered.Get(), plane->GetStdEquation_ExpDynamic().Get());
  EXPECT_EQ(filtered[2].degree, 4U);
  EXPECT_EQ(filtered[3].degree, 7U);
  EXPECT_TRUE(plane->GetStdEquation_ExpInterval().IsOwned());
  EXPECT_EQ(plane->GetStdEquation_ExpInterval()[3].lower, -6);
  EXPECT_EQ(plane->GetStdEquation_FloatRing()[3].Estimate(), -6);
}

TEST(ZylQevBSP3PointsPlane, HasOnlyAnExactEquationWhenDoublesUnderflow) {
  // The normal is 1e-100 * 1e-100 = 1e-200, but the constant term is -1e-400, below the smallest
  // double. The filtered and interval forms come back empty, and the exact form still knows the
  // sign.
  const PlaneRef plane = PlaneThrough({0, 0, 1e-200}, {1e-100, 0, 1e-200}, {0, 1e-100, 1e-200});
  EXPECT_FALSE(plane->GetStdEquation_ExpDynamic());
  EXPECT_FALSE(plane->GetStdEquation_ExpInterval());
  EXPECT_EQ(plane->GetStdEquation_FloatRing()[3].Sign(), -1);
  EXPECT_DOUBLE_EQ(plane->GetDouble(2), 1e-200);
}

}  // namespace
