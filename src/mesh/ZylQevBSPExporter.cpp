#include <zyl/mesh/ZylQevBSPExporter.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include <zyl/diagnostics/ObjFile.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "geometry/Boundary.h"
#include "geometry/NumberedBoundary.h"
#include "geometry/Parallel.h"
#include "mesh/BoundaryWriting.h"
#include "mesh/PlanarRegions.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"
#include "platform/system/ScratchArray.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFrom = 1024;
constexpr double kGraphicNormalScale = 100;
constexpr const char* kWriteMeshLine = "[i] ZylQevBSPExporter::WriteMesh ";

/// The faces' points, one number for each point object, until they are drawn; then the triangles over the numbers of
/// the vertices that they use.
class NumberedFaces {
 public:
  /// Takes the vertices' numbers where they were found already, as `NumberVertexObjects` finds them, or numbers of
  /// the same vertices in another order that keep their entries, and the faces' regions where they were found. Where
  /// it numbers the loops of fewer faces itself, it finds the regions beside, from the faces' planes and attributes,
  /// which the numbering does not touch; for more faces, the regions' tables would stand on the numbering's height.
  explicit NumberedFaces(const NetBoundary& boundary, std::optional<ObjectNumbers<ZylQevBSPPoint>> vertices = {},
                         std::optional<FaceRegions> regions = {})
      : m_Boundary(boundary), m_Numbers(std::move(vertices)), m_Regions(std::move(regions)) {
    if (m_Numbers) return;
    // The drawing reads each face's loop for the creases, for its region's outline and for its fan: a boundary whose
    // loops' numbers take little room keeps them, so that no vertex is looked up again.
    if (boundary.polygons.size() >= kLoopsKeptBelowFaces) {
      m_Numbers.emplace(NumberVertexObjects(boundary.polygons));
      return;
    }
    const auto number = [&] { m_Numbers.emplace(NumberVertexLoops(boundary.polygons)); };
    if (m_Regions) {
      number();
    } else {
      RunWithAside(number, [&] { m_Regions.emplace(boundary.polygons, boundary.isReversed); });
    }
  }

  ZylQevErrorTypes CheckVertices() const {
    const std::span<ZylQevBSPPoint* const> points = m_Numbers->Objects();
    return std::ranges::find(points, nullptr) != points.end() ? kMissingVertices : kSuccess;
  }

  /// Of the vertices that the triangles use.
  std::size_t NbVertices() const { return m_Used.size(); }

  /// Spares the mesh its growth by steps. One that cannot make room may still take what is added.
  void MakeRoomIn(ZylIPolyMesh& mesh) const {
    std::ignore = mesh.Reserve(static_cast<int>(static_cast<std::size_t>(mesh.GetNbVertices()) + m_Used.size()),
                               static_cast<int>(static_cast<std::size_t>(mesh.GetNbTriangles()) + m_Triangles.size()));
  }

  /// Calls `take(position)` for the vertices that the triangles use, by the triangles' numbers, until it answers false,
  /// and then lets them go. The mesh takes the vertices one at a time, so their positions are gathered from the
  /// scattered points, a part at a time, first. The triangles take the numbers of their vertices among those used, and
  /// the points' numbers go, beside the first part where `IsRenumberedAside`, and once the faces are drawn elsewhere.
  template <class Take>
  bool TakeVertices(Take&& take) {
    const bool isRenumberedAside = IsRenumberedAside();
    const ScratchArray<ZylMathPoint> positions(std::min(kVerticesPerPart, m_Used.size()));
    for (std::size_t first = 0; first < m_Used.size(); first += kVerticesPerPart) {
      const std::span<ZylQevBSPPoint* const> part =
          m_Used.subspan(first, std::min(kVerticesPerPart, m_Used.size() - first));
      ForEachIndex(part.size(), kParallelFrom, [&](std::size_t i) { positions[i] = part[i]->GetApproximatedPoint(); });
      bool isTaken = false;
      const auto takePart = [&] { isTaken = std::ranges::all_of(positions.first(part.size()), take); };
      if (first == 0 && isRenumberedAside) {
        RunWithAside(takePart, [&] { RenumberTriangles(); });
      } else {
        takePart();
      }
      if (!isTaken) return false;
    }
    m_Used = {};
    return true;
  }

