/*
 * Finds the signs of 2 x 2 and 3 x 3 determinants and of the cross product of two segments. The
 * formulas are templates over the number type, so `SignOf` can evaluate one formula in several
 * types. The 2 x 2 case compares rounded products first and goes there only for a tie it cannot
 * explain.
 */
#include <zyl/platform/exact/ZylExpSignOfDeterminant.h>

#include <cmath>

#include "platform/exact/Algebra.h"
#include "platform/exact/Cascade.h"

using namespace zyl;

namespace {

/// Whether a d and b c have the same factors, signs apart.
bool HaveSameFactors(double a, double b, double c, double d) {
  return (std::abs(a) == std::abs(b) && std::abs(d) == std::abs(c)) ||
         (std::abs(a) == std::abs(c) && std::abs(d) == std::abs(b));
}

[[gnu::noinline]] int SignOfTiedProducts(double a, double b, double c, double d) {
  return SignOf([&]<class Number> { return Number(a) * Number(d) - Number(b) * Number(c); });
}

}  // namespace

int ZylExpSignOfDeterminant(double iA, double iB, double iC, double iD) {
  // Rounding never swaps two numbers, so only a tie needs a closer look.
  const double left = iA * iD;
  const double right = iB * iC;
  if (left > right) return 1;
  if (left < right) return -1;
  // Tiny factors can underflow to a zero product, so a tie at 0 counts only if each product has a
  // zero factor. Other tied products have equal signs, so comparing magnitudes is enough, as for 2
  // * 3 and 3 * 2.
  const bool cancels = left == 0 ? (iA == 0 || iD == 0) && (iB == 0 || iC == 0) : HaveSameFactors(iA, iB, iC, iD);
  return cancels ? 0 : SignOfTiedProducts(iA, iB, iC, iD);
}

int ZylExpSignOfDeterminant(double iA1, double iB1, double iC1, double iA2, double iB2, double iC2, double iA3,
                            double iB3, double iC3) {
  return SignOf([&]<class Number> {
    using Row = Triple<Number>;
    return DeterminantOf(Row{iA1, iB1, iC1}, Row{iA2, iB2, iC2}, Row{iA3, iB3, iC3});
  });
}

int ZylExpSignOfDeterminant(double iX1, double iY1, double iX2, double iY2, double iX3, double iY3, double iX4,
                            double iY4) {
  return SignOf([&]<class Number> {
    // The differences are formed in `Number`, since rounding them in double first could change the
    // sign.
    return Difference<Number>(iX2, iX1) * Difference<Number>(iY4, iY3) -
           Difference<Number>(iY2, iY1) * Difference<Number>(iX4, iX3);
  });
}
