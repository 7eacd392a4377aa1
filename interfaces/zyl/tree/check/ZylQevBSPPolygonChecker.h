#pragma once

#include <utility>
#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/check/Checker.h>

class ZylQevBSPPolygon;

namespace zyl {

enum class PolygonCheck {
  kConvexity = 0,            ///< No vertex is in front of an edge plane.
  kEdgeLength = 1,           ///< No two vertices are at one place.
  kPointsHaveBeenSet = 2,    ///< Every vertex is cached, and on the supporting plane.
  kNoTest = 3,               ///< Always passes.
  kEdgeExtremity = 4,        ///< Every vertex is on its two edge planes.
  kBoundaryOrientation = 5,  ///< The loop turns counter-clockwise, behind its edge planes.
};

}  // namespace zyl

/// Validates a polygon, which it borrows. A check stops at its first failure and prints a line about it. The first and
/// the last kind want every edge plane to face outward, so they reject some sound polygons.
class ZYL_API ZylQevBSPPolygonChecker
    : public zyl::Checker<ZylQevBSPPolygonChecker, zyl::PolygonCheck, zyl::PolygonCheck::kBoundaryOrientation> {
 public:
  using KindOfPolygonCheck = zyl::PolygonCheck;

  explicit ZylQevBSPPolygonChecker(const ZylQevBSPPolygon& iPolygon, std::vector<KindOfPolygonCheck>&& iChecks = {})
      : Checker(std::move(iChecks)), m_Polygon(iPolygon) {}

  /// `kFailure` when vertices are missing, `kCheckFailed` for any other defect and for an unknown kind.
  ZylQevErrorTypes RunATest(KindOfPolygonCheck iKind) const;

 private:
  ZylQevErrorTypes CheckConvexity() const;
  ZylQevErrorTypes CheckEdgeLength() const;
  ZylQevErrorTypes CheckPointsHaveBeenSet() const;
  ZylQevErrorTypes CheckEdgeExtremity() const;
  ZylQevErrorTypes CheckBoundaryOrientation() const;

  const ZylQevBSPPolygon& m_Polygon;
};
