/*
 * Finds the pixels of a grid that a triangle or segment touches, as a first and last column for
 * each row. Init lays out the grid and must come before any query. A query empties the rows it
 * needs, widens their spans by the corners and by the points where edges cross rows, then cuts
 * them to the grid. The spans live in a buffer of the object, so the pointer handed out shows new
 * content after the next query.
 */
#include <zyl/mesh/ZylQevRaster.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/system/Messages.h"

using namespace zyl;

namespace {

// Also the least divisor for an edge's slope, so a level edge does not divide by zero.
constexpr double kNullSize = 1e-40;

ZylMathPoint2D ToPoint(const float* xy) { return {xy[0], xy[1]}; }

}  // namespace

ZylQevRaster::ZylQevRaster(double iOriginX, double iOriginY, double iSizeX, double iSizeY, int iNbPixelX, int iNbPixelY,
                           double iTolerance) {
  // A bad count is only reported. Init raises the row count to at least 1 but keeps the column
  // count, and triangle queries answer 0 when there are no columns.
  if (iNbPixelX <= 0) PrintLine("ZylQevRaster::ZylQevRaster : @@@@@ NbPixelX<=0");
  if (iNbPixelY <= 0) PrintLine("ZylQevRaster::ZylQevRaster : @@@@@ NbPixelY<=0");
  Init(iOriginX, iOriginY, iSizeX, iSizeY, iNbPixelX, iNbPixelY, iTolerance);
}

void ZylQevRaster::Init(double iOriginX, double iOriginY, double iSizeX, double iSizeY, int iNbPixelX, int iNbPixelY,
                        double iTolerance) {
  // An inverse of 0 puts all finite coordinates from the origin onwards into pixel 0.
  const auto inverse = [](double size) { return size > kNullSize ? 1 / size : 0; };
  m_X = {iOriginX, iSizeX, inverse(iSizeX), iNbPixelX};
  m_Y = {iOriginY, iSizeY, inverse(iSizeY), std::max(iNbPixelY, 1)};
  m_Tolerance = iTolerance;
  m_Spans.resize(2 * static_cast<std::size_t>(m_Y.count));
  Clear(0, m_Y.count - 1);
}

void ZylQevRaster::GetRasterSpecs(double& oOriginX, double& oOriginY, double& oSizeX, double& oSizeY, int& oNbPixelX,
                                  int& oNbPixelY, double& oTolerance) const {
  oOriginX = m_X.origin;
  oOriginY = m_Y.origin;
  oSizeX = m_X.size;
  oSizeY = m_Y.size;
  oNbPixelX = m_X.count;
  oNbPixelY = m_Y.count;
  oTolerance = m_Tolerance;
}

int ZylQevRaster::GetPixelImpactedByVertex(const ZylMathPoint2D& iPoint) const {
  using Limits = std::numeric_limits<int>;
  // Pixels are numbered row by row: row 2, column 3 of a grid 10 wide is 23. Working in double
  // keeps a far-off row from overflowing int.
  const double row = std::floor((iPoint.y - m_Y.origin) / m_Y.size);
  const double pixel = row * m_X.count + std::floor((iPoint.x - m_X.origin) / m_X.size);
  // Limits the value before the cast, which is undefined outside the range of int. NaN becomes the
  // lowest int, as fmax prefers the other operand.
  return static_cast<int>(std::fmin(std::fmax(pixel, Limits::min()), Limits::max()));
}

int ZylQevRaster::GetPixelsImpactedByTriangle(const ZylMathPoint2D& iA, const ZylMathPoint2D& iB,
                                              const ZylMathPoint2D& iC, int* ioRows, int*& oSpans) {
  std::array corners{iA, iB, iC};
  if (m_X.count <= 0 || !std::ranges::all_of(corners, &ZylMathPoint2D::IsFinite)) return 0;
  // MarkEdge climbs from row to row, so it needs the lower end of each edge first.
  std::ranges::sort(corners, {}, &ZylMathPoint2D::y);
  const auto& [low, middle, high] = corners;
  const int firstRow = std::max(FloorY(low.y).first, 0);
  const int lastRow = std::min(FloorY(high.y).last, m_Y.count - 1);
  if (firstRow > lastRow) return 0;

  Clear(firstRow, lastRow);
  // Corners are marked on their own because edges mark only where they cross rows; a triangle
  // inside one row has no crossings.
  for (const ZylMathPoint2D& corner : corners) {
    const Cells rows = FloorY(corner.y);
    Mark(rows.first, rows.last, FloorX(corner.x));
  }
  MarkEdge(low, middle);
  MarkEdge(low, high);
  MarkEdge(middle, high);

  const int nbRows = ClampSpans(firstRow, lastRow, ioRows);
  if (nbRows > 0) oSpans = m_Spans.data();
  return nbRows;
}

