#include <zyl/mesh/ZylQevBSPExporter.h>

#include <cstddef>
#include <numeric>
#include <span>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/diagnostics/ObjFile.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "geometry/Parallel.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFrom = 1024;
constexpr double kGraphicNormalScale = 100;
constexpr const char* kWriteMeshLine = "[i] ZylQevBSPExporter::WriteMesh ";

struct Face {
  ZylQevBSPPolygon* polygon;
  int multiplicity;
};

struct Boundary {
  std::vector<Face> faces;
  std::size_t nbOccurrences = 0;
};

Boundary FindBoundary(const std::vector<ZylQevBSPPolyhedron*>& polyhedra) {
  Boundary boundary;
  for (const ZylQevBSPPolyhedron* polyhedron : polyhedra) {
    if (polyhedron) boundary.nbOccurrences += polyhedron->GetNbPolygons();
  }
  boundary.faces.reserve(boundary.nbOccurrences);
  boost::unordered_flat_map<const ZylQevBSPPolygon*, std::size_t> positions;
  positions.reserve(boundary.nbOccurrences);

  for (const ZylQevBSPPolyhedron* polyhedron : polyhedra) {
    for (std::size_t i = 0; polyhedron && i < polyhedron->GetNbPolygons(); ++i) {
      const auto [entry, isNew] = positions.try_emplace(polyhedron->GetPolygon(i), boundary.faces.size());
      if (isNew) boundary.faces.push_back({polyhedron->GetPolygon(i), 0});
      boundary.faces[entry->second].multiplicity += polyhedron->GetPolygonOrientation(i);
    }
  }
  std::erase_if(boundary.faces, [](const Face& face) { return face.multiplicity == 0; });
  return boundary;
}

/// The faces as loops of vertex numbers, one number for each point object.
///
/// Polygons and points lie scattered over the heap, so only parallel loops reach into them; the serial steps run over
/// flat arrays.
class NumberedFaces {
 public:
  explicit NumberedFaces(const std::vector<Face>& faces) : m_Faces(faces), m_Starts(faces.size() + 1) {}

  ZylQevErrorTypes Number() {
    ForEachIndex(m_Faces.size(), kParallelFrom,
                 [&](std::size_t i) { m_Starts[i + 1] = m_Faces[i].polygon->GetNbEdges(); });
    std::partial_sum(m_Starts.begin(), m_Starts.end(), m_Starts.begin());

    std::vector<const ZylQevBSPPoint*> corners(m_Starts.back());
    const auto gather = [&](std::size_t i) {
      for (std::size_t k = m_Starts[i]; k < m_Starts[i + 1]; ++k) {
        corners[k] = m_Faces[i].polygon->GetCachedPoint(k - m_Starts[i]);
        if (!corners[k]) return kMissingVertices;
      }
      return kSuccess;
    };
    if (const auto error = ForEachIndex(m_Faces.size(), kParallelFrom, gather)) return error;

    const std::vector<const ZylQevBSPPoint*> points = NumberCorners(corners);
    m_Positions.resize(points.size());
    ForEachIndex(points.size(), kParallelFrom,
                 [&](std::size_t i) { m_Positions[i] = points[i]->GetApproximatedPoint(); });
    return kSuccess;
  }

  const std::vector<ZylMathPoint>& Positions() const { return m_Positions; }

  /// Calls `take(triangle, polygon)` until it answers false. Triangles without area stay: they close the surface
  /// along a side with vertices in a row.
  template <class Take>
  bool ForEachTriangle(Take&& take) const {
    for (std::size_t i = 0; i < m_Faces.size(); ++i) {
      const std::span loop(m_Corners.begin() + m_Starts[i], m_Corners.begin() + m_Starts[i + 1]);
      for (std::size_t k = 1; k + 1 < loop.size(); ++k) {
        ZylPolyTriangle triangle{loop[0], loop[k], loop[k + 1]};
        if (RepeatsAVertex(triangle)) continue;
        if (m_Faces[i].multiplicity < 0) std::swap(triangle[0], triangle[2]);
        if (!take(triangle, *m_Faces[i].polygon)) return false;
      }
    }
    return true;
  }

