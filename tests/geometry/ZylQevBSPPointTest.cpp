/*
 * Checks points defined as the meeting of three planes, with or without a position supplied by the
 * caller. The tests create points from the fixture's planes, then compare plane order, homogeneous
 * coordinates and rounded position, and read the captured console for diagnostics. They also drive
 * the builder, which tries a quick evaluation and falls back to exact quotients when that is
 * refused.
 */
#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPointBuilder.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "support/Console.h"
#include "support/Primitives.h"

using namespace zyl;
using namespace zyl::test;
using ZylQevBSPPointNS::CreatePoint;

namespace {

class ZylQevBSPPointTest : public testing::Test {
 protected:
  /// The builder's position, and whether the quick evaluation was accepted.
  static std::pair<ZylMathPoint, bool> Build(const PointRef& point, double threshold = 1e-4) {
    // The threshold has to be set before Run, and the result is read after it. The flag starts as
    // true so that a Run which leaves it unwritten fails the test.
    ZylQevBSPPointBuilder builder(*point);
    builder.SetMaxErrorThresholdForQuickEval(threshold);
    bool failed = true;
    std::pair<ZylMathPoint, bool> result;
    builder.Run(failed, result.second);
    builder.GetResult(result.first);
    EXPECT_FALSE(failed);
    return result;
  }

