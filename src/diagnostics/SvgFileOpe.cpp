/*
 * Collects points, polylines and polygons, then draws them as an SVG picture inside an HTML page.
 * The AddPrimitive overloads only store, so they have to come before Run, which first grows m_Box
 * around everything stored and then writes each shape as text. The Stream methods place their
 * points with ToDrawing, which depends on that finished box. Shapes written later cover earlier
 * ones, which is why the filled polygons go first.
 */
#include <zyl/diagnostics/SvgFileOpe.h>

#include <algorithm>
#include <sstream>

#include "diagnostics/TextFile.h"

using namespace zyl;

namespace {

// Both the width and the height of the picture, and the length that the longer side of the box is
// scaled to.
constexpr double kCanvasSize = 800;
/// Of the shorter side of the drawing.
constexpr double kMargin = 0.05;
constexpr std::uint32_t kStrokeWidth = 1;
constexpr SvgFileOpe::Color_t kWhite{255, 255, 255};
constexpr SvgFileOpe::Color_t kRed{255, 0, 0};

// The text must stay without spaces: StreamPoint and StreamPolyline put it after `stroke=` without
// quotes, and HTML ends such a value at the first space.
std::ostream& operator<<(std::ostream& out, const SvgFileOpe::Color_t& color) {
  return out << "rgb(" << color.red << ',' << color.green << ',' << color.blue << ')';
}

/// Joins the values, with six decimals to every real number.
template <class... Values>
std::string Text(const Values&... values) {
  std::ostringstream text = NewText();
  // Fixed notation also keeps exponents out of the coordinates: 0.0000001 becomes 0.000000.
  // Integers are not affected.
  text << std::fixed;
  (text << ... << values);
  return text.str();
}

}  // namespace

void SvgFileOpe::AddPrimitive(const ZylMathPoint2D& iPoint, Color_t iColor) { m_Points.emplace_back(iPoint, iColor); }

void SvgFileOpe::AddPrimitive(std::vector<ZylMathPoint2D> iPolyline, Color_t iColor) {
  m_Polylines.emplace_back(std::move(iPolyline), iColor);
}

void SvgFileOpe::AddPrimitive(const std::vector<std::array<ZylMathPoint2D*, 3>>& iTriangles, Color_t iColor) {
  // The first corner is repeated to close the outline. The corners are copied, so the pointers
  // must be valid, and not null, during this call only.
  for (const auto& [a, b, c] : iTriangles) AddPrimitive(std::vector{*a, *b, *c, *a}, iColor);
}

// A polygon with faces is stored by its pointer and read again in Run, so it must live and keep
// its vertices until then. One without faces is broken up at once into a two-point polyline for
// each bar, copied from its vertices.
void SvgFileOpe::AddPrimitive(const ZylPolyPolygon2D* iPolygon, Color_t iColor) {
  if (!iPolygon) return;
  if (!iPolygon->GetFaces().empty()) {
    m_Polygons.emplace_back(iPolygon, iColor);
    return;
  }
  const std::vector<ZylMathPoint2D>& vertices = iPolygon->GetVertices();
  for (const auto& [first, second] : iPolygon->GetBars()) {
    AddPrimitive(std::vector{vertices[first], vertices[second]}, iColor);
  }
}

void SvgFileOpe::Run() {
  GrowBox();
  std::ofstream file = CreateTextFile(m_Path);
  if (!file) return;
  // Measured before the box grows, so that the margin depends on the drawing alone: a box of 200
  // by 100 is inflated by 0.05 * 100 = 5.
  const ZylMathVector2D size = m_Box.GetHigh() - m_Box.GetLow();
  if (!m_Box.IsEmpty()) m_Box.Inflate(kMargin * std::min(size.x, size.y));

  file << "<!DOCTYPE html>\n\t\t\t <body>\n\t\t\t ";
  file << Text("<svg height=\"", kCanvasSize, "\" width=\"", kCanvasSize, "\">\n");
  for (const auto& [polygon, color] : m_Polygons) file << StreamPolygon(*polygon, color);
  for (const auto& [point, color] : m_Points) file << StreamPoint(point, color);
  for (const auto& [polyline, color] : m_Polylines) file << StreamPolyline(polyline, color);
  file << "</svg>\t\t\t </body>\t\t\t </html>";
}

