#include "boolean/CellStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/ErrorBounds.h"

namespace zyl {
namespace {

using Index = CellStore::Index;

/// V - E + F of a surface that is one sphere.
constexpr std::size_t kEulerCharacteristic = 2;

/// No three vertices of a convex cell are collinear, so this many on a plane that does not cut it are a face.
constexpr Index kFewestFaceVertices = 3;

template <class Items>
Index Size(const Items& items) {
  return static_cast<Index>(items.size());
}

template <class Items>
void Truncate(Items& items, Index size) {
  items.erase(items.begin() + size, items.end());
}

/// Appends room that is not initialised, and answers where it starts.
template <class Item>
Index Extend(boost::container::vector<Item>& items, Index count) {
  const Index first = Size(items);
  items.resize(first + count, boost::container::default_init);
  return first;
}

bool IsStrictlyInside(const ZylQevBSPPoint& point, const Bound& bound) {
  const ZylQevExtendedBool side = ZylQevBSPPredicates::IsPointInFrontOfPlane(*bound.plane, point);
  return side != kOnPlane && SideOf(side) == InnerSide(bound.orientation);
}

}  // namespace

std::optional<CellStore::Cell> CellStore::Load(const ZylQevBSPPolyhedron& solid) {
  if (!Stitch(solid) || m_Vertices.size() + m_Faces.size() != m_Edges.size() + kEulerCharacteristic) {
    Rewind({});
    return std::nullopt;
  }
  m_NbSurfaceFaces = Size(m_Faces);
  m_Corners.resize(m_Vertices.size());
  std::iota(m_Corners.begin(), m_Corners.end(), Index{0});
  return Cell{.corners{0, Size(m_Corners)}, .edges{0, Size(m_Edges)}, .hasSurface = true};
}

/// Pairs every edge of a polygon with the one that runs against it, and tests that the two faces bend inwards there.
bool CellStore::Stitch(const ZylQevBSPPolyhedron& solid) {
  constexpr std::size_t kUsualEdgesPerFace = 3;
  boost::unordered_flat_map<const ZylQevBSPPoint*, Index> vertexOf(kUsualEdgesPerFace * solid.GetNbPolygons());
  boost::unordered_flat_map<std::pair<Index, Index>, Index> openEdges(solid.GetNbPolygons());
  boost::container::small_vector<Index, 64> loop;

  for (std::size_t i = 0; i < solid.GetNbPolygons(); ++i) {
    const ZylQevBSPPolygon& polygon = *solid.GetPolygon(i);
    const Index face = Size(m_Faces);
    m_Faces.push_back({{polygon.GetSupportingPlane(), solid.GetPolygonOrientation(i)}, &polygon});

    loop.clear();
    for (ZylQevBSPPoint* point : polygon.GetVertices()) {
      if (!point) return false;
      const auto [known, isNew] = vertexOf.try_emplace(point, Size(m_Vertices));
      if (isNew) m_Vertices.push_back({point->GetApproximatedPoint(), point->GetReach(), point->GetPlanes(), point});
      loop.push_back(known->second);
    }
    if (loop.size() < kFewestFaceVertices) return false;
    if (solid.GetPolygonOrientation(i) < 0) std::ranges::reverse(loop);

    Index from = loop[loop.size() - 2];
    Index to = loop.back();
    for (const Index next : loop) {
      if (const auto twin = openEdges.find({to, from}); twin != openEdges.end()) {
        Edge& edge = m_Edges[twin->second];
        if (!IsStrictlyInside(*m_Vertices[next].point, m_Faces[edge.left].inside)) return false;
        edge.right = face;
        openEdges.erase(twin);
      } else {
        if (!openEdges.try_emplace({from, to}, Size(m_Edges)).second) return false;
        m_Edges.push_back({from, to, face, kNone});
      }
      from = std::exchange(to, next);
    }
  }
  return openEdges.empty();
}

CellStore::Cell CellStore::Import(const CellStore& source, const Cell& cell) {
  m_Faces = source.m_Faces;
  m_NbSurfaceFaces = source.m_NbSurfaceFaces;

  const std::span<const Index> corners = source.CornersOf(cell);
  for (const Index corner : corners) {
    m_Corners.push_back(Size(m_Vertices));
    m_Vertices.push_back(source.m_Vertices[corner]);
  }
  const auto imported = [&](Index vertex) {
    return static_cast<Index>(std::ranges::lower_bound(corners, vertex) - corners.begin());
  };
  for (const Edge& edge : source.EdgesOf(cell)) {
    m_Edges.push_back({imported(edge.from), imported(edge.to), edge.left, edge.right});
  }
  return {.corners{0, cell.corners.size}, .edges{0, cell.edges.size}, .hasSurface = cell.hasSurface};
}

CellStore::Mark CellStore::GetMark() const { return {Size(m_Vertices), Size(m_Faces), Size(m_Corners), Size(m_Edges)}; }

void CellStore::Rewind(const Mark& mark) {
  Truncate(m_Vertices, mark.vertices);
  Truncate(m_Faces, mark.faces);
  Truncate(m_Corners, mark.corners);
  Truncate(m_Edges, mark.edges);
}

Index CellStore::AddCap(ZylQevBSPPlane& plane, Side side) {
  Bound& inside = m_Faces.emplace_back().inside;
  inside.plane = &plane;
  inside.orientation = side == kRear ? kOutward : kInward;
  return Size(m_Faces) - 1;
}

Index CellStore::AddVertex(ZylQevBSPPlane& p, ZylQevBSPPlane& q, ZylQevBSPPlane& r) {
  Vertex& vertex = m_Vertices.emplace_back();
  vertex.planes = {&p, &q, &r};
  if (const std::optional<Location> location = LocateInDoubles(p, q, r)) {
    vertex.position = location->position;
    vertex.reach = ReachOf(location->position, location->error);
  } else {
    PointOf(vertex);
  }
  return Size(m_Vertices) - 1;
}

ZylQevBSPPoint& CellStore::PointOf(Vertex& vertex) {
  if (!vertex.point) {
    // The planes do meet: two hold an edge whose ends the third separates.
    bool meet = true;
    vertex.point = Adopt(ZylQevBSPPointNS::CreatePoint(vertex.planes[0], vertex.planes[1], vertex.planes[2], meet));
    vertex.position = vertex.point->GetApproximatedPoint();
    vertex.reach = vertex.point->GetReach();
  }
  return *vertex.point;
}

inline ZylQevExtendedBool CellStore::Classify(Vertex& vertex, const ZylQevBSPPlane& plane) {
  const double value = plane.Evaluate(vertex.position);
  if (std::abs(value) > plane.GetErrorBound(vertex.reach)) [[likely]] {
    return SideOfNonZero(value);
  }
  if (std::ranges::find(vertex.planes, &plane) != vertex.planes.end()) return kOnPlane;
  return ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, PointOf(vertex));
}

