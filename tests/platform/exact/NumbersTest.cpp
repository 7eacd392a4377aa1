/*
 * Tests the number types and determinant routines used to find the sign of an expression, from a
 * quick error-bounded value to exact arithmetic. GMP rationals, which hold doubles without
 * rounding, serve as the reference for random input. Fixed cases target cancellation, underflow
 * and overflow. A routine that cannot prove a sign must answer kUnsettledSign, and Decide must
 * then pass the expression on to a stronger stage.
 */
#include <cfenv>
#include <cmath>
#include <random>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <zyl/platform/exact/ZylExpSignOfDeterminant.h>

#include "platform/exact/Algebra.h"
#include "platform/exact/Cascade.h"
#include "platform/exact/WordDeterminant.h"

using namespace zyl;

namespace {

/// Doubles of either sign with full mantissas, whose exponents stay within the spread.
auto RandomDoubles(int spread) {
  // The generator is seeded with a constant and lives inside the returned lambda, so each caller
  // gets the same repeatable sequence.
  return [spread, random = std::mt19937_64(7)]() mutable {
    const double mantissa = std::uniform_real_distribution(1.0, 2.0)(random) * (random() % 2 ? 1 : -1);
    return std::ldexp(mantissa, std::uniform_int_distribution(-spread, spread)(random));
  };
}

TEST(ZylExpDynamic, TracksMagnitudeAndDegreeAndNeverProvesZero) {
  using Row = Triple<ZylExpDynamic>;
  const ZylExpDynamic unit = DeterminantOf(Row{1, 0, 0}, Row{0, 1, 0}, Row{0, 0, 1});
  EXPECT_EQ(unit.degree, 5U);
  EXPECT_EQ(unit.Sign(), 1);
  EXPECT_EQ((-unit).Sign(), -1);
  // The value is 0, but magnitudes add even when values subtract: 1 + 1 = 2. The error bound grows
  // from that, so the zero remains unproven.
  EXPECT_EQ((unit - 1).magnitude, 2);
  for (const ZylExpDynamic& number : {unit - 1, {0.0}, {1e-310}, {1, NAN, 0}}) EXPECT_EQ(number.Sign(), kUnsettledSign);
}

TEST(ZylExpInterval, EnclosesExactResultsEvenWhenOptimised) {
  auto draw = RandomDoubles(30);
  for (int i = 0; i < 2000; ++i) {
    const double a = draw(), b = draw(), c = draw();
    ZylExpInterval result(a);
    {
      // Lives only for this block: the interval operations need upward rounding, and the
      // destructor must restore the mode before the rest of the test runs.
      const ZylExpRounding upward;
      result *= b;
      result -= c;
      result /= ZylExpInterval(a) + c;
    }
    const mpq_class exact = (mpq_class(a) * b - c) / (mpq_class(a) + c);
    ASSERT_TRUE(result.lower < exact && exact < result.upper);
  }
  // Volatile forces the addition to happen at run time. Rounding to nearest gives 1, whereas
  // upward rounding would give the next double.
  const volatile double one = 1;
  EXPECT_EQ(one + 1e-30, 1) << "the rounding mode was not restored";
}

TEST(ZylExpFloatRingExtension, AgreesWithRationalsAtEveryScale) {
  for (const int spread : {0, 70, 1020}) {
    auto draw = RandomDoubles(spread);
    for (int i = 0; i < 2000; ++i) {
      // Dividing c by 2^50 puts it near the last bits of a * b, where plain doubles would lose
      // much of it.
      const double a = draw(), b = draw(), c = draw() / 0x1p50, d = draw();
      const Exact value = (Exact(a) * b - c) * (Exact(d) + a);
      const mpq_class expected = (mpq_class(a) * b - c) * (mpq_class(d) + a);
      ASSERT_EQ(value.Sign(), sgn(expected));
      // Adds the expanded product back to its negation, so all terms cancel. Exact numbers must
      // prove this zero, not merely fail to settle it.
      ASSERT_EQ((-value + Exact(a) * b * d - Exact(c) * d + Exact(a) * b * a - Exact(c) * a).Sign(), 0);
      ASSERT_EQ((Exact(c) + a - a).Estimate(), c);
      ASSERT_LE(std::abs((value * d).EstimateQuotient(value) / d - 1), 0x1p-51);
    }
  }
  EXPECT_EQ((Exact(INFINITY) * 0.0 + 1).Sign(), kUnsettledSign);
  EXPECT_EQ(Exact().Sign(), kUnsettledSign);
}

TEST(Cascade, EachStageHandsOverWhatItCannotProve) {
  const struct {
    double a, b, c;
    int sign;
    Stage stage;
  } cases[] = {{2, 3, 5, 1, Stage::kFilter},
               {2, 3, 6, 0, Stage::kInterval},
               {2, 3, std::nextafter(6.0, 7.0), -1, Stage::kInterval},
               {1 + 0x1p-30, 1 + 0x1p-30, 1 + 0x1p-29, 1, Stage::kExact},
               {1e-200, 1e-200, 0, 1, Stage::kExact},
               {1e200, -1e200, 1, -1, Stage::kExact}};
  for (const auto& test : cases) {
    std::feraiseexcept(FE_OVERFLOW);  // What the caller left behind must not count.
    const Decision decision = Decide([&]<class Number> { return Number(test.a) * Number(test.b) - Number(test.c); });
    EXPECT_EQ(decision.sign, test.sign);
    EXPECT_EQ(decision.stage, test.stage);
  }
}

TEST(ZylExpSignOfDeterminant, SeesWhatRoundingHides) {
  constexpr double e = 0x1p-27;
  // The determinant is (1 + e)(1 - e) - 1 = -2^-54, but the rounded product is 1, so plain
  // arithmetic would answer 0.
  EXPECT_EQ(ZylExpSignOfDeterminant(1 + e, 1, 1, 1 - e), -1);
  EXPECT_EQ(ZylExpSignOfDeterminant(0.1, -0.1, -0.3, 0.3), 0);
  EXPECT_EQ(ZylExpSignOfDeterminant(1e-200, -1e-200, 1e-200, 1e-200), 1);
  EXPECT_EQ(ZylExpSignOfDeterminant(1e200, 2e200, 1e200, 1e200), -1);
  EXPECT_EQ(ZylExpSignOfDeterminant(1 + e, 1, 0, 1, 1 - e, 0, 0, 0, -1), 1);
  EXPECT_EQ(ZylExpSignOfDeterminant(1e-30, 0, 1, 1, 1e-30, 0, 2, 2), -1);
}

TEST(WordDeterminant, AgreesWithRationalsOrDeclines) {
  auto draw = RandomDoubles(3);
  int nbDecided = 0;
  for (int i = 0; i < 3000; ++i) {
    std::array<Row4, 4> rows;
    for (Row4& row : rows) row = {draw(), draw() * 1e200, draw() * 1e-200, draw()};
    // Every third matrix remains random. The next gets a last row that is the rounded sum of two
    // others, so it is nearly singular, and the third gets a negated copy, so its determinant is
    // exactly 0.
    for (std::size_t k = 0; k < 4 && i % 3 != 0; ++k) rows[3][k] = i % 3 == 1 ? rows[0][k] + rows[1][k] : -rows[1][k];
    const int sign = SignOfWordDeterminant(rows[0], rows[1], rows[2], rows[3]);
    if (sign == kUnsettledSign) continue;
    ++nbDecided;
    std::array<std::array<mpq_class, 4>, 4> m;
    for (std::size_t k = 0; k < 4; ++k) m[k] = {rows[k][0], rows[k][1], rows[k][2], rows[k][3]};
    for (std::size_t k = 0; k < 3; ++k) {
      for (std::size_t row = k + 1; row < 4; ++row) {
        // Columns run from the right down to k because m[row][k] is part of the factor and must
        // stay unchanged until the other columns are done.
        for (std::size_t column = 4; column-- > k;) m[row][column] -= m[row][k] / m[k][k] * m[k][column];
      }
    }
    ASSERT_EQ(sign, sgn(m[0][0] * m[1][1] * m[2][2] * m[3][3]));
  }
  // Declining is allowed, but without this bound a routine that always declined would pass.
  EXPECT_GT(nbDecided, 2900);
  EXPECT_EQ(SignOfWordDeterminant({1, 0, 0, 0}, {1e-30, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), kUnsettledSign);
}

}  // namespace
