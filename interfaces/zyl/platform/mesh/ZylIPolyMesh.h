#pragma once

#include <array>
#include <vector>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/mesh/ZylPolyObject.h>
#include <zyl/platform/system/ZylRawColl.h>

/// What a mesh operation answers. Failures are negative.
enum ZylPolyResult : int { kPolyFailed = -1, kPolyDone = 0, kPolyNotDone = 1 };

/// The three vertex indices of a triangle, counter-clockwise when seen from outside.
using ZylPolyTriangle = std::array<int, 3>;

/// Walks the indices of a mesh's vertices or triangles: `for (it->Begin(); !it->End(); it->Next()) Use(it->Get());`.
class ZYL_API ZylIPolyIterator : public ZylPolyObject {
 public:
  virtual void Begin() = 0;
  virtual bool End() const = 0;
  virtual int Get() const = 0;
  virtual void Next() = 0;
};

/// Tells the triangles around a vertex, and follows the edits of its mesh.
class ZYL_API ZylIPolyNeighborhood : public ZylPolyObject {
 public:
  /// Replaces the content of the list.
  virtual ZylPolyResult GetTriangleNeighborsOfVertex(int iVertex, ZylRawCollint& oTriangles) const = 0;
};

/// A triangle mesh, as it enters or leaves the library. A host implements it or takes `ZylPolyMeshImpl`.
///
/// Vertices and triangles have indices that are not negative and need not be consecutive: only `Compact` renumbers. A
/// bar is an undirected edge. Several threads may use the constant operations at once while none edits.
class ZYL_API ZylIPolyMesh : public ZylPolyObject {
 public:
  virtual int GetNbVertices() const = 0;
  virtual int GetNbTriangles() const = 0;

  /// These three hand the caller one reference. Removals leave a live iterator valid.
  virtual ZylPolyResult GetVertexIterator(ZylIPolyIterator*& oIterator) const = 0;
  virtual ZylPolyResult GetTriangleIterator(ZylIPolyIterator*& oIterator) const = 0;
  virtual ZylPolyResult GetNeighborhood(ZylIPolyNeighborhood*& oNeighborhood) const = 0;

  virtual ZylPolyResult GetTriangle(int iTriangle, ZylPolyTriangle& oVertices) const = 0;
  virtual ZylPolyResult GetTrianglePoints(int iTriangle, ZylMathPoint& oFirst, ZylMathPoint& oSecond,
                                          ZylMathPoint& oThird) const = 0;
  virtual ZylPolyResult GetVertexPosition(int iVertex, ZylMathPoint& oPosition) const = 0;
  /// The box of all vertices; empty when there is none.
  virtual ZylPolyResult GetBoundingBox(ZylMathBox& oBox) const = 0;
  /// The whole mesh with its vertices numbered from 0: three coordinates a vertex, three indices a triangle.
  virtual ZylPolyResult GetArrays(std::vector<double>& oCoordinates, std::vector<int>& oIndices) const = 0;

  /// Replaces the content of the list by every triangle that has both vertices.
  virtual ZylPolyResult GetTriangleNeighborsOfBar(int iFrom, int iTo, ZylRawCollint& oTriangles) const = 0;
  /// Whether at most two triangles share the bar.
  virtual bool IsManifoldBar(int iFrom, int iTo) const = 0;
  /// Whether exactly one triangle has the bar.
  virtual bool IsHoleBar(int iFrom, int iTo) const = 0;
  /// Whether a hole bar ends at the vertex.
  virtual bool IsHoleVertex(int iVertex) const = 0;

  /// Makes room for this many vertices and triangles in all.
  virtual ZylPolyResult Reserve(int iNbVertices, int iNbTriangles) = 0;
  virtual ZylPolyResult AddVertex(const ZylMathPoint& iPosition, int& oVertex) = 0;
  /// Fails unless the three are different vertices of the mesh.
  virtual ZylPolyResult AddTriangle(const ZylPolyTriangle& iVertices, int& oTriangle) = 0;
  /// Tells the mesh that nothing more will be added for now.
  virtual ZylPolyResult Finish() = 0;

  virtual ZylPolyResult SetVertexPosition(int iVertex, const ZylMathPoint& iPosition) = 0;
  /// With `iWithVertices`, those of its vertices that no other triangle uses go too.
  virtual ZylPolyResult RemoveTriangle(int iTriangle, bool iWithVertices) = 0;
  /// Gives the triangles of `iRemoved` to `iKept` and drops those that had both. Not done when more than two triangles
  /// would come to share a bar.
  virtual ZylPolyResult MergeVertices(int iRemoved, int iKept) = 0;
  /// Exchanges the bar for the other diagonal of its two triangles. Not done unless exactly two triangles run along the
  /// bar, in opposite directions, and the other diagonal is no bar yet.
  virtual ZylPolyResult FlipBar(int iFrom, int iTo) = 0;
  /// Renumbers vertices and triangles to close the gaps that removals have left.
  virtual ZylPolyResult Compact() = 0;
};