  /// Draws the faces, those of one plane as one region where it can, and keeps the vertices that the triangles use, in
  /// order of first appearance, with the place of each number among them, which the triangles take here, or with the
  /// vertices where `IsRenumberedAside`.
  /// Numbers in another order are drawn as they are, since the drawing compares them only for equality, while their
  /// order of first appearance is found beside it.
  void Triangulate() {
    using Number = ObjectNumbers<ZylQevBSPPoint>::Number;
    const auto draw = [&] {
      m_Triangles = TriangulateBoundary({m_Boundary.polygons, m_Boundary.isReversed, *m_Numbers}, std::move(m_Regions));
      m_Regions.reset();
    };
    ScratchArray<Number> ranks;
    if (m_Numbers->IsInOrder()) {
      draw();
    } else {
      RunWithAside(draw, [&] { ranks = m_Numbers->RanksOfFirstAppearance(); });
    }
    // Only the points are read from here on; numbering the triangles' vertices beside the table would be the height.
    m_Numbers->KeepObjectsOnly();
    const std::span<ZylQevBSPPoint* const> points = m_Numbers->Objects();
    m_Renumbered.assign(points.size(), kUnused);
    if (ranks.empty() && m_Triangles.size() >= kNumberedOnThreadsFromTriangles) {
      NumberUsedOnThreads(points);
    } else {
      for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
        for (const int corner : m_Triangles[i].corners) m_Renumbered[corner] = 0;
      }
      m_Used = ScratchArray<ZylQevBSPPoint*>(static_cast<std::size_t>(std::ranges::count(m_Renumbered, 0)));
      if (ranks.empty()) {
        for (std::size_t i = 0, next = 0; i < m_Renumbered.size(); ++i) {
          if (m_Renumbered[i] == kUnused) continue;
          m_Used[next] = points[i];
          m_Renumbered[i] = static_cast<int>(next++);
        }
      } else {
        RenumberByRanks(ranks, points);
      }
    }
    if (!IsRenumberedAside()) RenumberTriangles();
  }

  /// Gives the used numbers, marked in `m_Renumbered`, the places of their ranks among them, and keeps their points so.
  void RenumberByRanks(std::span<const ObjectNumbers<ZylQevBSPPoint>::Number> ranks,
                       std::span<ZylQevBSPPoint* const> points) {
    std::vector<int> byRank(ranks.size(), kUnused);
    for (std::size_t i = 0; i < m_Renumbered.size(); ++i) {
      if (m_Renumbered[i] != kUnused) byRank[ranks[i]] = static_cast<int>(i);
    }
    std::size_t next = 0;
    for (const int number : byRank) {
      if (number == kUnused) continue;
      m_Used[next] = points[number];
      m_Renumbered[number] = static_cast<int>(next++);
    }
  }

  /// Gives the numbers that the triangles use, in their order, their places among them, and keeps their points so, on
  /// the threads: the triangles mark the numbers that they use, and each stretch of numbers counts its marks and then
  /// takes its places after those of the stretches before it.
  void NumberUsedOnThreads(std::span<ZylQevBSPPoint* const> points) {
    ForEachIndex(m_Triangles.size(), kParallelFrom, [&](std::size_t i) {
      for (const int corner : m_Triangles[i].corners)
        std::atomic_ref<int>(m_Renumbered[static_cast<std::size_t>(corner)]).store(0, std::memory_order_relaxed);
    });
    const std::size_t nbStretches = (points.size() + kNumbersPerStretch - 1) / kNumbersPerStretch;
    const auto stretch = [&](std::size_t k) {
      return std::span(m_Renumbered)
          .subspan(k * kNumbersPerStretch, std::min(kNumbersPerStretch, points.size() - k * kNumbersPerStretch));
    };
    std::vector<std::size_t> starts(nbStretches + 1, 0);
    constexpr std::size_t kAlways = 2;
    ForEachIndex(nbStretches, kAlways,
                 [&](std::size_t k) { starts[k + 1] = static_cast<std::size_t>(std::ranges::count(stretch(k), 0)); });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    m_Used = ScratchArray<ZylQevBSPPoint*>(starts.back());
    ForEachIndex(nbStretches, kAlways, [&](std::size_t k) {
      std::size_t next = starts[k];
      const std::span<int> numbers = stretch(k);
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] == kUnused) continue;
        m_Used[next] = points[k * kNumbersPerStretch + i];
        numbers[i] = static_cast<int>(next++);
      }
    });
  }

  /// Whether the triangles take their vertices' places beside the mesh's first vertices: where they are many, but not
  /// so many that the points' numbers, held while the mesh makes its room, would raise the export's height.
  bool IsRenumberedAside() const {
    return m_Triangles.size() >= kRenumberedAsideFromTriangles && m_Triangles.size() < kRenumberedAsideBelowTriangles &&
           !m_Used.empty();
  }

  /// Gives the triangles the places of their vertices among those used, and lets the points' numbers go.
  void RenumberTriangles() {
    m_Numbers.reset();
    for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
      for (int& corner : m_Triangles[i].corners) corner = m_Renumbered[static_cast<std::size_t>(corner)];
    }
    std::vector<int>().swap(m_Renumbered);
  }

  /// Calls `take(triangle, polygon)` until it answers false.
  template <class Take>
  bool ForEachTriangle(Take&& take) const {
    for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
      const BoundaryTriangle& triangle = m_Triangles[i];
      if (!take(triangle.corners, *m_Boundary.polygons[triangle.polygon])) return false;
    }
    return true;
  }

 private:
  const NetBoundary& m_Boundary;
  /// Gathered at once, the positions would take three times the room.
  static constexpr std::size_t kVerticesPerPart = std::size_t{1} << 16;
  /// The loops' numbers then take at most some 10 MB, where the numbering itself is the height of a larger export.
  static constexpr std::size_t kLoopsKeptBelowFaces = std::size_t{1} << 19;
  static constexpr int kUnused = -1;
  /// Fewer triangles number their vertices on the calling thread, where waking the threads would cost more.
  static constexpr std::size_t kNumberedOnThreadsFromTriangles = std::size_t{1} << 14;
  /// Fewer triangles are given their vertices' places before the mesh takes the vertices, on the calling thread.
  static constexpr std::size_t kRenumberedAsideFromTriangles = std::size_t{1} << 14;
  /// More triangles let the points' numbers go before the mesh makes its room: held while it did, the numbers of
  /// finish's 0.54 million points raised its export's peak by up to 14 MB.
  static constexpr std::size_t kRenumberedAsideBelowTriangles = std::size_t{1} << 17;
  static constexpr std::size_t kNumbersPerStretch = 4096;

  std::optional<ObjectNumbers<ZylQevBSPPoint>> m_Numbers;
  std::optional<FaceRegions> m_Regions;  ///< Until the faces are drawn.
  ScratchArray<ZylQevBSPPoint*> m_Used;  ///< The vertices that the triangles use, by the triangles' numbers.
  /// The place of each number among those that the triangles use, until the triangles take them.
  std::vector<int> m_Renumbered;
  BoundaryTriangles m_Triangles;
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

