#pragma once

#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// Small operations on trees, polygons and polyhedra that several operators share.
namespace ZylQevBSPUtilities {

/// Carves one half-space off a cell: the leaf takes the plane, with an OUT leaf on one side, and `ioLeaf` moves on to
/// the undetermined leaf on the other. A plane whose squared normal is below the minimum is dropped with a message.
/// Either way the caller's reference on the plane is released and `ioPlane` cleared, unless an argument is null.
void AddAPlane(ZylQevBSPPlane*& ioPlane, ZylQevBSPTreeNode*& ioLeaf, bool iOutOnLeft, double iMinSquaredNorm);

/// Lends the node's sub-hyperplane, after computing and storing it, and the regions above it, when there is none. Fails
/// when the node's plane misses its region. The plane argument is not used.
ZYL_API ZylQevErrorTypes ComputeSubHyperPlaneAtNode(ZylQevBSPPolyhedron& iRootRegion, ZylQevBSPTreeNode* ioNode,
                                                    ZylQevBSPPolygon*& oSubHyperplane, ZylQevBSPPlane* iPlane,
                                                    ZylQevBSPObjectFactory* iFactory);
/// The same from the tree's root region, without which it fails.
ZYL_API ZylQevErrorTypes ComputeSubHyperPlaneAtNode(const ZylQevBSPTree& iTree, ZylQevBSPTreeNode* ioNode,
                                                    ZylQevBSPPolygon*& oSubHyperplane, ZylQevBSPPlane* iPlane,
                                                    ZylQevBSPObjectFactory* iFactory);

/// Clips `iPlane`, or the node's own when null, by the nearest region above the node and the planes in between; no node
/// changes. Whatever the result, a polygon left in `oSubHyperplane` is the caller's to release.
ZYL_API ZylQevErrorTypes ComputeSubHyperPlaneAtNodeWithoutRegions(ZylQevBSPPolyhedron& iRootRegion,
                                                                  ZylQevBSPTreeNode* iNode,
                                                                  ZylQevBSPPolygon*& oSubHyperplane,
                                                                  ZylQevBSPPlane* iPlane,
                                                                  ZylQevBSPObjectFactory* iFactory);

/// A box with the axes of the first that holds both.
ZYL_API ZylQevErrorTypes ComputeUnion(const ZylMathOBB& iFirst, const ZylMathOBB& iSecond, ZylMathOBB& oUnion);

/// Appends the tree's visu polyhedra, without references.
ZYL_API ZylQevErrorTypes CollectVisuPolyhedrons(ZylQevBSPTree& iTree, std::vector<ZylQevBSPPolyhedron*>& ioPolyhedra);

/// Positive when the vertices turn counter-clockwise around the supporting plane's normal.
ZYL_API ZylQevErrorTypes ComputePolygonArea(ZylQevBSPPolygon& iPolygon, double& oArea);

/// The sum of the polygons' areas, each times its orientation when `iOriented`. A polygon that fails counts 0.
ZYL_API ZylQevErrorTypes ComputeSeveralPolygonsArea(const ZylQevBSPPolyhedron& iPolyhedron, double& oArea,
                                                    bool iOriented);

/// The area of the tree's visible boundary.
ZYL_API ZylQevErrorTypes ComputeVisuPolyhedronArea(ZylQevBSPTree& iTree, double& oArea);

/// Appends the source's polygons from the last to the first, their orientations negated when `iReverse`. A null target
/// receives a new polyhedron for the caller, unless there is nothing to append.
ZYL_API ZylQevErrorTypes CopyPolygonsOfPolyhedron(const ZylQevBSPPolyhedron& iSource, ZylQevBSPPolyhedron*& ioTarget,
                                                  bool iReverse);

/// `CopyPolygonsOfPolyhedron` for each source that is not null.
ZYL_API ZylQevErrorTypes PutPolygonsInOnePolyhedron(const std::vector<ZylQevBSPPolyhedron*>& iSources,
                                                    ZylQevBSPPolyhedron*& ioTarget);

}  // namespace ZylQevBSPUtilities
