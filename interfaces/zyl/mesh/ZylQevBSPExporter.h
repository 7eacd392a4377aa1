#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tbb/concurrent_vector.h>

#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/mesh/FaceGPData_t.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

/// Writes the boundary of exact polyhedra as approximate triangles.
///
/// The orientations of all occurrences of a polygon are summed, so that a face between two cells cancels; the polygons
/// that remain are the boundary. Everything comes out in order of first appearance, and missing vertices are computed.
/// Polyhedra are borrowed and may be null; an exporter over a null list of them writes nothing.
class ZYL_API ZylQevBSPExporter {
 public:
  /// Copies the list.
  explicit ZylQevBSPExporter(const tbb::concurrent_vector<ZylQevBSPPolyhedron*>* iPolyhedra);
  /// Borrows the list, and reads it anew at each export.
  explicit ZylQevBSPExporter(const std::vector<ZylQevBSPPolyhedron*>* iPolyhedra);
  explicit ZylQevBSPExporter(ZylQevBSPPolyhedron* iPolyhedron);
  /// These two hold the polygons, each with orientation 1.
  explicit ZylQevBSPExporter(const std::vector<ZylQevBSPPolygon*>* iPolygons);
  explicit ZylQevBSPExporter(ZylQevBSPPolygon* iPolygon);

  /// No references come with them.
  std::vector<ZylQevBSPPolygon*> GetBoundaryPolygons() const;

  /// Adds one vertex for each point object and a fan of triangles for each polygon, reversed where the sum is negative.
  /// The map, if any, gets for each new triangle the attribute of its polygon. Answers `kMeshFailure` when the mesh
  /// refuses something; it keeps what it took until then.
  ZylQevErrorTypes WriteMesh(ZylIPolyMesh* ioMesh, std::map<int, ZylQevBSPExtraAttribute>* ioAttributes) const;

  /// The same mesh as an OBJ file.
  ZylQevErrorTypes WriteMesh(const std::string& iPath) const;

  /// Replaces the two lists by the same mesh: three coordinates a vertex, three vertex numbers a triangle.
  ZylQevErrorTypes WriteMesh(std::vector<double>& ioCoordinates, std::vector<double>& ioIndices) const;

  /// Gives each polygon vertices of its own, and as their normal that of its plane times 100, whatever the sum.
  void WriteIntoGraphicData(ZylQevTypes::FaceGPData_t& ioData) const;

 private:
  using Polyhedra = std::vector<ZylQevBSPPolyhedron*>;

  void HoldPolygons(const std::vector<ZylQevBSPPolygon*>& iPolygons);
  void OwnList(Polyhedra iPolyhedra);

  const Polyhedra* m_List = nullptr;
  /// What the exporter made for itself, shared with its copies.
  std::shared_ptr<const Polyhedra> m_OwnList;
  zyl::Ref<ZylQevBSPPolyhedron> m_OwnPolyhedron;
};
