/*
 * Has GEOS pick a point on the surface of a polygon built from the corners. Each call uses a GEOS
 * context of its own, so calls share no state.
 */
#include "platform/polygon2d/InteriorPoint.h"

#include <algorithm>
#include <memory>

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

namespace zyl {
namespace {

struct GeometryDeleter {
  GEOSContextHandle_t context;
  void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(context, geometry); }
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

Geometry MakePolygon(GEOSContextHandle_t context, std::span<const ZylMathPoint2D> corners) {
  const auto count = static_cast<unsigned>(corners.size());
  GEOSCoordSequence* closed = GEOSCoordSeq_create_r(context, count + 1, /*dims=*/2);
  if (!closed) return {nullptr, {context}};
  // GEOS wants a closed ring, so the first corner is repeated: three corners give the coordinates
  // 0, 1, 2, 0.
  for (unsigned i = 0; i <= count; ++i) {
    GEOSCoordSeq_setXY_r(context, closed, i, corners[i % count].x, corners[i % count].y);
  }
  // The ring takes over the sequence and the polygon takes over the ring, so neither is freed
  // here.
  GEOSGeometry* ring = GEOSGeom_createLinearRing_r(context, closed);
  return {ring ? GEOSGeom_createPolygon_r(context, ring, /*holes=*/nullptr, 0) : nullptr, {context}};
}

}  // namespace

std::optional<ZylMathPoint2D> FindInteriorPoint(std::span<const ZylMathPoint2D> corners) {
  if (corners.size() < 3 || !std::ranges::all_of(corners, &ZylMathPoint2D::IsFinite)) return std::nullopt;
  // Declared before the geometries so that it is destroyed after them, as their deleters still use
  // the context.
  const std::unique_ptr<GEOSContextHandle_HS, decltype(&GEOS_finish_r)> owner(GEOS_init_r(), GEOS_finish_r);
  const GEOSContextHandle_t context = owner.get();

  const Geometry polygon = MakePolygon(context, corners);
  double area = 0;
  if (!polygon || !GEOSArea_r(context, polygon.get(), &area) || area == 0) return std::nullopt;

  const Geometry found(GEOSPointOnSurface_r(context, polygon.get()), {context});
  ZylMathPoint2D point;
  const bool read = found && GEOSGeomGetX_r(context, found.get(), &point.x) == 1 &&
                    GEOSGeomGetY_r(context, found.get(), &point.y) == 1;
  return read ? std::optional(point) : std::nullopt;
}

}  // namespace zyl