 private:
  /// Answers the distinct points, by their numbers.
  std::vector<const ZylQevBSPPoint*> NumberCorners(const std::vector<const ZylQevBSPPoint*>& corners) {
    std::vector<const ZylQevBSPPoint*> points;
    boost::unordered_flat_map<const ZylQevBSPPoint*, int> numbers;
    numbers.reserve(m_Faces.size());
    m_Corners.reserve(corners.size());
    for (const ZylQevBSPPoint* point : corners) {
      const auto [entry, isNew] = numbers.try_emplace(point, static_cast<int>(points.size()));
      if (isNew) points.push_back(point);
      m_Corners.push_back(entry->second);
    }
    return points;
  }

  const std::vector<Face>& m_Faces;
  std::vector<std::size_t> m_Starts;  ///< Where the corners of each face start, and where the last ones end.
  std::vector<int> m_Corners;
  std::vector<ZylMathPoint> m_Positions;
};

/// Appends the face's vertices and their normals; false when one is missing.
bool AppendGraphicVertices(const ZylQevBSPPolygon& polygon, ZylQevTypes::FaceGPData_t& data) {
  for (std::size_t k = 0; k < polygon.GetNbEdges(); ++k) {
    const ZylQevBSPPoint* const point = polygon.GetCachedPoint(k);
    if (!point || !polygon.GetSupportingPlane()) return false;
    const ZylMathVector normal = polygon.GetSupportingPlane()->GetNormalVector() * kGraphicNormalScale;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      data.coordinates.push_back(static_cast<float>(point->GetApproximatedPoint()[axis]));
      data.normals.push_back(static_cast<float>(normal[axis]));
    }
  }
  return true;
}

void AppendGraphicIndices(int firstOffset, int nbVertices, ZylQevTypes::FaceGPData_t& data) {
  const auto offset = [&](int k) { return firstOffset + 3 * k; };
  if (data.polygonMode) {
    data.polygonSizes.push_back(nbVertices);
    for (int k = 0; k < nbVertices; ++k) data.polygonIndices.push_back(offset(k));
  } else {
    for (int k = 1; k + 1 < nbVertices; ++k) {
      data.triangleIndices.insert(data.triangleIndices.end(), {offset(0), offset(k), offset(k + 1)});
    }
  }
}

}  // namespace

ZylQevBSPExporter::ZylQevBSPExporter(const tbb::concurrent_vector<ZylQevBSPPolyhedron*>* iPolyhedra) {
  if (iPolyhedra) OwnList(Polyhedra(iPolyhedra->begin(), iPolyhedra->end()));
}

ZylQevBSPExporter::ZylQevBSPExporter(const std::vector<ZylQevBSPPolyhedron*>* iPolyhedra) : m_List(iPolyhedra) {}

ZylQevBSPExporter::ZylQevBSPExporter(ZylQevBSPPolyhedron* iPolyhedron) { OwnList({iPolyhedron}); }

ZylQevBSPExporter::ZylQevBSPExporter(const std::vector<ZylQevBSPPolygon*>* iPolygons) {
  HoldPolygons(iPolygons ? *iPolygons : std::vector<ZylQevBSPPolygon*>());
}

ZylQevBSPExporter::ZylQevBSPExporter(ZylQevBSPPolygon* iPolygon) { HoldPolygons({iPolygon}); }

void ZylQevBSPExporter::HoldPolygons(const std::vector<ZylQevBSPPolygon*>& iPolygons) {
  m_OwnPolyhedron = MakeRef<ZylQevBSPPolyhedron>();
  for (ZylQevBSPPolygon* polygon : iPolygons) m_OwnPolyhedron->AddAPolygon(polygon, kOutward);
  OwnList({m_OwnPolyhedron.get()});
}

void ZylQevBSPExporter::OwnList(Polyhedra iPolyhedra) {
  m_OwnList = std::make_shared<const Polyhedra>(std::move(iPolyhedra));
  m_List = m_OwnList.get();
}

std::vector<ZylQevBSPPolygon*> ZylQevBSPExporter::GetBoundaryPolygons() const {
  std::vector<ZylQevBSPPolygon*> polygons;
  if (!m_List) return polygons;
  for (const Face& face : FindBoundary(*m_List).faces) polygons.push_back(face.polygon);
  return polygons;
}

