/*
 * Finds where lines parallel to a coordinate axis meet a triangle mesh. The constructor looks at
 * the mesh along that axis, lays a square grid of pixels over its bounding box and lists in each
 * pixel the triangles that the raster reports there. A query tests just the triangles in its
 * line's pixel, through `ForEachHit`, and gives either the nearest point or the sorted coordinates
 * along the axis. The lists are built once, while points are read from the mesh again at each
 * query, so the mesh must stay alive and unchanged.
 */
#include <zyl/mesh/ZylJuvPointsProjectionAlongCanonicalDirOpe.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>

#include <boost/unordered/unordered_flat_set.hpp>

#include <zyl/mesh/ZylQevRaster.h>

#include "geometry/Boundary.h"
#include "mesh/AxisLine.h"
#include "platform/mesh/Orientation.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr double kBoxMargin = 1e-3;
constexpr double kRasterTolerance = 1e-4;

/// Lists each triangle in the pixels that it touches, of which there are about as many as triangles.
class ZylJuvPointsProjectionAlongCanonicalDirOpeImpl final : public ZylJuvPointsProjectionAlongCanonicalDirOpe {
 public:
  ZylJuvPointsProjectionAlongCanonicalDirOpeImpl(const ZylIPolyMesh* mesh, Direction direction, MeshOverlap overlap)
      : m_Mesh(mesh), m_Direction(direction), m_Overlap(overlap) {
    Initialize();
  }

  // A second set is refused, not merged, until UnsetReduction is called. An empty list restricts
  // nothing, since an empty m_Reduction stands for the whole mesh.
  void SetReduction(const std::vector<int>& iTriangles) override {
    if (!m_Reduction.empty()) return PrintError("SetReduction already used ! Call UnsetReduction before !");
    m_Reduction.insert(iTriangles.begin(), iTriangles.end());
  }

  void UnsetReduction() override { m_Reduction.clear(); }

  bool ComputeProjection(const ZylMathPoint& iPoint, ZylMathPoint& oPoint) override try {
    if (IsNull(m_Mesh, "m_Mesh")) return false;
    const ZylMathPoint start = iPoint;  // The two may be one object.
    std::optional<ZylMathPoint> nearest;
    ForEachHit(ViewAlong(m_Direction, start), /*priorityToExact=*/false, [&](const ZylMathPoint& point, int) {
      // On equal distances the later triangle wins. Under kSingleLayer the visit ends after one
      // hit, so the point is then the first found in the pixel, not necessarily the nearest.
      if (!nearest || start.SquareDistanceTo(point) <= start.SquareDistanceTo(*nearest)) nearest = point;
    });
    if (nearest) oPoint = *nearest;
    return nearest.has_value();
  } catch (...) {
    return AnswerCurrentException(false, "ZylJuvPointsProjectionAlongCanonicalDirOpe::ComputeProjection");
  }

  bool ComputeIntersectionsWithRay(const ZylMathPoint2D& iPoint, Hits& oHits, double iTolerance,
                                   bool iPriorityToExact) override try {
    oHits.clear();
    if (IsNull(m_Mesh, "m_Mesh")) return false;
    std::vector<Hits::value_type> found;
    ForEachHit(iPoint, iPriorityToExact,
               [&](const ZylMathPoint& point, int triangle) { found.emplace_back(point[m_Direction], triangle); });
    std::ranges::stable_sort(found, {}, &Hits::value_type::first);
    for (const auto& hit : found) {
      // The gap is measured from the last hit kept, not the last one seen: with a tolerance of
      // 0.1, hits at 1.0, 1.06 and 1.12 leave 1.0 and 1.12.
      if (oHits.empty() || hit.first - oHits.back().first > iTolerance) oHits.push_back(hit);
    }
    return !oHits.empty();
  } catch (...) {
    return AnswerCurrentException(false, "ZylJuvPointsProjectionAlongCanonicalDirOpe::ComputeIntersectionsWithRay");
  }

 private:
  /// A failure leaves no triangle in any pixel.
  void Initialize() {
    if (IsNull(m_Mesh, "m_Mesh") || m_Direction < kAlongX || m_Direction > kAlongZ) return;
    ZylMathBox box;
    if (m_Mesh->GetBoundingBox(box) < 0 || box.IsEmpty()) box = ZylMathBox({}, {});
    // Gives a mesh that is flat in the view some width; otherwise the pixel size, by which
    // TrianglesAt divides, would be zero.
    box.Inflate(kBoxMargin);
    m_Origin = ViewAlong(m_Direction, box.GetLowLimit());
    const ZylMathVector2D lengths = ViewAlong(m_Direction, box.GetHighLimit()) - m_Origin;
    // 10 triangles give ceil(3.16) = 4 pixels per side, so 16 pixels.
    m_PixelsPerSide = static_cast<int>(std::ceil(std::sqrt(m_Mesh->GetNbTriangles())));
    // A mesh without triangles must stop here, before the division by this count.
    if (m_PixelsPerSide < 1) {
      PrintLine("XLength=", lengths.x);
      PrintLine("YLength=", lengths.y);
      return PrintError("No Pixel !");
    }
    m_PixelSize = lengths / m_PixelsPerSide;
    m_Pixels.resize(static_cast<std::size_t>(m_PixelsPerSide) * m_PixelsPerSide);

    const auto triangles = ListTriangles(*m_Mesh);
    if (IsNull(triangles, "TriangleIterator")) return;
    ZylQevRaster raster(m_Origin.x, m_Origin.y, m_PixelSize.x, m_PixelSize.y, m_PixelsPerSide, m_PixelsPerSide,
                        kRasterTolerance);
    for (const int triangle : *triangles) Index(triangle, raster);
  }

