#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathBox2D.h>
#include <zyl/platform/math/ZylMathPlane.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>
#include <zyl/platform/polygon2d/ZylPolyExactArithmetic.h>
#include <zyl/platform/polygon2d/ZylPolyPolygon2D.h>

class ZylQevBSPPlane;
class ZylQevBSPPoint;

/// Tools for triangle meshes. The plan view of a point is its (x, y). A mesh that is handed out comes with one
/// reference for the caller. A query or an edit that a mesh refuses answers `kMeshFailure` unless said otherwise.
namespace ZylQevMeshUtilities {

// Checks on input meshes

/// Whether every edge is used as often in one direction as in the other. The list, if any, gets the triangles around
/// each offending edge appended, at each use of that edge, and twice when their number is odd.
ZYL_API bool CheckIsMeshClosed(const ZylIPolyMesh* iMesh, ZylRawCollint* oTriangles);

/// Whether the mesh shrinks to a point, is empty or cannot be measured.
ZYL_API bool CheckIsMeshHasANullVolume(const ZylIPolyMesh* iOperand);

/// Whether the signed volume is not negative, as when a closed mesh faces outwards.
ZYL_API bool CheckIfMeshHasCorrectOrientation(const ZylIPolyMesh* iMesh);

/// Whether the mesh is, in single precision, 12 triangles in the faces of an axis-aligned box over its 8 corners.
ZYL_API bool IsMeshAnAlignedBox(const ZylIPolyMesh& iMesh);

// Measures

/// 0 for a null mesh. The answer is the same with and without parallelism.
ZYL_API double ComputeMeshArea(const ZylIPolyMesh* iMesh);

/// The sum of the triangles' areas as seen along x, y or z (0, 1, 2); 0 for another direction.
ZYL_API double ComputeMesh2DAreaFromCanonicalDirection(const ZylIPolyMesh* iMesh, int iDirection);

// Exact predicates in the plane, where triangles are counter-clockwise

/// 1 inside, 0 on the border, -1 outside.
ZYL_API int IsPointInTriangle(const ZylMathPoint2D& iPoint, const std::array<ZylMathPoint2D, 3>& iTriangle);

/// 1 when the segments AB and CD cross, -1 when they are apart. 0 when A or B lies on the line CD, or C or D on AB.
ZYL_API int IsIntersectionSegmentSegment(const ZylMathPoint2D& iA, const ZylMathPoint2D& iB, const ZylMathPoint2D& iC,
                                         const ZylMathPoint2D& iD);

/// Whether the interiors meet, or a vertex of one lies on a side of the other, between its ends.
ZYL_API bool IsOverlapTriangleTriangle(const std::array<ZylMathPoint2D, 3>& iFirst,
                                       const std::array<ZylMathPoint2D, 3>& iSecond);

/// Whether the triangle overlaps the plan view of one of the listed triangles.
ZYL_API bool IsOverlapTriangleMesh(const std::array<ZylMathPoint2D, 3>& iTriangle, const ZylIPolyMesh& iMesh,
                                   const std::vector<int>& iTriangles);

/// 1 when the triangle faces up, -1 when it faces down, 0 when it is vertical.
ZYL_API int GetTriangleNormalZSign(const std::array<ZylMathPoint, 3>& iTriangle);

/// The number of triangles with another sign; 1 when the mesh cannot be read.
ZYL_API int CheckMeshNormalZOrientations(const ZylIPolyMesh* iMesh, int iExpectedSign);

/// Whether the z of the unit normal is within the tolerance of 0. A triangle without area is vertical.
ZYL_API bool IsTriangleVertical(const std::array<ZylMathPoint, 3>& iTriangle, double iTolerance);

// Selections and views

/// The triangles whose box meets the rectangle in the plane (x, y), (y, z) or (x, z), which are 1, 2 and 3. `iExclude`
/// sees each triangle's range along the third axis, and answers true to leave it out.
ZYL_API ZylQevErrorTypes GetTrianglesInBox2D(const ZylIPolyMesh* iMesh, const ZylMathBox2D& iBox, int iWhat2DPlane,
                                             std::vector<int>& oTriangles,
                                             const std::function<bool(const std::array<double, 2>&)>& iExclude);

/// Draws the listed triangles, or all, in plan view as bars of the polygon, merging vertices within 0.001 of each
/// other. The two lists get, for each new vertex, its position and the point that it came from.
ZYL_API ZylQevErrorTypes MeshToPolygon2D(const ZylIPolyMesh* iMesh, ZylPolyPolygon2D*& ioPolygon,
                                         std::vector<ZylMathPoint2D>& oPoints2D, std::vector<ZylMathPoint>& oPoints3D,
                                         const std::vector<int>* iTriangles);
ZYL_API ZylQevErrorTypes MeshToPolygon2D(const ZylIPolyMesh* iMesh, ZylPolyPolygon2D*& ioPolygon,
                                         const std::vector<int>* iTriangles);

/// Appends, for each border of the mesh, its plan view, its points and the position of its first point of largest x.
/// `oLoopOfMaxX` is the border, counted from 0, that reaches furthest.
ZYL_API ZylQevErrorTypes GetMeshLoops(const ZylIPolyMesh* iMesh, int& oLoopOfMaxX,
                                      std::vector<std::vector<ZylMathPoint2D>>& o2DLoops,
                                      std::vector<std::vector<ZylMathPoint>>& o3DLoops, std::vector<int>& oMaxXIndices);

/// Writes the listed triangles and their vertices as an OBJ file; `kFailure` when it cannot be written.
ZYL_API ZylQevErrorTypes WriteMeshTrianglesInOBJ(const ZylIPolyMesh& iMesh, const std::vector<int>& iTriangles,
                                                 const std::string& iPath);

// Triangulation

/// Replaces the faces by counter-clockwise triangles over their own vertices. Loops may touch, but not cross.
ZYL_API ZylQevErrorTypes TriangulationPolyPolyg2D(const ZylPolyExactArithmetic& iArithmetic,
                                                  ZylPolyPolygon2D* iPolygon2DToTriangulate);

/// Adds the triangles, in z = 0, to the mesh, which is created when it is null.
ZYL_API ZylQevErrorTypes Compute3DMeshFromTriangulatedPolyg2D(const ZylPolyPolygon2D* iTriangulatedPolygon,
                                                              ZylIPolyMesh*& ioMesh);

/// The strip of triangles between two polylines, one above the other.
ZYL_API ZylQevErrorTypes CreateMeshFrom2Wires(const std::array<std::vector<ZylMathPoint>, 2>& iWires,
                                              ZylIPolyMesh*& oMesh);

/// An outer loop followed by its holes, their plane, and an orientation of 1 or -1. All is borrowed.
using PlanarPolygon = std::tuple<std::deque<std::deque<ZylQevBSPPoint*>>, ZylQevBSPPlane*, signed char>;

/// Adds the triangles of the polygons, with one vertex for each point object. They face along the plane's normal, or
/// follow the loop of a lone triangle; a negative orientation reverses them. A polygon that fails is left out, and the
/// last failure is the answer.
ZYL_API ZylQevErrorTypes WriteMeshGeneric(ZylIPolyMesh* ioMesh, const std::deque<PlanarPolygon>& iPolygons);

/// The same for one polygon, into a new mesh, which is handed out even when the polygon cannot be triangulated.
ZYL_API ZylQevErrorTypes CreateMeshFromLoops(ZylIPolyMesh*& oMesh, const std::deque<std::deque<ZylMathPoint>>& iLoops,
                                             const ZylMathPlane& iPlane);

// Repairs in place

/// Removes triangles until at most two share a bar: loose ones before those well attached, small ones before large.
ZYL_API ZylQevErrorTypes FixNonManifoldBars(ZylIPolyMesh*& ioMesh);

/// Stitches borders by merging their vertices of equal position.
ZYL_API bool MergeSameCoordinatesHoleVertices(ZylIPolyMesh* ioMesh);

/// Tilts vertical triangles by moving a vertex sideways, and collapses or flips away those without area. With a
/// tolerance, vertical means two vertices that close in x and y. `iSquaredLength` sizes the moves and the edges that
/// collapse. Gives up after some 50 passes; equal meshes get equal moves.
ZYL_API bool MoveVerticesOfVerticalTrianglesAtTOL(ZylIPolyMesh* ioMesh, double iTolXY, double iSquaredLength);

/// The same without tolerance and with a squared length of 0.005. The number is not used.
ZYL_API bool MoveVerticesOfStrictlyVerticalTriangles(ZylIPolyMesh* ioMesh, double);

/// Rounds every position to single precision.
ZYL_API ZylQevErrorTypes TwoWayDoubleFloatForMesh(ZylIPolyMesh*& ioMesh);

// Partial copies

/// The connected pieces with more than the given area, largest first; a mesh of one piece is handed out itself. The
/// input is first made manifold in place, so nobody else may use it meanwhile.
ZYL_API ZylQevErrorTypes MakeOneMeshPerDomain(const ZylIPolyMesh* iMesh, std::vector<ZylIPolyMesh*>& oMeshes,
                                              double iMinArea);

/// The triangles whose `GetTriangleNormalZSign` is the given one; null on failure.
ZYL_API ZylIPolyMesh* CopyMeshWithoutStrictlyVerticalAndUndercutTriangles(const ZylIPolyMesh* iMesh, int iSign);

}  // namespace ZylQevMeshUtilities

/// The largest extent of any edge along x, y or z.
ZYL_API double ComputeMaxNormOnAllEdge(const ZylIPolyMesh& iMesh);
