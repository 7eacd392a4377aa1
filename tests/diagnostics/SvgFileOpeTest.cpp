/*
 * Checks the HTML page with its SVG drawing, character by character, against text built mostly by
 * two helpers. Primitives are added first, and Run then fits them to an 800 by 800 canvas and
 * writes the file. One margin and scale serve all the shapes, so changing the extent of one can
 * change the numbers expected for the others.
 */
#include <gtest/gtest.h>

#include <zyl/diagnostics/SvgFileOpe.h>

#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

std::string Page(const std::string& elements) {
  return "<!DOCTYPE html>\n\t\t\t <body>\n\t\t\t <svg height=\"800.000000\" width=\"800.000000\">\n" + elements +
         "</svg>\t\t\t </body>\t\t\t </html>";
}

std::string Polygon(const std::string& fill, const std::string& stroke, const std::string& points) {
  return "<polygon\nstyle=\"fill:rgb(" + fill + ");\nstroke:rgb(" + stroke +
         ");\nstroke-width:1;\nstroke-opacity:1;\n fill-opacity: 1;\nstroke-dasharray:none\"\npoints=\"" + points +
         "\"\n/>\n\n";
}

// The shapes span 780 by 200, so the margin is 10 and the scale 1.
TEST(SvgFileOpeTest, DrawsByKindWithTheYAxisUp) {
  const TemporaryFolder folder;
  ZylPolyPolygon2D polygon;
  for (const ZylMathPoint2D corner : {ZylMathPoint2D{0, 0}, {780, 0}, {0, 200}, {10, 10}, {20, 10}, {10, 20}}) {
    polygon.AddVertex(corner);
  }
  // Copied before the face is added, so it draws the bar alone.
  ZylPolyPolygon2D bars = polygon;
  bars.AddBar(3, 4);
  polygon.AddInnerLoop(*polygon.AddFace({0, 1, 2}, /*iIsHole=*/true), {3, 4, 5});

  SvgFileOpe drawing(folder / "page.html");
  // A point (x, y) is drawn at (10 + x, 10 + 200 - y), so (0, 200) lands on (10, 10). The page
  // lists the polygons first, then the point, then the bar, which is the reverse of the order used
  // here.
  drawing.AddPrimitive(&bars, {1, 2, 3});
  drawing.AddPrimitive(ZylMathPoint2D{0.5, 0}, {4, 5, 6});
  drawing.AddPrimitive(&polygon, {7, 8, 9});
  drawing.Run();
  EXPECT_EQ(
      ReadFile(folder / "page.html"),
      Page(Polygon("7,8,9", "255,0,0", "10.000000,210.000000 790.000000,210.000000 10.000000,10.000000 ") +
           Polygon("255,255,255", "255,0,0", "20.000000,200.000000 30.000000,200.000000 20.000000,190.000000 ") +
           "<circle cx=\"10.500000\" cy=\"210.000000\" r=\"1\" stroke=rgb(4,5,6) stroke-width=\"1\" fill=\"red\" />\n"
           "<path d=\"M 20.000000 200.000000 L30.000000 200.000000\" stroke=rgb(1,2,3) stroke-width=\"1\" "
           "fill=\"none\" />\n"));
}

TEST(SvgFileOpeTest, CopesWithDrawingsWithoutExtent) {
  const TemporaryFolder folder;
  SvgFileOpe drawing(folder / "page.html");
  drawing.AddPrimitive(std::vector<ZylMathPoint2D>{}, {});
  drawing.Run();
  EXPECT_EQ(ReadFile(folder / "page.html"), Page(""));

  // A lone point has no extent to scale by and lands on (0, 0). The second Run replaces the page.
  drawing.AddPrimitive(std::vector<ZylMathPoint2D>{{3, 4}}, {});
  drawing.Run();
  EXPECT_EQ(ReadFile(folder / "page.html"),
            Page("<path d=\"M 0.000000 0.000000\" stroke=rgb(0,0,0) stroke-width=\"1\" fill=\"none\" />\n"));
}

}  // namespace
}  // namespace zyl::test
