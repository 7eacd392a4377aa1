#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "tree/Walk.h"

namespace zyl {

/// What a plane makes of a convex region. When it misses or only touches the region, one part is the region itself and
/// the other is null; the cut is then the region's own face in the plane, or null.
struct RegionSplit {
  /// Fails without region or plane. With `only` behind or in front, a region that the plane crosses gives only its part
  /// on that side, the same as a split into both would give, and a null part on the other; with `kUndecided` it gives
  /// the cut alone.
  ZylQevErrorTypes Compute(ZylQevBSPPolyhedron* region, ZylQevBSPPlane* plane, ZylQevBSPObjectFactory* factory,
                           ZylQevExtendedBool only = kOnPlane);

  /// Gives the cut the attribute. A face of the region has other holders, so it is copied rather than changed.
  void Label(const ZylQevBSPExtraAttribute& attribute);

  /// Makes these the node's sub-hyperplane and its children's regions, which brings the node up to date.
  void StoreIn(ZylQevBSPTreeNode& node) const;

  Ref<ZylQevBSPPolygon> cut;
  Ref<ZylQevBSPPolyhedron> behind;
  Ref<ZylQevBSPPolyhedron> inFront;
  /// Whether the plane crossed the region, so that the cut is a new face of the parts alone.
  bool crossed = false;
};

/// Computes, labels and stores the split of the node's region by its plane, with the parts that `only` asks for as in
/// `RegionSplit::Compute`, and tells through `oCrossed`, when given, whether the plane crossed the region.
ZylQevErrorTypes SplitRegionOf(ZylQevBSPTreeNode& node, ZylQevBSPObjectFactory* factory,
                               ZylQevExtendedBool only = kOnPlane, bool* oCrossed = nullptr);

/// The node, its mother and so on, up to the first ancestor that has a region or else to the root.
WalkStack<ZylQevBSPTreeNode*> PathToNearestRegion(ZylQevBSPTreeNode& node);

/// A polygon of its own with the same planes, vertices and attribute.
Ref<ZylQevBSPPolygon> CopyOf(const ZylQevBSPPolygon& polygon);

}  // namespace zyl