  void Index(int triangle, ZylQevRaster& raster) {
    const auto points = ReadTrianglePoints(*m_Mesh, triangle);
    if (!points) return;
    const auto view = [&](int k) { return ViewAlong(m_Direction, (*points)[k]); };
    std::array<int, 2> rows{};
    int* spans = nullptr;
    if (raster.GetPixelsImpactedByTriangle(view(0), view(1), view(2), rows.data(), spans) < 1) return;
    // Rows and columns include their last value, and spans is indexed by the grid's row, not from
    // rows[0]. With 4 pixels per side, a span from 1 to 3 in row 2 fills entries 9, 10 and 11.
    for (int row = rows[0]; row <= rows[1]; ++row) {
      for (int column = spans[2 * row]; column <= spans[2 * row + 1]; ++column) {
        m_Pixels[row * m_PixelsPerSide + column].push_back(triangle);
      }
    }
  }

  std::span<const int> TrianglesAt(const ZylMathPoint2D& place) const {
    if (m_Pixels.empty()) return {};
    // Floor sends -0.3 to -1, where a cast would give 0 and accept a place outside the grid.
    const double column = std::floor((place.x - m_Origin.x) / m_PixelSize.x);
    const double row = std::floor((place.y - m_Origin.y) / m_PixelSize.y);
    // Checked on doubles, before the conversion to an index, and in a form that also rejects NaN.
    if (!(column >= 0 && column < m_PixelsPerSide && row >= 0 && row < m_PixelsPerSide)) return {};
    return m_Pixels[static_cast<std::size_t>(row * m_PixelsPerSide + column)];
  }

  template <class Visit>
  void ForEachHit(const ZylMathPoint2D& place, bool priorityToExact, Visit&& visit) const {
    const AxisLine line(m_Direction, place);
    for (const int triangle : TrianglesAt(place)) {
      // Filtered before the hit test, so that a triangle left out cannot end a kSingleLayer
      // search.
      if (!m_Reduction.empty() && !m_Reduction.contains(triangle)) continue;
      const auto points = ReadTrianglePoints(*m_Mesh, triangle);
      const auto hit = points ? ProjectPointInTriangle(line, *points, priorityToExact) : std::nullopt;
      if (!hit) continue;
      visit(*hit, triangle);
      if (m_Overlap == kSingleLayer) return;
    }
  }

  static std::optional<ZylMathPoint> ProjectPointInTriangle(const AxisLine& line, const TrianglePoints& triangle,
                                                            bool priorityToExact) {
    const AxisLine::Landing tolerant = line.LandWithTolerance(triangle);
    const bool exact = line.HitsExactly(triangle);
    if (exact && !tolerant.isHit) {
      PrintWarning(priorityToExact ? "Robust non-Robust difference (Priority to Robust)"
                                   : "Robust non-Robust difference (Priority to Tolerant)");
    }
    // The flag chooses which test decides, but the point comes from the tolerant landing either
    // way.
    return (priorityToExact ? exact : tolerant.isHit) ? std::optional(tolerant.point) : std::nullopt;
  }

  const ZylIPolyMesh* m_Mesh;
  Direction m_Direction;
  MeshOverlap m_Overlap;
  ZylMathPoint2D m_Origin;
  ZylMathVector2D m_PixelSize;
  int m_PixelsPerSide = 0;
  std::vector<std::vector<int>> m_Pixels;
  boost::unordered_flat_set<int> m_Reduction;
};

}  // namespace

// Answers null if construction throws. A null mesh still yields an object, whose queries answer
// false.
ZylJuvPointsProjectionAlongCanonicalDirOpe* ZylJuvCreatePointsProjectionAlongCanonicalDirOpe(
    const ZylIPolyMesh* iMesh, ZylJuvPointsProjectionAlongCanonicalDirOpe::Direction iDirection,
    ZylJuvPointsProjectionAlongCanonicalDirOpe::MeshOverlap iOverlap) {
  return AnswerWithoutThrowing(nullptr, "ZylJuvCreatePointsProjectionAlongCanonicalDirOpe",
                               [&]() -> ZylJuvPointsProjectionAlongCanonicalDirOpe* {
                                 return new ZylJuvPointsProjectionAlongCanonicalDirOpeImpl(iMesh, iDirection, iOverlap);
                               });
}
