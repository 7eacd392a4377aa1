#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/mesh/ZylQevMeshToBSPConverter.h>

#include "platform/mesh/IndexedMesh.h"

/// The converter of meshes. In spite of its name it leaves coplanar triangles apart.
class ZylQevCoplanarTriangleMerger final : public ZylQevMeshToBSPConverter {
 public:
  /// Throws `std::runtime_error` when the mesh cannot be copied.
  explicit ZylQevCoplanarTriangleMerger(const ZylIPolyMesh* iMesh);

  ZylQevErrorTypes Run(ZylQevBSPPolyhedron*& oPolyhedron) override;
  void ClearOptionFlag() override {}
  const TrianglePlanes& GetTrianglePlanes() const override { return m_TrianglePlanes; }

 private:
  /// The plane of an edge, and the third point that it passes through besides the edge's ends.
  struct EdgePlane {
    zyl::Ref<ZylQevBSPPlane> plane;
    ZylMathPoint apex;
  };

  struct Bar {
    boost::container::small_vector<int, 2> triangles;
    EdgePlane shared;
  };

  void ComputeAllTrianglePlanes();
  ZylQevErrorTypes RunOnlyTriangles(ZylQevBSPPolyhedron& polyhedron);
  zyl::Ref<ZylQevBSPPolygon> MakePolygon(int triangle);
  zyl::Ref<ZylQevBSPPlane> GetEdgePlane(int triangle, int corner);
  EdgePlane ComputeEdgePlane(int from, int to, const ZylMathVector& tilt) const;
  ZylMathVector GetTilt(const Bar& bar) const;
  ZylMathVector GetUnitNormal(int triangle) const;

  zyl::IndexedMesh m_Mesh;
  TrianglePlanes m_TrianglePlanes;
  boost::unordered_flat_map<std::uint64_t, Bar> m_Bars;
  std::vector<zyl::Ref<ZylQevBSPPoint>> m_VertexPoints;
};
