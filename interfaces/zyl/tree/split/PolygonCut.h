#pragma once

#include <array>

#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevBSPPolygonEdge.h>
#include <zyl/geometry/ZylQevExtendedBool.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tree/split/ZylQevBSPSplitJournal.h>

namespace zyl {

/// Where a polygon lies with respect to a plane.
struct PolygonPlacement {
  ZylQevExtendedBool side;  ///< `kOnPlane` when it crosses the plane or lies in it.
  ZylQevBSPJournalSplitInfo_t contact;
};

/// The two pieces of a polygon that crosses a plane.
struct PolygonCut {
  Ref<ZylQevBSPPolygon> behind;
  Ref<ZylQevBSPPolygon> inFront;
  /// The edges on which the loop passes to the front (0) and back (1), each in address order. A vertex on the plane
  /// stands for itself twice.
  std::array<ZylQevBSPPolygonEdge, 2> edges;
  /// Where the plane meets these edges. Both pieces hold them.
  std::array<ZylQevBSPPoint*, 2> points{};
};

}  // namespace zyl
