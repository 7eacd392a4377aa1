// The profile of an analytical tool as an SVG drawing on an HTML page.

#include <cmath>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "diagnostics/TextFile.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

constexpr int kSmallCanvas = 500;
constexpr int kLargeCanvas = 1000;
constexpr int kDigits = 20;

void DrawLine(std::ostream& out, const ZylMathPoint2D& from, const ZylMathPoint2D& to, const char* stroke) {
  out << "<line x1=\"" << from.x << "\" y1=\"" << from.y << "\" x2=\"" << to.x << "\" y2=\"" << to.y << "\" stroke=\""
      << stroke << "\" />";
}

void DrawArc(std::ostream& out, const ProfileStep& step, const char* stroke) {
  const double radius = step.Radius();
  const double angle = step.Arc().GetAngle();
  // An SVG arc is given by its ends, so a whole circle takes two.
  const int nbPieces = std::abs(angle) < Zyl2PI ? 1 : 2;
  // One piece of 270° needs the long-arc flag; a whole circle makes two pieces of exactly 180°,
  // and neither is long.
  const bool isLong = std::abs(angle) / nbPieces > ZylPI;
  out << "<path d=\"M" << step.start.x << ',' << step.start.y;
  ZylMathPoint2D from = step.start;
  for (const ZylMathPoint2D& to : step.Subdivide(nbPieces, radius)) {
    // The path uses relative arcs, so each end is given from the previous one; the exchange hands
    // out the old `from` while moving it on.
    const ZylMathVector2D chord = to - std::exchange(from, to);
    // The sweep flag is read in the group's own axes, before the flip of y, so a positive angle
    // maps to 1.
    out << " a" << radius << ',' << radius << " 0 " << isLong << ',' << (angle >= 0) << ' ' << chord.x << ','
        << chord.y;
  }
  out << "\" stroke=\"" << stroke << "\" />";
}

void WritePage(const std::string& path, int canvas, const std::vector<ZylMathPoint2D>& segmentEnds,
               ProfileSteps steps) {
  std::ofstream out = CreateTextFile(path);
  out.precision(kDigits);
  // The group flips y so that heights grow upwards: the point (5, 30) lands at (15, 170) on the
  // canvas. The dashed line marks the tool axis at x = 0.
  out << "<!DOCTYPE html>\n<html>\n<body>\n<svg height=\"" << canvas << "\" width=\"" << canvas
      << "\" xmlns=\"http://www.w3.org/2000/svg\">\n"
      << R"svg(<g transform="translate(10, 200) scale(1, -1)" stroke-width="1" stroke="blue" fill="none">)svg"
      << R"(<line x1="0" y1="-20" x2="0" y2="1000" stroke="gray" stroke-dasharray="4 4" stroke-linejoin="miter" />)"
      << '\n';
  // Points are taken in pairs, 0 with 1 and 2 with 3. An odd last point is not drawn, and an empty
  // list draws nothing.
  for (std::size_t i = 1; i < segmentEnds.size(); i += 2) DrawLine(out, segmentEnds[i - 1], segmentEnds[i], "green ");
  for (const ProfileStep& step : steps) {
    const char* stroke = step.elem->IsCutting() ? "blue" : "red ";
    if (step.IsLine()) {
      DrawLine(out, step.start, step.end, stroke);
    } else {
      DrawArc(out, step, stroke);
    }
  }
  out << "</g></svg></body></html>";
}

}  // namespace

void ZylQevAnalyticalToolImpl::WriteAsSVG(const ZylUnicodeString& iPath) const {
  WritePage(iPath, kSmallCanvas, {}, StepsOf(*this));
}

void ZylQevAnalyticalToolImpl::WriteAsSVG(const std::vector<ZylMathPoint2D>& iSegmentEnds,
                                          const ZylUnicodeString& iPath) const {
  WritePage(iPath, kLargeCanvas, iSegmentEnds, StepsOf(*this));
}