CellStore::Halves CellStore::Split(const Cell& cell, ZylQevBSPPlane& plane) {
  Index nbBehind = 0;
  Index nbInFront = 0;
  for (const Index corner : CornersOf(cell)) {
    Vertex& vertex = m_Vertices[corner];
    const ZylQevExtendedBool side = Classify(vertex, plane);
    vertex.side = side;
    nbBehind += side == kBehind;
    nbInFront += side == kInFront;
  }
  if (nbBehind > 0 && nbInFront > 0) return Cut(cell, plane);

  const Side side = nbBehind > 0 ? kRear : kFront;
  if (cell.corners.size - nbBehind - nbInFront >= kFewestFaceVertices) return Rest(cell, plane, side);
  Halves halves;
  halves.cells[side] = cell;
  halves.cells[side].cap = kNone;
  return halves;
}

CellStore::Halves CellStore::Cut(const Cell& cell, ZylQevBSPPlane& plane) {
  const Index firstNewVertex = Size(m_Vertices);
  Halves halves;
  for (const Side side : kSides) {
    // Each edge gives a half at most itself and one edge of the cap.
    halves.cells[side].edges.first = Extend(m_Edges, 2 * cell.edges.size);
    halves.cells[side].cap = AddCap(plane, side);
  }
  CutEdges(cell, plane, halves.cells);
  for (const Side side : kSides) {
    CloseHalf(side, halves.cells[side]);
    halves.cells[side].corners = AddCorners(cell, firstNewVertex, side);
  }
  return halves;
}