/// Holds a reference on each polygon of a boundary, for a writer that lets go of the polyhedra that held them.
class HeldPolygons {
 public:
  explicit HeldPolygons(std::span<ZylQevBSPPolygon* const> polygons) : m_Polygons(polygons) {
    ForEach(m_Polygons, kParallelFrom, [](const ZylQevBSPPolygon* polygon) { polygon->AddRef(); });
  }
  HeldPolygons(const HeldPolygons&) = delete;
  HeldPolygons& operator=(const HeldPolygons&) = delete;
  ~HeldPolygons() {
    ForEach(m_Polygons, kParallelFrom, [](const ZylQevBSPPolygon* polygon) { polygon->Release(); });
  }

 private:
  std::span<ZylQevBSPPolygon* const> m_Polygons;
};

/// Draws the boundary's faces into the mesh, and prints the times and the count of the polygons' occurrences.
ZylQevErrorTypes WriteFaces(const NetBoundary& boundary, std::optional<ObjectNumbers<ZylQevBSPPoint>> vertexNumbers,
                            std::optional<FaceRegions> regions, Stopwatch total, ZylIPolyMesh* ioMesh,
                            std::map<int, ZylQevBSPExtraAttribute>* ioAttributes) {
  const float multiplicitySeconds = total.Seconds();
  Stopwatch phase;
  NumberedFaces numbered(boundary, std::move(vertexNumbers), std::move(regions));
  if (const auto error = numbered.CheckVertices()) return error;
  numbered.Triangulate();
  const float buildPointSeconds = phase.Lap();

  numbered.MakeRoomIn(*ioMesh);
  const ScratchArray<int> vertices(numbered.NbVertices());
  std::size_t next = 0;
  if (!numbered.TakeVertices(
          [&](const ZylMathPoint& position) { return ioMesh->AddVertex(position, vertices[next++]) >= 0; }))
    return kMeshFailure;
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
  return m_List ? FindNetBoundary(*m_List).polygons : std::vector<ZylQevBSPPolygon*>();
}

