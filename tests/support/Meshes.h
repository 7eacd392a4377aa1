#pragma once

#include <vector>

#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "platform/mesh/IndexedMesh.h"

// Shapes come as plain values, which a test may alter before `NewMesh` makes a mesh of them. All are closed and face
// outwards, except the plate.
namespace zyl::test {

/// 12 triangles over 8 corners.
IndexedMesh BoxShape(const ZylMathPoint& low, const ZylMathPoint& high);
inline IndexedMesh CubeShape(double side = 1) { return BoxShape({0, 0, 0}, {side, side, side}); }

/// The corner of the unit cube at the origin, of volume 1 / 6.
IndexedMesh TetrahedronShape();

/// The square from (0, 0) to (2, 2) less its quarter at (2, 2), from z = 0 to 1, all times `unit`: 3 cubic units.
IndexedMesh LShape(double unit = 1);

/// A ring around the z axis.
IndexedMesh TorusShape(double majorRadius, double minorRadius, int around, int across);
/// The volume of that shape, in closed form.
double TorusShapeVolume(double majorRadius, double minorRadius, int around, int across);

/// Unit squares in z = 0 from the origin on, row by row, each as two triangles that face up.
IndexedMesh PlateShape(int columns, int rows);

IndexedMesh Moved(IndexedMesh shape, const ZylMathVector& shift);
/// Turned about an axis through the origin.
IndexedMesh Turned(IndexedMesh shape, const ZylMathVector& axis, double radians);
IndexedMesh InsideOut(IndexedMesh shape);
/// Both shapes in one, with no vertex in common.
IndexedMesh Joined(IndexedMesh first, const IndexedMesh& second);

/// A closed 2-cube whose first triangle has a vertex in the middle of its first edge, with a sliver to close the mesh,
/// and a twin of its first corner, with two triangles of a zero-length edge.
IndexedMesh CubeWithTrianglesOfNoArea();

/// Signed, and summed from the triangles.
double MeshVolume(const ZylIPolyMesh& mesh);

/// The number of pairs of vertices that are joined more often in one direction than in the other.
int CountOpenEdges(const ZylIPolyMesh& mesh);

}  // namespace zyl::test
