#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <zyl/platform/exact/ZylExpRounding.h>

#include "platform/mesh/Orientation.h"

using namespace zyl;

namespace {

using Triple = std::array<ZylMathPoint2D, 3>;

int ExactTurn(const Triple& points) {
  const auto& [p, q, r] = points;
  const mpq_class area =
      (mpq_class(q.x) - p.x) * (mpq_class(r.y) - p.y) - (mpq_class(q.y) - p.y) * (mpq_class(r.x) - p.x);
  return sgn(area);
}

/// Points on a line or a unit in the last place beside it: steps of a dyadic slope, whose differences are exact, points
/// of a slanted line rounded to doubles, and lines far from the origin, whose differences lose their last bits.
std::vector<Triple> NearLines() {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_int_distribution<int> step(-40, 40);
  const auto nudged = [&](double value) {
    const int way = static_cast<int>(random() % 3) - 1;
    return way == 0 ? value : std::nextafter(value, way * INFINITY);
  };
  std::vector<Triple> triples;
  for (int i = 0; i < 3000; ++i) {
    const ZylMathPoint2D p{coordinate(random), coordinate(random)};
    const double dx = std::ldexp(step(random), -3);
    const double dy = std::ldexp(step(random), -5);
    const int s = step(random);
    const int t = step(random);
    triples.push_back(
        {p, ZylMathPoint2D{p.x + s * dx, p.y + s * dy}, ZylMathPoint2D{nudged(p.x + t * dx), p.y + t * dy}});

    const double slope = coordinate(random) / 7;
    const double x = coordinate(random);
    const double offset = i % 2 ? 0 : 1e15;
    const auto on = [&](double u) { return ZylMathPoint2D{offset + u, nudged(u * slope + 3)}; };
    triples.push_back({on(x), on(x + coordinate(random)), on(x - coordinate(random))});
  }
  return triples;
}

}  // namespace

TEST(Orient, TurnsAsExactArithmeticDoesNearALineWhateverTheRounding) {
  const std::vector<Triple> triples = NearLines();
  int nbOnALine = 0;
  for (const Triple& triple : triples) {
    ASSERT_EQ(Orient(triple[0], triple[1], triple[2]), ExactTurn(triple));
    nbOnALine += ExactTurn(triple) == 0;
  }
  EXPECT_GT(nbOnALine, 500);
  const ZylExpRounding upward;
  for (const Triple& triple : triples) ASSERT_EQ(Orient(triple[0], triple[1], triple[2]), ExactTurn(triple));
}
