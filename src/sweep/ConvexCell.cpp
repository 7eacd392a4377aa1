#include "sweep/ConvexCell.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/EdgeLoop.h>
#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

namespace zyl {
namespace {

/// The side of a vertex is the sign of a 4 x 4 determinant: 24 products of three components and an offset, each of
/// which passes through 9 roundings of at most 2^-52.
constexpr double kDeterminantError = 0x1p-44;

/// About what a face of a tool costs, most of it cut off again by the faces that follow.
constexpr std::size_t kVerticesPerCut = 8;

constexpr std::size_t Next(std::size_t slot) { return slot == 2 ? 0 : slot + 1; }
constexpr std::size_t Previous(std::size_t slot) { return slot == 0 ? 2 : slot - 1; }

constexpr char OrientationOf(bool isReversed) { return isReversed ? kInward : kOutward; }

}  // namespace

ConvexCell::ConvexCell(const ZylMathOBB& box, std::size_t nbExpectedCuts) {
  m_Walls.reserve(kNbBoxWalls + nbExpectedCuts);
  m_Vertices.reserve(kVerticesPerCut * (nbExpectedCuts + 1));
  for (std::size_t wall = 0; wall < kNbBoxWalls; ++wall) {
    const std::size_t axis = wall / 2;
    const ZylMathVector normal = wall % 2 == 0 ? box.GetAxes()[axis] : -box.GetAxes()[axis];
    m_Box[wall] = MakeHalfSpace(box.GetCenter() + normal * box.GetHalfExtents()[axis], normal, nullptr);
    AddWall(m_Box[wall]);
  }
  AddBoxCorners();
}

/// Inlined into the cut, which makes several vertices for each one that the sweep keeps.
[[gnu::always_inline]] inline ConvexCell::Index ConvexCell::AddVertex(const std::array<Index, 3>& walls,
                                                                      const std::array<Index, 3>& neighbours) {
  const Wall& p = m_Walls[walls[0]];
  const Wall& q = m_Walls[walls[1]];
  const Wall& r = m_Walls[walls[2]];
  const ZylMathVector qr = Cross(q.normal, r.normal);
  const ZylMathVector position =
      -(qr * p.offset + Cross(r.normal, p.normal) * q.offset + Cross(p.normal, q.normal) * r.offset);
  m_Vertices.emplace_back(walls, neighbours, false, position, Dot(p.normal, qr));
  return static_cast<Index>(m_Vertices.size() - 1);
}

/// Bit i of a corner's index tells whether it lies on the lower wall of axis i.
void ConvexCell::AddBoxCorners() {
  constexpr Index kNbCorners = 8;
  for (Index corner = 0; corner < kNbCorners; ++corner) {
    const auto wall = [&](Index axis) { return 2 * axis + (corner >> axis & 1); };
    const auto along = [&](Index axis) { return corner ^ (Index{1} << axis); };
    const bool isMirrored = std::popcount(corner) % 2 == 1;
    const Index second = isMirrored ? 2 : 1;
    const Index third = isMirrored ? 1 : 2;
    AddVertex({wall(0), wall(second), wall(third)}, {along(third), along(0), along(second)});
  }
}

ConvexCell::Index ConvexCell::AddWall(const HalfSpace& halfSpace) {
  const auto& [a, b, c, d] = halfSpace.plane->GetCoords();
  const double sign = OrientationOf(halfSpace.isReversed);
  m_Walls.push_back({halfSpace.plane.get(), halfSpace.isReversed, ZylMathVector{a, b, c} * sign, d * sign});

  m_LargestComponent = std::max({m_LargestComponent, std::abs(a), std::abs(b), std::abs(c)});
  m_LargestOffset = std::max(m_LargestOffset, std::abs(d));
  m_ErrorBound = kDeterminantError * m_LargestComponent * m_LargestComponent * m_LargestComponent * m_LargestOffset;
  return static_cast<Index>(m_Walls.size() - 1);
}

inline ZylQevExtendedBool ConvexCell::SideOf(const Vertex& vertex, const Wall& wall) const {
  const double determinant = Dot(wall.normal, vertex.scaledPosition) + wall.offset * vertex.weight;
  if (determinant < -m_ErrorBound) return kBehind;
  if (determinant > m_ErrorBound) return kInFront;
  return ExactSideOf(vertex, wall);
}

ZylQevExtendedBool ConvexCell::ExactSideOf(const Vertex& vertex, const Wall& wall) const {
  const ZylQevExtendedBool side = ZylQevBSPPredicates::IsPointInFrontOfPlane(*wall.plane, *CreatePoint(vertex));
  return wall.isReversed ? ExchangeBool(side) : side;
}

void ConvexCell::Clip(const HalfSpace& halfSpace) {
  const Index index = AddWall(halfSpace);
  const Wall& wall = m_Walls[index];
  const Index seed = m_IsEmpty ? kNone : FindVertex(kInFront, wall);
  if (seed == kNone) return;

  m_IsEmpty = !CutOffFrom(seed, wall) && FindVertex(kBehind, wall) == kNone;
  if (!m_IsEmpty) Cap(index);
}

/// The newest vertices come first: consecutive cuts tend to be neighbours, so the search is short.
ConvexCell::Index ConvexCell::FindVertex(ZylQevExtendedBool side, const Wall& wall) const {
  for (auto index = static_cast<Index>(m_Vertices.size()); index-- > 0;) {
    if (!m_Vertices[index].isCutOff && SideOf(m_Vertices[index], wall) == side) return index;
  }
  return kNone;
}

/// Cuts off the vertices in front of the wall, which hang together, and lists the edges that leave them. Answers
/// whether it met a vertex that lies strictly behind.
bool ConvexCell::CutOffFrom(Index seed, const Wall& wall) {
  bool hasMetVolume = false;
  m_Crossings.clear();
  m_Vertices[seed].isCutOff = true;
  m_Pending.push_back(seed);
  while (!m_Pending.empty()) {
    const Index current = m_Pending.back();
    m_Pending.pop_back();
    for (std::size_t slot = 0; slot < 3; ++slot) {
      const Index index = m_Vertices[current].neighbours[slot];
      Vertex& neighbour = m_Vertices[index];
      if (neighbour.isCutOff) continue;
      const ZylQevExtendedBool side = SideOf(neighbour, wall);
      if (side == kInFront) {
        neighbour.isCutOff = true;
        m_Pending.push_back(index);
      } else {
        (side == kBehind ? hasMetVolume : m_MayHaveCoincidentVertices) = true;
        m_Crossings.push_back({current, slot});
      }
    }
  }
  return hasMetVolume;
}

/// Puts a vertex on each crossed edge, and links them into the loop of the new face.
void ConvexCell::Cap(Index wall) {
  const auto firstNew = static_cast<Index>(m_Vertices.size());
  for (const auto& [lost, slot] : m_Crossings) {
    const Index left = m_Vertices[lost].walls[slot];
    const Index right = m_Vertices[lost].walls[Next(slot)];
    const Index kept = m_Vertices[lost].neighbours[slot];
    const Index added = AddVertex({left, right, wall}, {kept, kNone, kNone});
    m_Vertices[kept].neighbours[m_Vertices[kept].SlotOf(right)] = added;
    m_Walls[left].newVertex = added;
  }
  for (Index index = firstNew; index < m_Vertices.size(); ++index) {
    const Index following = m_Walls[m_Vertices[index].walls[1]].newVertex;
    m_Vertices[index].neighbours[1] = following;
    m_Vertices[following].neighbours[2] = index;
  }
}

std::vector<ConvexCell::Face> ConvexCell::BuildFaces() const {
  std::vector<Index> kept;
  kept.reserve(m_Vertices.size());
  for (Index index = 0; index < m_Vertices.size(); ++index) {
    if (!m_Vertices[index].isCutOff) kept.push_back(index);
  }
  const std::vector<Ref<ZylQevBSPPoint>> points = CreatePoints(kept);
  // The vertices of each face, which bound the number of its edges: a polygon takes room for them at once.
  std::vector<Index> nbVertices(m_Walls.size());
  for (const Index index : kept) {
    for (const Index wall : m_Vertices[index].walls) ++nbVertices[wall];
  }
  std::vector<Face> faces(m_Walls.size());
  for (const Index index : kept) {
    for (const Index wall : m_Vertices[index].walls) {
      if (const Index nbEdges = std::exchange(nbVertices[wall], 0))
        faces[wall] = BuildFace(wall, index, nbEdges, points);
    }
  }
  std::ranges::rotate(faces, faces.begin() + kNbBoxWalls);
  return faces;
}

Ref<ZylQevBSPPoint> ConvexCell::CreatePoint(const Vertex& vertex) const {
  const auto& [p, q, r] = vertex.walls;
  bool doPlanesMeet = true;  // They do: a cut only puts vertices on edges that it crosses.
  return Adopt(ZylQevBSPPointNS::CreatePoint(m_Walls[p].plane, m_Walls[q].plane, m_Walls[r].plane, doPlanesMeet));
}

/// The point of each vertex that is left, given in the order of creation; vertices that coincide have the same.
std::vector<Ref<ZylQevBSPPoint>> ConvexCell::CreatePoints(std::span<const Index> kept) const {
  std::vector<Ref<ZylQevBSPPoint>> points(m_Vertices.size());
  for (const Index index : kept) {
    if (points[index]) continue;
    points[index] = CreatePoint(m_Vertices[index]);
    if (m_MayHaveCoincidentVertices) ShareWithCoincidentVertices(index, points);
  }
  return points;
}

/// Such vertices hang together by edges without length, whose one end lies on the wall that closes the other.
void ConvexCell::ShareWithCoincidentVertices(Index seed, std::vector<Ref<ZylQevBSPPoint>>& points) const {
  boost::container::small_vector<Index, kInlineEdges> pending{seed};
  while (!pending.empty()) {
    const Vertex& vertex = m_Vertices[pending.back()];
    pending.pop_back();
    for (std::size_t slot = 0; slot < 3; ++slot) {
      const Index neighbour = vertex.neighbours[slot];
      if (points[neighbour] || SideOf(m_Vertices[neighbour], m_Walls[vertex.walls[Previous(slot)]]) != kOnPlane)
        continue;
      points[neighbour] = points[seed];
      pending.push_back(neighbour);
    }
  }
}

/// The loop turns counter-clockwise around the plane's own normal, so the other way round for a reversed wall.
ConvexCell::Face ConvexCell::BuildFace(Index wall, Index firstVertex, std::size_t nbMostEdges,
                                       const std::vector<Ref<ZylQevBSPPoint>>& points) const {
  const bool isReversed = m_Walls[wall].isReversed;
  auto polygon = MakeRef<ZylQevBSPPolygon>(m_Walls[wall].plane, EdgeLoop::GrownCapacity(nbMostEdges));
  Index current = firstVertex;
  do {
    const Vertex& vertex = m_Vertices[current];
    const std::size_t slot = vertex.SlotOf(wall);
    const Index next = vertex.neighbours[isReversed ? slot : Previous(slot)];
    const Wall& edge = m_Walls[vertex.walls[isReversed ? Next(slot) : Previous(slot)]];
    if (points[next] != points[current])
      polygon->AddEdge(edge.plane, OrientationOf(edge.isReversed), points[next].get());
    current = next;
  } while (current != firstVertex);

  constexpr std::size_t kFewestEdges = 3;
  if (polygon->GetNbEdges() < kFewestEdges) return {};
  return {std::move(polygon), OrientationOf(isReversed)};
}

}  // namespace zyl