/// Each half gets what lies on its side of the edges that have an end strictly there.
void CellStore::CutEdges(const Cell& cell, ZylQevBSPPlane& plane, BySide<Cell>& ioHalves) {
  const auto keep = [&](Side side, const Edge& edge) {
    Cell& half = ioHalves[side];
    half.hasSurface |= IsSurface(std::min(edge.left, edge.right));
    const Index place = half.edges.first + half.edges.size++;
    m_Edges[place] = edge;
    return place;
  };
  const auto keepExit = [&](Side side, const Edge& edge) {
    m_Exits[side].push_back(keep(side, edge));
    m_Faces[edge.right].entry[side] = edge.to;
  };

  for (const Edge& edge : EdgesOf(cell)) {
    const ZylQevExtendedBool fromSide = m_Vertices[edge.from].side;
    const ZylQevExtendedBool toSide = m_Vertices[edge.to].side;
    if (fromSide == toSide) {
      if (fromSide != kOnPlane) keep(SideOf(fromSide), edge);
      continue;
    }
    Index onPlane = fromSide == kOnPlane ? edge.from : edge.to;
    if (fromSide != kOnPlane && toSide != kOnPlane) {
      onPlane = AddVertex(*m_Faces[edge.left].inside.plane, *m_Faces[edge.right].inside.plane, plane);
    }
    if (fromSide != kOnPlane) keepExit(SideOf(fromSide), {edge.from, onPlane, edge.left, edge.right});
    if (toSide != kOnPlane) keepExit(SideOf(toSide), {edge.to, onPlane, edge.right, edge.left});
  }
}

/// A face whose loop leaves the side and enters it again at another vertex shares the edge between them with the cap.
void CellStore::CloseHalf(Side side, Cell& ioHalf) {
  for (const Index place : m_Exits[side]) {
    const Edge& exit = m_Edges[place];
    const Index entry = m_Faces[exit.left].entry[side];
    if (entry != exit.to) m_Edges[ioHalf.edges.first + ioHalf.edges.size++] = {exit.to, entry, exit.left, ioHalf.cap};
  }
  m_Exits[side].clear();
}

CellStore::Range CellStore::AddCorners(const Cell& whole, Index firstNewVertex, Side side) {
  const ZylQevExtendedBool beyond = side == kRear ? kInFront : kBehind;
  Range corners{Extend(m_Corners, whole.corners.size + Size(m_Vertices) - firstNewVertex)};
  Index* const kept = &m_Corners[corners.first];
  for (const Index corner : CornersOf(whole)) {
    kept[corners.size] = corner;
    corners.size += m_Vertices[corner].side != beyond;
  }
  for (Index corner = firstNewVertex; corner < Size(m_Vertices); ++corner) kept[corners.size++] = corner;
  return corners;
}

/// The cell stays whole on its side, and its face in the plane becomes the cap.
CellStore::Halves CellStore::Rest(const Cell& cell, ZylQevBSPPlane& plane, Side side) {
  Halves halves;
  Cell& whole = halves.cells[side];
  const Index face = FindFaceInPlane(cell);
  whole = cell;
  whole.cap = face;
  if (!IsSurface(face)) return halves;

  halves.coplanar = MakeRef<ZylQevBSPPolyhedron>();
  halves.coplanar->AddAPolygon(MakePolygon(cell, face), m_Faces[face].inside.orientation);
  whole.cap = AddCap(plane, side);
  whole.hasSurface = false;
  for (Edge& edge : std::span(m_Edges.data() + cell.edges.first, cell.edges.size)) {
    if (edge.left == face) edge.left = whole.cap;
    if (edge.right == face) edge.right = whole.cap;
    whole.hasSurface |= IsSurface(edge.left) || IsSurface(edge.right);
  }
  return halves;
}

