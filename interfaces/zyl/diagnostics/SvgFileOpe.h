#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zyl/platform/math/ZylMathBox2D.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/polygon2d/ZylPolyPolygon2D.h>
#include <zyl/platform/system/Export.h>

/// Collects coloured 2D shapes and draws them on an HTML page, scaled to fit: a way to look at data while debugging.
class ZYL_API SvgFileOpe {
 public:
  /// Each component from 0 to 255.
  struct Color_t {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
  };

  explicit SvgFileOpe(std::string iPath) : m_Path(std::move(iPath)) {}

  void AddPrimitive(const ZylMathPoint2D& iPoint, Color_t iColor);
  void AddPrimitive(std::vector<ZylMathPoint2D> iPolyline, Color_t iColor);
  /// The corners are copied.
  void AddPrimitive(const std::vector<std::array<ZylMathPoint2D*, 3>>& iTriangles, Color_t iColor);
  /// A polygon with faces is borrowed until `Run` has finished. One without is drawn by its bars, which are copied.
  void AddPrimitive(const ZylPolyPolygon2D* iPolygon, Color_t iColor);

  /// Writes the polygons, then the points, then the polylines; nothing when the file cannot be opened. Every run adds
  /// its margin to that of the run before.
  void Run();

 private:
  template <class Shape>
  using Colored = std::vector<std::pair<Shape, Color_t>>;

  static ZylMathBox2D GetPolygonBoundingBox(const ZylPolyPolygon2D& iPolygon);
  void GrowBox();
  ZylMathPoint2D ToDrawing(const ZylMathPoint2D& iPoint) const;

  std::string StreamPoint(const ZylMathPoint2D& iPoint, Color_t iColor) const;
  std::string StreamPolyline(const std::vector<ZylMathPoint2D>& iPoints, Color_t iColor) const;
  std::string StreamPolygon(const ZylPolyPolygon2D& iPolygon, Color_t iColor) const;
  /// The points are in the coordinates of the drawing.
  static std::string StreamSimplePolygon(const std::vector<ZylMathPoint2D>& iPoints, Color_t iFill, Color_t iStroke,
                                         std::uint32_t iStrokeWidth);

  std::string m_Path;
  ZylMathBox2D m_Box;
  Colored<const ZylPolyPolygon2D*> m_Polygons;
  Colored<ZylMathPoint2D> m_Points;
  Colored<std::vector<ZylMathPoint2D>> m_Polylines;
};
