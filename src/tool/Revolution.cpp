#include "tool/Revolution.h"

#include <cmath>
#include <cstddef>

#include "tool/Profile.h"

namespace zyl {
namespace {

/// The vertices of one point of the outline: one to a meridian, or a single apex.
using Ring = std::vector<int>;

bool AddRing(const ZylMathPoint2D& point, int nbVertices, const ZylMathPoint& origin, ZylIPolyMesh& mesh, Ring& ring) {
  for (int j = 0; j < nbVertices; ++j) {
    const double angle = Zyl2PI * j / nbVertices;
    const ZylMathVector offset{point.x * std::cos(angle), point.x * std::sin(angle), point.y};
    if (mesh.AddVertex(origin + offset, ring.emplace_back()) < 0) return false;
  }
  return true;
}

/// Two triangles to a meridian, less the one that an apex flattens.
bool AddBand(const Ring& lower, const Ring& upper, int nbMeridians, ZylIPolyMesh& mesh) {
  const auto at = [](const Ring& ring, int j) { return ring[static_cast<std::size_t>(j) % ring.size()]; };
  const auto add = [&](const ZylPolyTriangle& triangle) {
    int index = 0;
    return mesh.AddTriangle(triangle, index) >= 0;
  };
  for (int j = 0; j < nbMeridians; ++j) {
    if (lower.size() > 1 && !add({at(lower, j), at(lower, j + 1), at(upper, j)})) return false;
    if (upper.size() > 1 && !add({at(lower, j + 1), at(upper, j + 1), at(upper, j)})) return false;
  }
  return true;
}

}  // namespace

ZylQevToolUtilities::Result Revolve(std::vector<ZylMathPoint2D> outline, bool isLoop, int nbMeridians,
                                    const ZylMathPoint& origin, ZylIPolyMesh& mesh) {
  const ZylMathPoint2D last = outline.back();
  // An arc that ends on the axis misses it by a rounding error.
  if (isLoop || std::abs(last.x) < kCleaningTolerance) outline.pop_back();
  if (!isLoop) {
    outline.front().x = 0;
    outline.push_back({0, last.y});
  }

  std::vector<Ring> rings(outline.size());
  for (std::size_t k = 0; k < rings.size(); ++k) {
    const bool isApex = !isLoop && (k == 0 || k + 1 == rings.size());
    if (!AddRing(outline[k], isApex ? 1 : nbMeridians, origin, mesh, rings[k])) {
      return ZylQevToolUtilities::kVertexRefused;
    }
  }
  if (isLoop) rings.push_back(rings.front());
  for (std::size_t k = 1; k < rings.size(); ++k) {
    if (!AddBand(rings[k - 1], rings[k], nbMeridians, mesh)) return ZylQevToolUtilities::kTriangleRefused;
  }
  return ZylQevToolUtilities::kDone;
}

}  // namespace zyl
