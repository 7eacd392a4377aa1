#pragma once

#include <string>
#include <vector>

#include <zyl/mesh/ZylQevPointBasedPolyhedron.h>

/// Adds the polygons to a borrowed mesh as fans of triangles. A null mesh, or one that refuses, ends the process.
class ZYL_API ZylQevPointBasedPolyhedronExporterIntoMesh
    : public ZylQevPointBasedPolyhedron::ZylQevPointBasedPolyhedronExporter {
 public:
  explicit ZylQevPointBasedPolyhedronExporterIntoMesh(ZylIPolyMesh* ioMesh) : m_Mesh(ioMesh) {}
  void Run(const std::vector<ZylMathPoint>& iPoints, const Polygons& iPolygons) override;

 private:
  ZylIPolyMesh* m_Mesh;
};

/// Appends OBJ text, without colours, to the caller's string.
class ZYL_API ZylQevPointBasedPolyhedronExporterIntoObjFile
    : public ZylQevPointBasedPolyhedron::ZylQevPointBasedPolyhedronExporter {
 public:
  explicit ZylQevPointBasedPolyhedronExporterIntoObjFile(std::string& ioText) : m_Text(ioText) {}
  void Run(const std::vector<ZylMathPoint>& iPoints, const Polygons& iPolygons) override;

 private:
  std::string& m_Text;
};

/// Appends OFF text, with colours, to the caller's string.
class ZYL_API ZylQevPointBasedPolyhedronExporterIntoOffFile
    : public ZylQevPointBasedPolyhedron::ZylQevPointBasedPolyhedronExporter {
 public:
  explicit ZylQevPointBasedPolyhedronExporterIntoOffFile(std::string& ioText) : m_Text(ioText) {}
  void Run(const std::vector<ZylMathPoint>& iPoints, const Polygons& iPolygons) override;

 private:
  std::string& m_Text;
};
