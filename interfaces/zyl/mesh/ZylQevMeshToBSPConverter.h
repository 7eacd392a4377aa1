#pragma once

#include <unordered_map>

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

class ZylQevBSPObjectFactory;
class ZylQevBSPPolyhedron;

/// Turns a triangle mesh into an exact polyhedron: one polygon for each triangle, one plane for each edge and one point
/// for each vertex. Nothing is merged, rounded or interned.
class ZYL_API ZylQevMeshToBSPConverter {
 public:
  /// The supporting planes, by the triangles' positions in the mesh's order of iteration.
  using TrianglePlanes = std::unordered_map<int, zyl::Ref<ZylQevBSPPlane>>;

  virtual ~ZylQevMeshToBSPConverter() = default;

  /// Hands the caller a new polyhedron, even when it fails: the polyhedron is then incomplete. Triangles of no area are
  /// left out where what remains is closed, and refused with `kInvalidArgument` otherwise; memory that runs out answers
  /// 1 with an error line.
  virtual ZylQevErrorTypes Run(ZylQevBSPPolyhedron*& oPolyhedron) = 0;

  /// Has no effect on the conversion.
  virtual void ClearOptionFlag() = 0;

  /// Filled by `Run`.
  virtual const TrianglePlanes& GetTrianglePlanes() const = 0;
};

/// A converter, which the caller deletes, for a copy of the mesh; a null mesh counts as empty. Null when the mesh
/// cannot be read.
ZYL_API ZylQevMeshToBSPConverter* ZylCreateInstanceOfBrepToBSPConverter(const ZylIPolyMesh* iMesh,
                                                                        ZylQevBSPObjectFactory* iFactory);