  static constexpr ZylMathPoint kCorner{1, 2, 3};
  // The three planes x = 1, y = 2 and z = 3 meet at kCorner, and their normals in this order have
  // determinant 1.
  const PlaneRef m_X = PlaneOf({1, 0, 0, -1});
  const PlaneRef m_Y = PlaneOf({0, 1, 0, -2});
  const PlaneRef m_Z = PlaneOf({0, 0, 1, -3});
  CapturedConsole m_Console;
};

TEST_F(ZylQevBSPPointTest, OrdersItsPlanesSoThatWIsPositive) {
  for (const bool tryExact : {false, true}) {
    bool ok = false;
    // Passing z before y makes the determinant -1, so the point has to swap two planes to get a
    // positive W.
    const PointRef point = Adopt(CreatePoint(m_X.get(), m_Z.get(), m_Y.get(), ok, tryExact));
    EXPECT_TRUE(ok);
    EXPECT_EQ(point->GetType(), tryExact ? ZylQevBSPPointType::kCartesian : ZylQevBSPPointType::kThreePlanes);
    EXPECT_EQ(point->GetPlanes(), (PlaneTriple{m_X.get(), m_Y.get(), m_Z.get()}));
    EXPECT_EQ(point->GetApproximatedPoint(), kCorner);
    EXPECT_EQ(point->GetCartesianRepresentation_ExpDynamic()[3].value, 1);
    EXPECT_TRUE(point->GetCartesianRepresentation_ExpDynamic().IsOwned());
    // The first three entries are the position and the last is its error, zero here because the
    // quotients are exact.
    EXPECT_EQ(*point->GetApproximatedXYZError().Get(), (std::array{1.0, 2.0, 3.0, 0.0}));
  }
}

TEST_F(ZylQevBSPPointTest, ReplacesAPlaneWithoutMoving) {
  // This is x = 1 again with the normal reversed and doubled, so replacing m_X by it flips the
  // sign of the determinant.
  const PlaneRef opposite = PlaneOf({-2, 0, 0, 2});
  for (const PointRef& point : {Meet(m_X, m_Y, m_Z), Adopt(CreatePoint(m_X.get(), m_Y.get(), m_Z.get(), kCorner))}) {
    EXPECT_EQ(point->GetCartesianRepresentation_ExpDynamic()[3].value, 1);
    // The new plane comes first and the one to replace second. The point does not hold the
    // opposite plane yet, so nothing is replaced.
    EXPECT_FALSE(point->ReplacePlaneByEquivalentPlane(m_X.get(), opposite.get()));
    EXPECT_TRUE(point->ReplacePlaneByEquivalentPlane(opposite.get(), m_X.get()));
    // Two planes change places to keep W positive: the rows (-2, 0, 0), (0, 0, 1), (0, 1, 0) have
    // determinant 2. A Cartesian point keeps W at 1.
    EXPECT_EQ(point->GetPlanes(), (PlaneTriple{opposite.get(), m_Z.get(), m_Y.get()}));
    EXPECT_EQ(point->GetApproximatedPoint(), kCorner);
    EXPECT_EQ(point->GetCartesianRepresentation_ExpDynamic()[3].value, point->IsCartesian() ? 1 : 2);
  }
  EXPECT_EQ(m_X->GetRefCount(), 0);
}

TEST_F(ZylQevBSPPointTest, PlanesThatDoNotMeetGiveAPointWithoutPosition) {
  bool ok = true;
  // A null plane yields no point at all and prints no error, unlike the parallel planes below.
  EXPECT_EQ(CreatePoint(m_X.get(), nullptr, m_Y.get(), ok), nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ZylQevBSPPredicates::IsPointValid(*MakeRef<ZylQevBSP3PlanesPoint>(PlaneTriple{}, ok)), kUndefined);
  EXPECT_FALSE(m_Console.HasErrors());

  ok = true;
  // The planes x = 1 and x = 2 are parallel. The point is still created, so callers must look at
  // ok and not just for null; its position is a placeholder.
  const PointRef point = Adopt(CreatePoint(m_X.get(), PlaneOf({1, 0, 0, -2}).get(), m_Y.get(), ok));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(m_Console.Contains(
      "ERROR INVALID POINT (nul determinant) ( Error happened in function ZylQevBSP3PlanesPoint::Init"));
  EXPECT_EQ(ZylQevBSPPredicates::IsPointValid(*point), kFalse);
  EXPECT_EQ(point->GetApproximatedPoint().x, -666.666);
  EXPECT_EQ(point->GetApproximatedXYZ(), Coordinates{});
  EXPECT_FALSE(point->GetApproximatedXYZError());
}

TEST_F(ZylQevBSPPointTest, AWThatDoublesRoundToZeroIsDividedExactly) {
  // The determinant is (1 + e)(1 - e) - 1 = -e * e = -2^-54. The product 1 - 2^-54 lies halfway
  // between two doubles and rounds to 1, which would leave W at zero. With offset -1 the exact
  // meeting point is (1 / e, -1 / e, 0).
  constexpr double e = 0x1p-27;
  for (const double offset : {0.0, -1.0}) {
    const PointRef point = Meet(PlaneOf({1 + e, 1, 0, offset}), PlaneOf({1, 1 - e, 0, offset}), PlaneOf({0, 0, 1, 0}));
    const ZylMathPoint expected{-offset / e, offset / e, 0};
    EXPECT_EQ(point->GetApproximatedPoint(), expected);
    EXPECT_EQ(point->GetApproximatedXYZError()[1], expected.y);
    EXPECT_EQ(Build(point), std::pair(expected, true));
  }
  EXPECT_EQ(m_Console.Text(), "");
}

TEST_F(ZylQevBSPPointTest, TheBuilderWarnsAndFallsBackToExactQuotients) {
  // No error can be below a threshold of -1, so even an error of 0 is refused and the exact path
  // must give the same corner.
  EXPECT_EQ(Build(PointAt(kCorner), -1), std::pair(kCorner, false));
  EXPECT_TRUE(m_Console.Contains("PointBuilder Approximation Error is quite big : 0"));
  EXPECT_TRUE(m_Console.Contains("Passage sur ZylExpFloatFieldExtension !"));

  // W is 2^600 * 2^600 = 2^1200, beyond the largest double, so the quick evaluation is refused
  // even at the default threshold.
  constexpr double kHuge = 0x1p600;
  const PointRef overflowing = Meet(PlaneOf({kHuge, 0, 0, -kHuge}), PlaneOf({0, kHuge, 0, -2 * kHuge}), m_Z);
  EXPECT_EQ(overflowing->GetApproximatedPoint(), kCorner);
  EXPECT_EQ(Build(overflowing), std::pair(kCorner, false));
}

}  // namespace