ZylQevErrorTypes ZylQevBSPExporter::WriteMesh(ZylIPolyMesh* ioMesh,
                                              std::map<int, ZylQevBSPExtraAttribute>* ioAttributes) const try {
  if (!ioMesh || !m_List) return kSuccess;
  const Stopwatch total;
  return WriteFaces(FindNetBoundary(*m_List), {}, {}, total, ioMesh, ioAttributes);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPExporter::WriteMesh");
}

ZylQevErrorTypes ZylQevBSPExporter::WriteMesh(const std::string& iPath) const try {
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  if (const auto error = WriteMesh(mesh.get(), nullptr)) return error;
  return ObjFile::CreateObjFile(iPath.c_str(), mesh.get()) == ObjFile::kDone ? kSuccess : kFailure;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPExporter::WriteMesh");
}

ZylQevErrorTypes ZylQevBSPExporter::WriteMesh(std::vector<double>& ioCoordinates, std::vector<double>& ioIndices) const
    try {
  if (!m_List) return kSuccess;
  const Stopwatch total;
  const NetBoundary boundary = FindNetBoundary(*m_List);
  NumberedFaces numbered(boundary);
  if (const auto error = numbered.CheckVertices()) return error;
  numbered.Triangulate();

  ioCoordinates.clear();
  ioIndices.clear();
  numbered.TakeVertices([&](const ZylMathPoint& position) {
    ioCoordinates.insert(ioCoordinates.end(), {position.x, position.y, position.z});
    return true;
  });
  numbered.ForEachTriangle([&](const ZylPolyTriangle& numbers, const ZylQevBSPPolygon&) {
    ioIndices.insert(ioIndices.end(), numbers.begin(), numbers.end());
    return true;
  });
  PrintLine(kWriteMeshLine, "Export time = ", total.Seconds());
  PrintLine(kWriteMeshLine, "Nb Polygons counted : ", boundary.nbOccurrences);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPExporter::WriteMesh");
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

  for (const ZylQevBSPPolygon* polygon : FindNetBoundary(*m_List).polygons) {
    const auto firstOffset = static_cast<int>(ioData.coordinates.size());
    if (!AppendGraphicVertices(*polygon, ioData)) {
      return PrintLine("ZylQevBSPExporter::WriteIntoGraphicData : null BSP point !!!");
    }
    AppendGraphicIndices(firstOffset, static_cast<int>(polygon->GetNbEdges()), ioData);
  }

  ioData.nbVertices = static_cast<int>(ioData.coordinates.size() / 3);
  if (ioData.polygonMode) {
    ioData.nbPolygons = static_cast<int>(ioData.polygonSizes.size());
  } else {
    ioData.nbTriangles = static_cast<int>(ioData.triangleIndices.size() / 3);
  }
}

namespace zyl {

ZylQevErrorTypes WriteMeshOf(Ref<ZylQevBSPPolyhedron> iPolyhedron, ZylIPolyMesh* ioMesh,
                             std::map<int, ZylQevBSPExtraAttribute>* ioAttributes) try {
  if (!ioMesh || !iPolyhedron) return kSuccess;
  const Stopwatch total;
  ZylQevBSPPolyhedron* const polyhedron = iPolyhedron.get();
  const NetBoundary boundary = FindNetBoundary({&polyhedron, 1});
  const HeldPolygons held(boundary.polygons);
  iPolyhedron = nullptr;
  return WriteFaces(boundary, {}, {}, total, ioMesh, ioAttributes);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPExporter::WriteMesh");
}

ZylQevErrorTypes WriteMeshOf(const NetBoundary& iBoundary, std::optional<ObjectNumbers<ZylQevBSPPoint>> iVertices,
                             std::optional<FaceRegions> iRegions, ZylIPolyMesh* ioMesh,
                             std::map<int, ZylQevBSPExtraAttribute>* ioAttributes) try {
  if (!ioMesh) return kSuccess;
  return WriteFaces(iBoundary, std::move(iVertices), std::move(iRegions), Stopwatch(), ioMesh, ioAttributes);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPExporter::WriteMesh");
}

}  // namespace zyl