/// The one face that two edges in the plane have in common.
Index CellStore::FindFaceInPlane(const Cell& cell) const {
  const Edge* first = nullptr;
  for (const Edge& edge : EdgesOf(cell)) {
    if (m_Vertices[edge.from].side != kOnPlane || m_Vertices[edge.to].side != kOnPlane) continue;
    if (first) return first->left == edge.left || first->left == edge.right ? first->left : first->right;
    first = &edge;
  }
  return kNone;
}

Ref<ZylQevBSPPolygon> CellStore::MakePolygon(const Cell& cell, Index face) {
  // Each edge is listed at the vertex where it starts as the loop turns around the plane's normal.
  const Bound& inside = m_Faces[face].inside;
  Index nbEdges = 0;
  Index corner = kNone;
  for (const Edge& edge : EdgesOf(cell)) {
    if (edge.left != face && edge.right != face) continue;
    const bool isForward = (edge.left == face) == (inside.orientation > 0);
    corner = isForward ? edge.from : edge.to;
    m_Vertices[corner].next = isForward ? edge.to : edge.from;
    m_Vertices[corner].neighbour = edge.left == face ? edge.right : edge.left;
    ++nbEdges;
  }

  auto polygon = MakeRef<ZylQevBSPPolygon>(inside.plane, nbEdges);
  if (m_Faces[face].source) polygon->SetAttribute(m_Faces[face].source->GetAttribute());
  while (polygon->GetNbEdges() < nbEdges) {
    const Bound& neighbour = m_Faces[m_Vertices[corner].neighbour].inside;
    corner = m_Vertices[corner].next;
    polygon->AddEdge(neighbour.plane, neighbour.orientation, &PointOf(m_Vertices[corner]));
  }
  return polygon;
}

void CellStore::ListSurface(const Cell& cell, std::vector<Index>& ioFaces) const {
  const auto first = std::ssize(ioFaces);
  for (const Edge& edge : EdgesOf(cell)) {
    for (const Index face : {edge.left, edge.right}) {
      if (IsSurface(face) && std::find(ioFaces.begin() + first, ioFaces.end(), face) == ioFaces.end()) {
        ioFaces.push_back(face);
      }
    }
  }
}

Ref<ZylQevBSPPolyhedron> CellStore::MakeFaces(const Cell& cell, std::span<Index> faces) {
  std::ranges::sort(faces);
  auto polyhedron = MakeRef<ZylQevBSPPolyhedron>();
  for (const Index face : std::span(faces.begin(), std::unique(faces.begin(), faces.end()))) {
    polyhedron->AddAPolygon(MakePolygon(cell, face), m_Faces[face].inside.orientation);
  }
  return polyhedron;
}

void CellStore::ListSurfaceAroundCap(const Cell& cell, Bounds& ioBounds) const {
  for (const Edge& edge : EdgesOf(cell)) {
    if (edge.left == cell.cap && IsSurface(edge.right)) ioBounds.push_back(m_Faces[edge.right].inside);
    if (edge.right == cell.cap && IsSurface(edge.left)) ioBounds.push_back(m_Faces[edge.left].inside);
  }
}

ZylMathBox CellStore::GetCapEnclosure(const Cell& cell) const {
  ZylMathBox box;
  double reach = 0;
  for (const Edge& edge : EdgesOf(cell)) {
    if (edge.left != cell.cap && edge.right != cell.cap) continue;
    const Vertex& vertex = m_Vertices[edge.left == cell.cap ? edge.to : edge.from];
    box.AddInside(vertex.position);
    reach = std::max(reach, vertex.reach);
  }
  box.Inflate(reach * kErrorUnit);
  return box;
}

}  // namespace zyl
