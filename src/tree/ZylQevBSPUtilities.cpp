/*
 * Finds the polygon that a BSP node's plane cuts within the node's region, and offers helpers that
 * carve leaves, measure areas and gather polygons. The cut is found in two ways: one computes the
 * node's region, splits it and keeps the polygon on the node; the other splits the nearest
 * ancestor's region, or the root's, and clips the polygon by the planes on the way down, storing
 * nothing on the node. The area of the visible boundary goes from the tree's shown polyhedra
 * through one temporary polyhedron to a signed area for each polygon. Results come back through
 * reference parameters, so the error code must be read first.
 */
#include <zyl/tree/ZylQevBSPUtilities.h>

#include <numeric>
#include <tuple>
#include <utility>

#include <zyl/tree/split/ZylQevBSPSplitPolygonByPlaneOpe.h>

#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/Graft.h"
#include "tree/Regions.h"

using namespace zyl;

namespace {

// With fewer polygons than this, the areas are computed without splitting the work among threads.
constexpr std::size_t kParallelFromAreas = 1024;

/// Keeps of the polygon the piece on the side of `child`. A polygon that the plane does not cut stays whole.
ZylQevErrorTypes ClipByMother(Ref<ZylQevBSPPolygon>& polygon, const ZylQevBSPTreeNode& child,
                              ZylQevBSPObjectFactory* factory) {
  // The child must have a mother, which is not checked here: the caller's walk starts one step
  // below the top of its path.
  const ZylQevBSPTreeNode& mother = *child.GetMother();
  ZylQevBSPSplitPolygonByPlaneOpe::PointSides pointSides;
  ZylQevBSPSplitPolygonByPlaneOpe::EdgePoints edgePoints;
  ZylQevBSPSplitPolygonByPlaneOpe splitter(mother.GetPlane(), polygon.get(), pointSides, edgePoints);
  splitter.SetObjectFactory(factory);
  if (const auto error = splitter.Run()) {
    return FailPlainly(
        error, "ZylQevBSPUtilities::ComputeSubHyperPlaneAtNodeWithoutRegions : error in  PolygonSplitter.Run !!! ");
  }

  ZylQevBSPPolygon* behind = nullptr;
  ZylQevBSPPolygon* inFront = nullptr;
  ZylQevBSPPolygon* coplanar = nullptr;
  // Only a real cut goes on from here. A polygon wholly on one side, or lying in the mother's
  // plane, is kept as it is.
  if (splitter.GetResult(behind, inFront, coplanar) != kOnPlane || coplanar) return kSuccess;
  // The left child lies behind its mother's plane and the right one in front. If the piece on that
  // side is missing, the polygon is already null when the check below fails.
  polygon = mother.GetLeftChild() == &child ? behind : inFront;
  if (polygon) return kSuccess;
  return Fail(kCheckFailed, "ZylQevBSPUtilities::ComputeSubHyperPlaneAtNodeWithoutRegions : Non managed situation");
}

}  // namespace

