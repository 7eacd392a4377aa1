/*
 * Splits a node's convex region by its plane and hands the two parts to the children as their
 * regions. SplitRegionOf runs the steps in their needed order: Compute fills the split, Label may
 * swap the cut for a copy, and StoreIn then hands the cut and parts to the node.
 * PathToNearestRegion lists the ancestors up to one whose region such splits can start from.
 */
#include "tree/Regions.h"

#include <algorithm>

#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

namespace zyl {

ZylQevErrorTypes RegionSplit::Compute(ZylQevBSPPolyhedron* region, ZylQevBSPPlane* plane,
                                      ZylQevBSPObjectFactory* factory, ZylQevExtendedBool only) {
  ZylQevBSPSplitPolyhedronByPlaneOpe splitter(plane, region);
  splitter.SetObjectFactory(factory);
  // The splitter takes this on the caller's word, so the region must be convex.
  splitter.SetInputConvexity(true);
  splitter.SetClosure(true);
  splitter.SetComputeSplittingPolygons(true);
  splitter.SetOnlyPart(only);
  // The members are assigned only after a successful run, so a failure leaves them as they were.
  if (const auto error = splitter.Run()) return error;

  ZylQevBSPPolyhedron* partBehind = nullptr;
  ZylQevBSPPolyhedron* partInFront = nullptr;
  const ZylQevExtendedBool side = splitter.GetResult(partBehind, partInFront);
  cut = splitter.GetSplittingPolygon();
  behind = partBehind;
  inFront = partInFront;
  // A region flat in the plane gives no part at all, and one of its own faces as the cut; a split that builds neither
  // part tells a crossing by a cut of its own.
  const auto isFace = [&] {
    return std::ranges::find(region->GetPolygons(), cut.get()) != region->GetPolygons().end();
  };
  crossed = side == kOnPlane && (partBehind || partInFront || (cut && !isFace()));
  return kSuccess;
}

void RegionSplit::Label(const ZylQevBSPExtraAttribute& attribute) {
  // An equal attribute returns early, which spares a shared face the copy.
  if (!cut || cut->GetAttribute() == attribute) return;
  if (!crossed) cut = CopyOf(*cut);
  cut->SetAttribute(attribute);
}

void RegionSplit::StoreIn(ZylQevBSPTreeNode& node) const {
  node.SetSubHyperplane(cut.get());
  node.SetRegionIsUpToDate(true);
  // A null part is passed on too: after a split with `only` behind that crosses, the right child
  // gets a null region.
  if (node.GetLeftChild()) node.GetLeftChild()->SetBoundaryPolyhedron(behind.get());
  if (node.GetRightChild()) node.GetRightChild()->SetBoundaryPolyhedron(inFront.get());
}

ZylQevErrorTypes SplitRegionOf(ZylQevBSPTreeNode& node, ZylQevBSPObjectFactory* factory, ZylQevExtendedBool only,
                               bool* oCrossed) {
  RegionSplit split;
  // An error returns before StoreIn, with the node and `oCrossed` untouched.
  if (const auto error = split.Compute(node.GetBoundaryPolyhedron(), node.GetPlane(), factory, only)) return error;
  split.Label(node.GetAttribute());
  split.StoreIn(node);
  if (oCrossed) *oCrossed = split.crossed;
  return kSuccess;
}

WalkStack<ZylQevBSPTreeNode*> PathToNearestRegion(ZylQevBSPTreeNode& node) {
  WalkStack<ZylQevBSPTreeNode*> path{&node};
  for (ZylQevBSPTreeNode* ancestor = node.GetMother(); ancestor; ancestor = ancestor->GetMother()) {
    // Pushing before the test puts the ancestor with the region last. If neither a node nor its
    // mother has one but its grandmother does, the path is node, mother, grandmother, and taking
    // from the back leads down again. The last entry can be a root without region.
    path.push_back(ancestor);
    if (ancestor->IsRegionAvailable()) break;
  }
  return path;
}

Ref<ZylQevBSPPolygon> CopyOf(const ZylQevBSPPolygon& polygon) {
  auto copy = MakeRef<ZylQevBSPPolygon>(polygon.GetSupportingPlane(), polygon.GetNbEdges());
  for (std::size_t i = 0; i < polygon.GetNbEdges(); ++i) {
    copy->AddEdge(polygon.GetEdge(i), polygon.GetKnownEdgeOrientation(i), polygon.GetCachedPoint(i));
  }
  copy->SetAttribute(polygon.GetAttribute());
  return copy;
}

}  // namespace zyl