int ZylQevRaster::GetPixelsImpactedByTriangle(const float* iA, const float* iB, const float* iC, int* ioRows,
                                              int*& oSpans) {
  return GetPixelsImpactedByTriangle(ToPoint(iA), ToPoint(iB), ToPoint(iC), ioRows, oSpans);
}

int ZylQevRaster::GetPixelsImpactedBySegment(const float* iP, const float* iQ, int* ioRows, int*& oSpans) {
  // The third corner repeats the first, so the segment is walked twice, which leaves the widest
  // span unchanged.
  return GetPixelsImpactedByTriangle(iP, iQ, iP, ioRows, oSpans);
}

ZylQevRaster::Cells ZylQevRaster::Axis::Floor(double coordinate, double tolerance) const {
  const double inPixels = (coordinate - origin) * inverseSize;
  // -1 stands for before the grid, and the negated test sends NaN there too. Together with the
  // next line it keeps the value small enough for the cast to int.
  if (coordinate < origin - tolerance || !(inPixels >= -1)) return {-1, -1, -1};
  if (inPixels >= count + 1.0) return {count, count, count};
  const int own = static_cast<int>(std::floor(inPixels));
  const double fraction = inPixels - own;
  return {own, own - (fraction < tolerance && own > 0), own + (fraction > 1 - tolerance && own < count)};
}

void ZylQevRaster::Clear(int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    // An empty span has its first column beyond its last, so the first mark replaces both ends and
    // ClampSpans can tell rows that were never marked.
    FirstColumn(row) = std::numeric_limits<int>::max();
    LastColumn(row) = -1;
  }
}

void ZylQevRaster::Mark(int firstRow, int lastRow, const Cells& columns) {
  for (int row = std::max(firstRow, 0); row <= std::min(lastRow, m_Y.count - 1); ++row) {
    FirstColumn(row) = std::min(FirstColumn(row), columns.first);
    LastColumn(row) = std::max(LastColumn(row), columns.last);
  }
}

/// Where an edge passes from one row into the next, it belongs to both.
void ZylQevRaster::MarkEdge(const ZylMathPoint2D& low, const ZylMathPoint2D& high) {
  const double slope = (high.x - low.x) / std::max(high.y - low.y, kNullSize);
  const auto [leftmost, rightmost] = std::minmax(low.x, high.x);
  // Handles one row boundary per step: an edge from row 2 to row 5 is marked at three. Floor holds
  // rows between -1 and the row count, so a distant corner cannot make the loop long.
  for (int below = FloorY(low.y).own, top = FloorY(high.y).own; below < top; ++below) {
    const double x = low.x + (m_Y.origin + (below + 1) * m_Y.size - low.y) * slope;
    // Rounding could put the crossing slightly beyond the edge's ends; the clamp prevents that.
    Mark(below, below + 1, FloorX(std::clamp(x, leftmost, rightmost)));
  }
}

/// Cuts the spans to the grid; gives the first and last row that keep a pixel, and answers their number.
int ZylQevRaster::ClampSpans(int firstRow, int lastRow, int* rows) {
  // Starts as an empty range, so the answer is 0 if no row keeps a pixel.
  rows[0] = lastRow + 1;
  rows[1] = lastRow;
  for (int row = firstRow; row <= lastRow; ++row) {
    FirstColumn(row) = std::max(FirstColumn(row), 0);
    LastColumn(row) = std::min(LastColumn(row), m_X.count - 1);
    if (FirstColumn(row) > LastColumn(row)) continue;
    rows[0] = std::min(rows[0], row);
    rows[1] = row;
  }
  return rows[1] - rows[0] + 1;
}