namespace ZylQevBSPUtilities {

// Takes over the caller's reference to the plane and nulls the caller's pointer, even when the
// plane is then rejected. If either argument is null, nothing is taken and both stay as they were.
void AddAPlane(ZylQevBSPPlane*& ioPlane, ZylQevBSPTreeNode*& ioLeaf, bool iOutOnLeft, double iMinSquaredNorm) {
  if (!ioPlane || !ioLeaf) return;
  const Ref<ZylQevBSPPlane> plane = Adopt(std::exchange(ioPlane, nullptr));
  // The minimum is compared with the squared length: with a minimum of 0.01, a normal of length
  // 0.05 gives 0.0025 and is dropped, leaving the leaf unchanged. A normal exactly at the minimum
  // is accepted.
  if (iMinSquaredNorm > plane->GetNormalVector().SquareNorm()) {
    return PrintLine("ZylQevBSPUtilities::AddAPlane : remove plane with pitchoun normal !!");
  }
  ioLeaf = CarveHalfSpace(*ioLeaf, plane.get(), !iOutOnLeft, MatterSide::kUndetermined);
}

ZylQevErrorTypes ComputeSubHyperPlaneAtNode(ZylQevBSPPolyhedron& iRootRegion, ZylQevBSPTreeNode* ioNode,
                                            ZylQevBSPPolygon*& oSubHyperplane, ZylQevBSPPlane* /*iPlane*/,
                                            ZylQevBSPObjectFactory* iFactory) {
  const auto refuse = [](const char* reason) {
    return FailPlainly(kFailure, "ZylQevBSPUtilities::ComputeSubHyperPlaneAtNode : ", reason);
  };
  if (!ioNode) return refuse("no node");
  // A polygon already kept on the node is answered at once, without looking at the root region.
  // Otherwise this leaves the result null for the failures below.
  oSubHyperplane = ioNode->GetSubHyperplane();
  if (oSubHyperplane) return kSuccess;

  // The returned error is ignored because the next test decides: what matters is whether the node
  // now has a region.
  std::ignore = ioNode->ComputeRegionAtNode(&iRootRegion, iFactory);
  if (!ioNode->IsRegionAvailable()) return refuse("error in GetBoundaryPolyhedron !!!");

  RegionSplit split;
  if (const auto error = split.Compute(ioNode->GetBoundaryPolyhedron(), ioNode->GetPlane(), iFactory)) {
    return Fail(error, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run Failed");
  }
  if (!split.cut) return refuse("no opSubHyperPlane");
  split.Label(ioNode->GetAttribute());
  oSubHyperplane = split.cut.get();
  // The node has to hold the polygon before `split` goes out of scope, since the caller receives a
  // plain pointer and no reference of its own.
  ioNode->SetSubHyperplane(oSubHyperplane);
  return kSuccess;
}

ZylQevErrorTypes ComputeSubHyperPlaneAtNode(const ZylQevBSPTree& iTree, ZylQevBSPTreeNode* ioNode,
                                            ZylQevBSPPolygon*& oSubHyperplane, ZylQevBSPPlane* iPlane,
                                            ZylQevBSPObjectFactory* iFactory) {
  ZylQevBSPPolyhedron* const rootRegion = iTree.GetOBBAsPolyhedron();
  return rootRegion ? ComputeSubHyperPlaneAtNode(*rootRegion, ioNode, oSubHyperplane, iPlane, iFactory) : kFailure;
}

ZylQevErrorTypes ComputeSubHyperPlaneAtNodeWithoutRegions(ZylQevBSPPolyhedron& iRootRegion, ZylQevBSPTreeNode* iNode,
                                                          ZylQevBSPPolygon*& oSubHyperplane, ZylQevBSPPlane* iPlane,
                                                          ZylQevBSPObjectFactory* iFactory) {
  oSubHyperplane = nullptr;
  if (!iNode) {
    return FailPlainly(kFailure, "ZylQevBSPUtilities::ComputeSubHyperPlaneAtNodeWithoutRegions : no node");
  }
  ZylQevBSPPlane* const plane = iPlane ? iPlane : iNode->GetPlane();
  // The path runs from the node up to the nearest ancestor with a region. If it ends at one
  // without a region, the root region is cut instead.
  const auto path = PathToNearestRegion(*iNode);
  const bool hasAncestorRegion = path.back() != iNode && path.back()->IsRegionAvailable();

  RegionSplit split;
  if (const auto error =
          split.Compute(hasAncestorRegion ? path.back()->GetBoundaryPolyhedron() : &iRootRegion, plane, iFactory)) {
    return Fail(error, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run");
  }
  if (!split.cut) return kFailure;
  split.Label(iNode->GetAttribute());  // Its pieces inherit the attribute.

  ZylQevErrorTypes error = kSuccess;
  // Walks down from just below the top. For a path of node N, mother M and grandmother G, the cut
  // of G's region is clipped by G's plane to M's side, then by M's plane to N's side.
  for (auto child = path.rbegin() + 1; child != path.rend() && !error; ++child) {
    // A polygon cannot be cut by the plane it lies in. Only the same plane object is skipped here;
    // an equal plane in another object still goes through the splitter.
    if ((*child)->GetMother()->GetPlane() != plane) error = ClipByMother(split.cut, **child, iFactory);
  }
  // No node keeps this polygon, so its reference passes to the caller.
  oSubHyperplane = split.cut.detach();
  return error;
}

ZylQevErrorTypes ComputeUnion(const ZylMathOBB& iFirst, const ZylMathOBB& iSecond, ZylMathOBB& oUnion) {
  ZylMathOBB both = iFirst;  // The result may be one of the arguments.
  both.Absorb(iSecond);
  oUnion = both;
  return kSuccess;
}

ZylQevErrorTypes CollectVisuPolyhedrons(ZylQevBSPTree& iTree, std::vector<ZylQevBSPPolyhedron*>& ioPolyhedra) {
  return iTree.CollectVisuPolygon(ioPolyhedra);
}

// The area is signed: positive when the vertices turn counterclockwise around the supporting
// plane's normal, negative otherwise. Without a supporting plane it fails with an area of 0.
ZylQevErrorTypes ComputePolygonArea(ZylQevBSPPolygon& iPolygon, double& oArea) {
  oArea = 0;
  if (!iPolygon.GetSupportingPlane()) return kFailure;
  const PointList& vertices = iPolygon.GetVertices();
  const auto position = [&](std::size_t i) {
    const ZylQevBSPPoint* const vertex = vertices[i];
    return vertex ? vertex->GetApproximatedPoint() : ZylMathPoint{};
  };

  // A fan around a vertex keeps the terms small wherever the polygon lies.
  ZylMathVector doubleArea;
  // Writing the bound as `i + 1` avoids wrapping below zero on an empty list, and fewer than three
  // vertices give 0. For the square (0,0), (2,0), (2,2), (0,2), the two cross products are 4 each,
  // so the sum is 8 and the area 4.
  for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
    doubleArea += Cross(position(i) - position(0), position(i + 1) - position(0));
  }
  oArea = Dot(doubleArea, iPolygon.GetSupportingPlane()->GetNormalVector().Normalized()) / 2;
  return kSuccess;
}

ZylQevErrorTypes ComputeSeveralPolygonsArea(const ZylQevBSPPolyhedron& iPolyhedron, double& oArea, bool iOriented) {
  // Added in order afterwards, so that the last bits do not depend on the threads.
  std::vector<double> areas(iPolyhedron.GetNbPolygons());
  ForEachIndex(areas.size(), kParallelFromAreas, [&](std::size_t i) {
    // A missing polygon, or one whose area fails, counts as 0 and does not stop the sum. Each
    // index writes only its own entry, so the threads need no lock.
    if (iPolyhedron.GetPolygon(i)) std::ignore = ComputePolygonArea(*iPolyhedron.GetPolygon(i), areas[i]);
    if (iOriented) areas[i] *= iPolyhedron.GetPolygonOrientation(i);
  });
  oArea = std::accumulate(areas.begin(), areas.end(), 0.0);
  return kSuccess;
}

ZylQevErrorTypes ComputeVisuPolyhedronArea(ZylQevBSPTree& iTree, double& oArea) {
  std::vector<ZylQevBSPPolyhedron*> shown;
  if (const auto error = CollectVisuPolyhedrons(iTree, shown)) return error;
  // The temporary polyhedron lives until the call returns.
  return ComputeSeveralPolygonsArea(*MakeRef<ZylQevBSPPolyhedron>(shown), oArea, /*iOriented=*/false);
}

ZylQevErrorTypes CopyPolygonsOfPolyhedron(const ZylQevBSPPolyhedron& iSource, ZylQevBSPPolyhedron*& ioTarget,
                                          bool iReverse) {
  // An empty source returns before a target is made, so a null target can still be null after
  // success.
  if (iSource.GetNbPolygons() == 0) return kSuccess;
  if (!ioTarget) ioTarget = new ZylQevBSPPolyhedron;
  // By index, since the target may be the source.
  for (std::size_t i = iSource.GetNbPolygons(); i-- > 0;) {
    // The count is read once and the index runs down, so polygons added to the source itself are
    // not visited again. A, B, C are added as C, B, A.
    const char orientation = iSource.GetPolygonOrientation(i);
    ioTarget->AddAPolygon(iSource.GetPolygon(i), iReverse ? Opposite(orientation) : orientation);
  }
  return kSuccess;
}

// Null sources are skipped, and the first source with polygons creates the target if there is
// none.
ZylQevErrorTypes PutPolygonsInOnePolyhedron(const std::vector<ZylQevBSPPolyhedron*>& iSources,
                                            ZylQevBSPPolyhedron*& ioTarget) {
  for (const ZylQevBSPPolyhedron* source : iSources) {
    if (!source) continue;
    if (const auto error = CopyPolygonsOfPolyhedron(*source, ioTarget, /*iReverse=*/false)) return error;
  }
  return kSuccess;
}

}  // namespace ZylQevBSPUtilities