ZylQevErrorTypes ZylQevBSPExporter::WriteMesh(ZylIPolyMesh* ioMesh,
                                              std::map<int, ZylQevBSPExtraAttribute>* ioAttributes) const {
  if (!ioMesh || !m_List) return kSuccess;
  const Stopwatch total;
  Stopwatch phase;
  const Boundary boundary = FindBoundary(*m_List);
  const float multiplicitySeconds = phase.Lap();

  NumberedFaces numbered(boundary.faces);
  if (const auto error = numbered.Number()) return error;
  const float buildPointSeconds = phase.Lap();

  std::vector<int> vertices(numbered.Positions().size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (ioMesh->AddVertex(numbered.Positions()[i], vertices[i]) < 0) return kMeshFailure;
  }
  const float pointInsertionSeconds = phase.Lap();

  const bool written = numbered.ForEachTriangle([&](const ZylPolyTriangle& numbers, const ZylQevBSPPolygon& polygon) {
    int index = 0;
    if (ioMesh->AddTriangle({vertices[numbers[0]], vertices[numbers[1]], vertices[numbers[2]]}, index) < 0)
      return false;
    if (ioAttributes) ioAttributes->insert_or_assign(ioAttributes->end(), index, polygon.GetAttribute());
    return true;
  });
  if (!written) return kMeshFailure;

  PrintLine(kWriteMeshLine, "Export time TotalTimer = ", total.Seconds());
  PrintLine(kWriteMeshLine, "Export time TimerTriangleInsertion = ", phase.Seconds());
  PrintLine(kWriteMeshLine, "Export time TimerPointInsertion = ", pointInsertionSeconds);
  PrintLine(kWriteMeshLine, "Export time TimerBuildPoint = ", buildPointSeconds);
  PrintLine(kWriteMeshLine, "Export time Timer ComputeMultiplicity = ", multiplicitySeconds);
  PrintLine(kWriteMeshLine, "Nb Polygons counted : ", boundary.nbOccurrences);
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPExporter::WriteMesh(const std::string& iPath) const {
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  if (const auto error = WriteMesh(mesh.get(), nullptr)) return error;
  return ObjFile::CreateObjFile(iPath.c_str(), mesh.get()) == ObjFile::kDone ? kSuccess : kFailure;
}

ZylQevErrorTypes ZylQevBSPExporter::WriteMesh(std::vector<double>& ioCoordinates,
                                              std::vector<double>& ioIndices) const {
  if (!m_List) return kSuccess;
  const Stopwatch total;
  const Boundary boundary = FindBoundary(*m_List);
  NumberedFaces numbered(boundary.faces);
  if (const auto error = numbered.Number()) return error;

  ioCoordinates.clear();
  ioIndices.clear();
  for (const auto& [x, y, z] : numbered.Positions()) ioCoordinates.insert(ioCoordinates.end(), {x, y, z});
  numbered.ForEachTriangle([&](const ZylPolyTriangle& numbers, const ZylQevBSPPolygon&) {
    ioIndices.insert(ioIndices.end(), numbers.begin(), numbers.end());
    return true;
  });
  PrintLine(kWriteMeshLine, "Export time = ", total.Seconds());
  PrintLine(kWriteMeshLine, "Nb Polygons counted : ", boundary.nbOccurrences);
  return kSuccess;
}

void ZylQevBSPExporter::WriteIntoGraphicData(ZylQevTypes::FaceGPData_t& ioData) const {
  if (!m_List) return;
  ioData.coordinates.clear();
  ioData.normals.clear();
  if (ioData.polygonMode) {
    ioData.polygonSizes.clear();
    ioData.polygonIndices.clear();
  } else {
    ioData.triangleIndices.clear();
  }

  for (const Face& face : FindBoundary(*m_List).faces) {
    const auto firstOffset = static_cast<int>(ioData.coordinates.size());
    if (!AppendGraphicVertices(*face.polygon, ioData)) {
      return PrintLine("ZylQevBSPExporter::WriteIntoGraphicData : null BSP point !!!");
    }
    AppendGraphicIndices(firstOffset, static_cast<int>(face.polygon->GetNbEdges()), ioData);
  }

  ioData.nbVertices = static_cast<int>(ioData.coordinates.size() / 3);
  if (ioData.polygonMode) {
    ioData.nbPolygons = static_cast<int>(ioData.polygonSizes.size());
  } else {
    ioData.nbTriangles = static_cast<int>(ioData.triangleIndices.size() / 3);
  }
}
