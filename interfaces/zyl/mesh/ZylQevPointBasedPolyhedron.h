#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

class ZylQevBSPPolygonAttribute;

/// Coloured polygons over points in doubles, gathered from exact polygons, boxes and meshes in order to be looked at.
/// Exact polygons on one plane object get one random colour; the others are transparent black.
class ZYL_API ZylQevPointBasedPolyhedron {
 public:
  struct PolygonIndices_t {
    std::vector<std::uint64_t> indices;
    ZylQevTypes::Color color{};
    std::int32_t index = ZylQevBSPExtraAttribute::kNoIndex;  ///< That of the exact polygon's attribute.
  };

  class ZYL_API ZylQevPointBasedPolyhedronExporter {
   public:
    using Polygons = std::vector<PolygonIndices_t>;

    virtual ~ZylQevPointBasedPolyhedronExporter() = default;
    virtual void Run(const std::vector<ZylMathPoint>& iPoints, const Polygons& iPolygons) = 0;
  };

  using Attributes = std::map<int, ZylQevBSPPolygonAttribute*>;

  /// Seeds `rand`, from which the colours come, with the time.
  ZylQevPointBasedPolyhedron();
  virtual ~ZylQevPointBasedPolyhedron() = default;

  /// Each polygon gets points of its own. A null polygon or polyhedron ends the process. The attributes are not read.
  void InsertBSPPolygon(ZylQevBSPPolygon* iPolygon, bool iReverse, Attributes* iAttributes);
  /// Reverses the polygons that face inwards, and leaves out those without an orientation.
  void InsertBSPPolyhedron(ZylQevBSPPolyhedron* iPolyhedron, Attributes* iAttributes);

  /// Eight points and six quadrilaterals.
  void InsertCube(const ZylMathOBB& iBox);

  /// Adds each vertex that the triangles use once. When the mesh fails a query, what was added stays.
  void InsertPolyMesh(const ZylIPolyMesh* iMesh);

  /// Runs the exporter, if any, on the content.
  void FillOutput(ZylQevPointBasedPolyhedronExporter* iExporter) const;

 private:
  static ZylQevTypes::Color GenerateNewColor();
  std::uint64_t AddPoint(const ZylMathPoint& point);

  std::vector<ZylMathPoint> m_Points;
  std::vector<PolygonIndices_t> m_Polygons;
  /// The planes are held, so that none can pass its colour on to another at the same address.
  std::map<zyl::Ref<ZylQevBSPPlane>, ZylQevTypes::Color> m_PlaneColors;
};
