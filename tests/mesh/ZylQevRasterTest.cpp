/*
 * Checks which pixels a raster reports for triangles and segments, against a brute-force
 * separating-axis test and against spans worked out by hand. Scan turns the raster's output arrays
 * into a list of spans, and Touches gives the independent answer for a single pixel. The raster
 * may report a little too much, within its tolerance, but may not miss a touched pixel.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevRaster.h>

namespace zyl::test {
namespace {

using Triangle = std::array<ZylMathPoint2D, 3>;
/// Row, first column and last column.
using Spans = std::vector<std::array<int, 3>>;

Spans Scan(ZylQevRaster& raster, const Triangle& t) {
  int rows[2]{};
  int* columns = nullptr;
  Spans spans;
  if (raster.GetPixelsImpactedByTriangle(t[0], t[1], t[2], rows, columns) == 0) return spans;
  // Columns are indexed by the absolute row, not by the offset from the first one: row 3 has its
  // first and last column at 6 and 7. Both ends are inclusive.
  for (int row = rows[0]; row <= rows[1]; ++row) spans.push_back({row, columns[2 * row], columns[2 * row + 1]});
  return spans;
}

/// Whether no direction separates the triangle from the unit pixel grown by the margin.
bool Touches(const Triangle& t, int column, int row, double margin) {
  const ZylMathPoint2D centre{column + 0.5, row + 0.5};
  return std::ranges::all_of(
      std::array<ZylMathVector2D, 5>{{{1, 0}, {0, 1}, t[1] - t[0], t[2] - t[1], t[0] - t[2]}},
      [&](const ZylMathVector2D& line) {
        const auto [low, high] =
            std::minmax({Cross(line, t[0] - centre), Cross(line, t[1] - centre), Cross(line, t[2] - centre)});
        // The cross products measure distance across the line, scaled by its length, and the right
        // side is the pixel's half width on that scale. A side of zero length gives 0 <= 0 and
        // separates nothing.
        return std::max(low, -high) <= (0.5 + margin) * (std::abs(line.x) + std::abs(line.y));
      });
}

TEST(Raster, AgreesWithASearchOfAllPixels) {
  ZylQevRaster raster(0, 0, 1, 1, 7, 5, 1e-4);
  std::mt19937 random(1);
  for (int trial = 0; trial < 3000; ++trial) {
    // Odd trials use multiples of one half, so corners and sides often fall exactly on pixel
    // borders; even trials use a fine grid.
    const unsigned steps = trial % 2 ? 2 : 1024;
    Triangle triangle;
    for (auto& [x, y] : triangle)
      x = 1.0 * (random() % (13 * steps)) / steps - 3, y = 1.0 * (random() % (11 * steps)) / steps - 3;
    const Spans spans = Scan(raster, triangle);
    for (int pixel = 0; pixel < 35; ++pixel) {
      const int row = pixel / 7;
      const int column = pixel % 7;
      const bool reported =
          std::ranges::any_of(spans, [&](auto s) { return s[0] == row && s[1] <= column && column <= s[2]; });
      // A reported pixel must touch within 2e-4, twice the raster's tolerance, while an unreported
      // one must not touch at all. Anything in between may go either way.
      ASSERT_TRUE(Touches(triangle, column, row, reported ? 2e-4 : 0) == reported) << trial << ' ' << pixel;
    }
  }
}

TEST(Raster, ReportsRowsTouchedOnlyWithinTheTolerance) {
  ZylQevRaster raster(0, 0, 1, 1, 4, 4, 1e-4);
  // Touching a pixel's corner counts: the slanted side x + y = 4 meets row 1 at (3, 1), so column
  // 3 is included there.
  EXPECT_EQ(Scan(raster, {{{0.5, 0.5}, {3.5, 0.5}, {0.5, 3.5}}}), (Spans{{0, 0, 3}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}}));
  EXPECT_EQ(Scan(raster, {{{1.5, 1.00001}, {2.5, 1.5}, {2.5, 1.99999}}}), (Spans{{0, 1, 1}, {1, 1, 2}, {2, 2, 2}}));
  EXPECT_EQ(Scan(raster, {{{1.5, 4.00001}, {2.5, 5}, {0.5, 5}}}), (Spans{{3, 1, 1}}));
}

TEST(Raster, TakesSegmentsAndWildCoordinates) {
  ZylQevRaster raster;
  EXPECT_TRUE(Scan(raster, {}).empty());
  raster.Init(0, 0, 1, 1, 4, 2, 1e-4);
  // Row 2 times 4 columns plus column 1 gives 9, although the grid has only rows 0 and 1: the
  // index is not clamped.
  EXPECT_EQ(raster.GetPixelImpactedByVertex({1.5, 2.5}), 9);
  EXPECT_EQ(Scan(raster, {{{-1e30, -1e30}, {1e30, -1e30}, {0, 1e30}}}), (Spans{{0, 0, 3}, {1, 0, 3}}));
  EXPECT_TRUE(Scan(raster, {{{1, 1}, {2, NAN}, {3, 1}}}).empty());

  const float from[]{0.5, 0.5}, to[]{2.5, 0.5};
  int rows[2]{};
  int* columns = nullptr;
  ASSERT_EQ(raster.GetPixelsImpactedBySegment(from, to, rows, columns), 1);
  EXPECT_EQ(columns[1], 2);
}

}  // namespace
}  // namespace zyl::test