// Only vertices that a loop names count, so an unused vertex does not widen the picture.
ZylMathBox2D SvgFileOpe::GetPolygonBoundingBox(const ZylPolyPolygon2D& iPolygon) {
  ZylMathBox2D box;
  for (const ZylPolyPolygon2D::Face& face : iPolygon.GetFaces()) {
    for (const ZylPolyPolygon2D::Loop& loop : face.loops) {
      for (const int vertex : loop) box.AddInside(iPolygon.GetVertices()[vertex]);
    }
  }
  return box;
}

void SvgFileOpe::GrowBox() {
  for (const auto& [point, color] : m_Points) m_Box.AddInside(point);
  for (const auto& [polygon, color] : m_Polygons) m_Box.AddInside(GetPolygonBoundingBox(*polygon));
  for (const auto& [polyline, color] : m_Polylines) {
    for (const ZylMathPoint2D& point : polyline) m_Box.AddInside(point);
  }
}

// One scale serves both axes, which keeps the proportions, and y is turned over because it points
// down in SVG. In a box from (0, 0) to (200, 100) the scale is 800 / 200 = 4, and (50, 25) goes to
// (200, 300).
ZylMathPoint2D SvgFileOpe::ToDrawing(const ZylMathPoint2D& iPoint) const {
  const ZylMathVector2D size = m_Box.GetHigh() - m_Box.GetLow();
  const double longerSide = std::max(size.x, size.y);
  // A box without extent, as around a single point, would otherwise divide by zero.
  const double scale = longerSide > 0 ? kCanvasSize / longerSide : 1;
  return {(iPoint.x - m_Box.GetLow().x) * scale, (m_Box.GetHigh().y - iPoint.y) * scale};
}

std::string SvgFileOpe::StreamPoint(const ZylMathPoint2D& iPoint, Color_t iColor) const {
  const auto [x, y] = ToDrawing(iPoint);
  return Text("<circle cx=\"", x, "\" cy=\"", y, "\" r=\"1\" stroke=", iColor, " stroke-width=\"", kStrokeWidth,
              "\" fill=\"red\" />\n");
}

std::string SvgFileOpe::StreamPolyline(const std::vector<ZylMathPoint2D>& iPoints, Color_t iColor) const {
  if (iPoints.empty()) return {};
  std::string path;
  for (const ZylMathPoint2D& point : iPoints) {
    const auto [x, y] = ToDrawing(point);
    // The first point moves the pen and each later one draws a line to it, giving `M x y Lx y Lx
    // y`.
    path += Text(path.empty() ? "M " : " L", x, ' ', y);
  }
  return Text("<path d=\"", path, "\" stroke=", iColor, " stroke-width=\"", kStrokeWidth, "\" fill=\"none\" />\n");
}

// The first loop of a face is its outline and gets the colour; the others are painted white on top
// of it, so they look like openings but hide what lies beneath. The order of the loops therefore
// matters. A face marked as a hole gets red edges.
std::string SvgFileOpe::StreamPolygon(const ZylPolyPolygon2D& iPolygon, Color_t iColor) const {
  std::string text;
  for (const ZylPolyPolygon2D::Face& face : iPolygon.GetFaces()) {
    for (const ZylPolyPolygon2D::Loop& loop : face.loops) {
      std::vector<ZylMathPoint2D> points;
      for (const int vertex : loop) points.push_back(ToDrawing(iPolygon.GetVertices()[vertex]));
      // Compares addresses, which works only while `loop` is a reference into face.loops and not a
      // copy.
      const bool isOuter = &loop == &face.loops.front();
      text += StreamSimplePolygon(points, isOuter ? iColor : kWhite, face.isHole ? kRed : iColor, kStrokeWidth) + '\n';
    }
  }
  return text;
}

// Expects points that already went through ToDrawing. SVG closes a polygon by itself, so the first
// corner is not repeated.
std::string SvgFileOpe::StreamSimplePolygon(const std::vector<ZylMathPoint2D>& iPoints, Color_t iFill, Color_t iStroke,
                                            std::uint32_t iStrokeWidth) {
  std::string corners;
  for (const auto& [x, y] : iPoints) corners += Text(x, ',', y, ' ');
  return Text("<polygon\nstyle=\"fill:", iFill, ";\nstroke:", iStroke, ";\nstroke-width:", iStrokeWidth,
              ";\nstroke-opacity:1;\n fill-opacity: 1;\nstroke-dasharray:none\"\npoints=\"", corners, "\"\n/>\n");
}
