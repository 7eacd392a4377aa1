#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

/// Meshes of simple shapes.
class ZYL_API ZylQevMeshGenerator {
 public:
  /// Adds the 8 corners of the box, in their order, and 12 triangles that face outwards.
  static ZylQevErrorTypes CreateMeshFromOBB(const ZylMathOBB& iBox, ZylIPolyMesh* oMesh);
};
