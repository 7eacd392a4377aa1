/*
 * Compares the geometric predicates with the same questions answered in exact rational arithmetic.
 * Each scene pairs planes and points with rational twins, and the parameterized tests ask both
 * sides and demand equal signs. The remaining tests pin down which stage reaches a decision, how
 * the fast variant differs, and what happens with touching boxes, input that is not finite and
 * cached answers.
 */
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/geometry/ZylQevBSPPredicatesEvaluatorCache.h>
#include <zyl/platform/math/ZylMathOBB.h>

#include "geometry/RationalScene.h"
#include "geometry/SideOfPlane.h"
#include "support/Console.h"

using namespace zyl;
using namespace zyl::test;
using namespace ZylQevBSPPredicates;

namespace {

// Predicates return integers, so a rational comparison is converted before the two are compared.
int Truth(bool value) { return value ? kTrue : kFalse; }

class PredicatesAgainstRationals : public testing::TestWithParam<SceneStyle> {
 protected:
  void ForEachScene(const auto& check) {
    // A failed ASSERT leaves just the callback, so the loop itself has to stop at the first seed
    // that fails.
    for (unsigned seed = 1; seed <= 6 && !HasFailure(); ++seed) {
      SCOPED_TRACE(seed);
      RationalScene scene(GetParam(), seed);
      EXPECT_EQ(scene.nbMisjudgedTriples, 0);
      check(scene);
    }
  }
};

INSTANTIATE_TEST_SUITE_P(, PredicatesAgainstRationals, testing::ValuesIn(kSceneStyles),
                         [](const auto& style) { return style.param.name; });

TEST_P(PredicatesAgainstRationals, SideOfPlane) {
  ForEachScene([](RationalScene& scene) {
    for (const TwinPlane& twin : scene.planes) {
      for (const auto& [point, position] : scene.points) {
        const int side = twin.SideOf(position);
        ASSERT_EQ(IsPointInFrontOfPlane(*twin.plane, *point), side);
        ASSERT_EQ(DecideSide(*twin.plane, *point).sign, side);
        const ZylQevExtendedBool certain = twin.plane->GetCertainSide(point->GetEnclosure());
        // The enclosure test may give up, but when it does name a side it must be the right one.
        ASSERT_TRUE(certain == kUndecided || certain == side);
        const ZylMathPoint& rounded = point->GetApproximatedPoint();
        // The rounded position can lie on another side than the exact point, so it is judged
        // against its own rational value.
        ASSERT_EQ(IsPointInFrontOfPlane(*twin.plane, rounded), twin.SideOf(ToRational(rounded)));
      }
    }
  });
}

TEST_P(PredicatesAgainstRationals, EnclosuresHoldTheirPoints) {
  ForEachScene([](RationalScene& scene) {
    for (const auto& [point, position] : scene.points) {
      const RationalVector error = Minus(ToRational(point->GetApproximatedPoint()), position);
      // The bound is on each component separately, not on the length of the error.
      for (const mpq_class& component : error) ASSERT_LE(abs(component), point->GetUncertainty());
    }
  });
}

TEST_P(PredicatesAgainstRationals, Planes) {
  ForEachScene([](RationalScene& scene) {
    for (const auto& [p, n, d] : scene.planes) {
      ASSERT_EQ(IsPlaneValid(*p), Truth(n != RationalVector{}));
      // A plane without a normal is tested just for validity, since the relations below have no
      // meaning for it.
      if (n == RationalVector{}) continue;
      for (const auto& [q, m, e] : scene.planes) {
        // One picked third plane for each pair keeps the loop quadratic instead of cubic.
        const TwinPlane& third = scene.Pick(scene.planes);
        ASSERT_EQ(SignOf3PlanesDeterminant(*p, *q, *third.plane), sgn(Inner(Outer(n, m), third.normal)));
        const bool isParallel = Outer(n, m) == RationalVector{};
        ASSERT_EQ(ArePlanesParallel(*p, *q), Truth(isParallel));
        // If m = k * n, the planes coincide when e = k * d, and multiplying by n·n avoids the
        // division. For (0, 0, 1, -3) and (0, 0, -2, 6), -3 * -2 = 6 equals 6 * 1.
        ASSERT_EQ(ArePlanesCoincident(*p, *q), Truth(isParallel && d * Inner(n, m) == e * Inner(n, n)));
        // Agreement means that no pair of matching coefficients has opposite signs, and a zero
        // agrees with either sign. The rule is checked for all pairs, not just coincident planes.
        const bool agree = n[0] * m[0] >= 0 && n[1] * m[1] >= 0 && n[2] * m[2] >= 0 && d * e >= 0;
        ASSERT_EQ(CoincidentOrientation(*p, *q), Truth(agree));
      }
    }
  });
}

TEST_P(PredicatesAgainstRationals, Points) {
  ForEachScene([](RationalScene& scene) {
    for (const auto& [a, atA] : scene.points) {
      ASSERT_EQ(IsPointValid(*a), kTrue);
      for (const auto& [b, atB] : scene.points) {
        ASSERT_EQ(ArePointsEqual(*a, *b), Truth(atA == atB));
        // True means that the second point comes before the first; equal points give false.
        ASSERT_EQ(LexicographicOrder(*a, *b), Truth(atB < atA));
      }
    }
  });
}

TEST_P(PredicatesAgainstRationals, Products) {
  ForEachScene([](RationalScene& scene) {
    for (int i = 0; i < 100; ++i) {
      const TwinPlane& p = scene.Pick(scene.planes);
      const TwinPlane& q = scene.Pick(scene.planes);
      const auto& [a, atA] = scene.Pick(scene.points);
      const auto& [b, atB] = scene.Pick(scene.points);
      const auto& [d, atD] = scene.Pick(scene.points);
      const RationalVector step = Minus(atB, atA);
      ASSERT_EQ(SignOfTripleProduct(*p.plane, *q.plane, *a, *b), sgn(Inner(p.normal, Outer(step, q.normal))));
      // The steps from a to b and from b to d span the triangle, so this is the sign of its normal
      // against the normal of p.
      ASSERT_EQ(SignOfTripleProduct(*p.plane, *a, *b, *d), sgn(Inner(p.normal, Outer(step, Minus(atD, atB)))));
      ASSERT_EQ(IsPointOnLine({p.plane.get(), q.plane.get()}, *a), Truth(p.SideOf(atA) == 0 && q.SideOf(atA) == 0));

      const ZylMathPoint u = scene.Pick(scene.corners), v = scene.Pick(scene.corners), w = scene.Pick(scene.corners);
      ASSERT_EQ(SignOf3DimDotProduct({u.x, u.y, u.z}, {v.x, -v.y, v.z}),
                sgn(Inner(ToRational(u), ToRational({v.x, -v.y, v.z}))));
      const RationalVector n = Outer(Minus(ToRational(v), ToRational(u)), Minus(ToRational(w), ToRational(u)));
      for (const double t : {0.0, std::sqrt(0.5), -1.0}) {
        // The sign tells whether the normal's z share exceeds t in size: for n = (0, 0, 2) and t
        // near 0.7071, 4 - 4 * 0.5 is positive. Squaring drops the sign of t. It is multiplied in
        // one factor at a time so that t * t is not first rounded as a double.
        ASSERT_EQ(GetSignOfNormalSignAngleDiff({u, v, w}, t), sgn(n[2] * n[2] - Inner(n, n) * t * t));
      }
    }
  });
}

TEST(ZylQevBSPPredicates, TheScenesReachEveryStage) {
  std::map<std::pair<Stage, bool>, int> counts;
  for (const SceneStyle& style : kSceneStyles) {
    const RationalScene scene(style, 1);
    for (const TwinPlane& plane : scene.planes) {
      for (const TwinPoint& point : scene.points) {
        const auto [sign, stage] = DecideSide(*plane.plane, *point.point);
        ++counts[{stage, sign == 0}];
      }
    }
  }
  for (const Stage stage : {Stage::kShortcut, Stage::kFilter, Stage::kInterval, Stage::kExact}) {
    // The extra parentheses are needed because a macro would take the comma inside the braces as
    // the end of its argument. A pair that did not occur reads as 0.
    EXPECT_GT((counts[{stage, false}]), 0);
    // A filter compares a rounded value with an error bound, so a true zero stays within the bound
    // and has to go on to a later stage.
    EXPECT_EQ((counts[{stage, true}] > 0), stage != Stage::kFilter) << "the filter alone never proves a zero";
  }
}

TEST(ZylQevBSPPredicates, FloorsAndSharedEdgesNeedNoArithmetic) {
  const ZylMathPoint a{0.1, 0.2, 0.3}, b{1.7, 0.9, 0.4};
  const PlaneRef floor = PlaneOf({0, 0, 0.999, -0.3});
  // The first two planes both contain the line through a and b, so the point lies where that line
  // meets the floor.
  const PointRef point = Meet(PlaneThrough(a, b, {5, 1, 7}), PlaneThrough(b, a, {-3, 2, 9}), floor);
  // The first plane is the point's own floor with all signs flipped, and the second is another
  // plane through a and b. Both hold the point exactly, although rounded arithmetic on these
  // decimals might not give zero.
  for (const PlaneRef& plane : {PlaneOf({0, 0, -0.999, 0.3}), PlaneThrough({4, 4, -4}, a, b)}) {
    EXPECT_EQ(DecideSide(*plane, *point).sign, 0);
    EXPECT_EQ(DecideSide(*plane, *point).stage, Stage::kShortcut);
  }
}

TEST(ZylQevBSPPredicates, APointLiesOnItsOwnPlanesWhereverItClaimsToBe) {
  const PlaneRef x = PlaneOf({1, 0, 0, 0}), y = PlaneOf({0, 1, 0, 0}), z = PlaneOf({0, 0, 1, 0});
  // The claimed position is 1e-9 off the plane x = 0 that defines the point.
  const PointRef point = Adopt(ZylQevBSPPointNS::CreatePoint(x.get(), y.get(), z.get(), {1e-9, 0, 0}));
  EXPECT_EQ(IsPointInFrontOfPlane(*x, *point), kOnPlane);
  // An equal plane that is a separate object does not get the identity answer, so the claimed
  // position decides.
  EXPECT_EQ(IsPointInFrontOfPlane(*PlaneOf({1, 0, 0, 0}), *point), kInFront);
}

TEST(ZylQevBSPPredicates, TheFastSideTrustsDoublesUnlessSignsDecide) {
  RationalScene scene(kSceneStyles[0], 1);
  for (const TwinPlane& twin : scene.planes) {
    for (const auto& [point, position] : scene.points) {
      ASSERT_EQ(IsPointInFrontOfPlaneFast(*twin.plane, *point), twin.SideOf(position));
    }
  }
  const PlaneRef plane = PlaneOf({1, 1, 0, -1});
  // In doubles 1 + 1e-20 - 1 is 0, so the fast variant sees the point on the plane, while the
  // exact one below finds it in front.
  EXPECT_EQ(IsPointInFrontOfPlaneFast(*plane, ZylMathPoint{1, 1e-20, 0}), kOnPlane);
  // The fourth entry is not used as a weight: 1 + 1e-20 - 5 would put the point behind.
  EXPECT_EQ(IsPointInFrontOfPlane(*plane, std::array<double, 4>{1, 1e-20, 0, 5}), kInFront);
  EXPECT_EQ(IsPointInFrontOfPlaneFast(*plane, ZylMathPoint{NAN, 0, 0}), kBehind);
  // The product 1e-400 underflows to zero, but both factors are positive, and their signs settle
  // the side without it.
  EXPECT_EQ(IsPointInFrontOfPlaneFast(*PlaneOf({1e-200, 0, 0, 0}), *PointAt({1e-200, 0, 0})), kInFront);
}

TEST(ZylQevBSPPredicates, APlaneThatOnlyTouchesABoxDoesNotCrossIt) {
  const struct {
    double height;
    PlaneEquation plane;
    // A real crossing sets the side to kUndefined. A plane that just touches the box reports the
    // side holding the rest of it, and a flat box lying in the plane has no side, hence
    // kUndecided.
    ZylQevExtendedBool side;
  } cases[] = {{1, {0, 0, 1, -0.5}, kUndefined},
               {1, {0, 0, 1, -1}, kBehind},
               {1, {1, 1, 1, 0}, kInFront},
               {0, {0, 0, 1, 0}, kUndecided}};
  for (const auto& [height, plane, expected] : cases) {
    ZylListValZylMathPoint corners;
    ZylMathOBB(ZylMathBox({0, 0, 0}, {1, 1, height})).GetCorners(corners);
    ZylQevExtendedBool side{};
    EXPECT_EQ(IsCrossingOBB(PlaneOf(plane).get(), corners, &side), expected == kUndefined);
    EXPECT_EQ(side, expected);
  }
}

TEST(ZylQevBSPPredicates, AShortListOfCornersIsJudgedByThoseItHolds) {
  const PlaneRef plane = PlaneOf({0, 0, 1, -0.5});
  const struct {
    ZylListValZylMathPoint corners;
    int crossing;
    // With no corners nothing is crossed and no side is known; a single corner gives its own side,
    // and it takes corners on both sides to make a crossing.
    ZylQevExtendedBool side;
  } cases[] = {{{}, 0, kUndecided},
               {{ZylMathPoint{0, 0, 0}}, 0, kBehind},
               {{ZylMathPoint{0, 0, 0}, ZylMathPoint{0, 0, 1}}, 1, kUndefined},
               {{ZylMathPoint{0, 0, 1}, ZylMathPoint{5, 5, 1}}, 0, kInFront}};
  for (const auto& [corners, crossing, expected] : cases) {
    ZylQevExtendedBool side{};
    EXPECT_EQ(IsCrossingOBB(plane.get(), corners, &side), crossing);
    EXPECT_EQ(side, expected);
  }
  const CapturedConsole console;
  // A null plane answers 0 even for corners at different heights.
  EXPECT_EQ(IsCrossingOBB(nullptr, ZylListValZylMathPoint{ZylMathPoint{}, ZylMathPoint{0, 0, 1}}), 0);
}

TEST(ZylQevBSPPredicates, InputThatIsNotFiniteLeavesTheSignUndecided) {
  EXPECT_EQ(SignOf3DimDotProduct({NAN, 0, 0}, {1, 1, 1}), kUndecidedSign);
  // With a point that is not finite the exact variant ends up in front, whereas the fast one above
  // ends up behind, so neither answer says anything about position.
  EXPECT_EQ(IsPointInFrontOfPlane(*PlaneOf({1, 1, 0, 0}), ZylMathPoint{NAN, 0, 0}), kInFront);
}

TEST(ZylQevBSPPredicatesEvaluatorCache, RemembersUntilClearedAndCopiesAreIndependent) {
  // The plane is made as the concrete type because the test changes its coefficients later through
  // SetCoords.
  const auto plane = MakeRef<ZylQevBSPCartesianPlane>(PlaneEquation{1, 0, 0, 0});
  const PointRef point = PointAt({1, 0, 0});
  ZylQevBSPPredicatesEvaluatorCache cache;
  EXPECT_EQ(cache.IsPointInFrontOfPlane(*plane, *point), kInFront);
  ZylQevBSPPredicatesEvaluatorCache copy = cache;

  plane->SetCoords({-1, 0, 0, 0});
  // The cache does not notice that the plane was turned around and repeats its old answer, so
  // whoever changes a plane must clear the cache; an evaluator without memory sees the new side at
  // once.
  EXPECT_EQ(cache.IsPointInFrontOfPlane(*plane, *point), kInFront);
  EXPECT_EQ(ZylQevBSPPredicatesEvaluator().IsPointInFrontOfPlane(*plane, *point), kBehind);
  cache.clear();
  EXPECT_EQ(cache.IsPointInFrontOfPlane(*plane, *point), kBehind);
  // The copy was made before the change and has its own memory, so clearing the original leaves
  // its old answer in place.
  EXPECT_EQ(copy.IsPointInFrontOfPlane(*plane, *point), kInFront);
}

}  // namespace
