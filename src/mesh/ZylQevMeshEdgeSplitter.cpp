/*
 * Refines a triangle mesh in place until no edge is longer than the limit, measured in the maximum
 * norm. It queues the edges that are too long, then takes them from the queue one by one, puts a
 * vertex at the middle and replaces the triangles on that edge by halves. Edges that a split
 * creates go back into the queue if they are still too long, so the loop ends when the queue runs
 * dry.
 */
#include <zyl/mesh/ZylQevMeshEdgeSplitter.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include <boost/unordered/unordered_flat_set.hpp>

#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

ZylQevMeshEdgeSplitter::ZylQevMeshEdgeSplitter(ZylIPolyMesh* iMesh, double iMaxNorm)
    : m_Mesh(iMesh), m_MaxNorm(iMaxNorm), m_Neighborhood(iMesh ? NeighborhoodOf(*iMesh) : nullptr) {
  // A null mesh passes here and is refused by Run; only a mesh without a neighbourhood fails at
  // once.
  if (m_Mesh && !m_Neighborhood) throw std::runtime_error("can not retrieve ertexFacetNeighborhood ope !!!");
}

void ZylQevMeshEdgeSplitter::Run() {
  // Written as a negated comparison so that a NaN limit is refused too. With a limit of 0, every
  // edge that has a length would count as too long.
  if (!m_Mesh || !(m_MaxNorm > 0)) throw std::runtime_error("bad data");
  const auto triangles = ListTriangles(*m_Mesh);
  if (!triangles) throw std::runtime_error("can not create triangle iterator");

  // Drops edges that an earlier run left behind when it threw.
  m_Queue = {};
  boost::unordered_flat_set<std::uint64_t> seen;
  for (const int triangle : *triangles) {
    const auto vertices = ReadTriangle(*m_Mesh, triangle);
    if (!vertices) throw std::runtime_error("can not retrieve vertex indices !!!");
    for (int k = 0; k < 3; ++k) {
      const int from = (*vertices)[k];
      const int to = (*vertices)[NextCorner(k)];
      if (seen.insert(BarKey(from, to)).second) QueueIfTooLong(from, to);
    }
  }
  while (!m_Queue.empty()) {
    const Edge_t longest = m_Queue.top();
    m_Queue.pop();
    SplitEdge(longest);
  }
}

ZylMathPoint ZylQevMeshEdgeSplitter::GetPosition(int vertex) const {
  const auto position = ReadPosition(*m_Mesh, vertex);
  if (!position) throw std::runtime_error("unable to retrieve vertex coordinates !!");
  return *position;
}

double ZylQevMeshEdgeSplitter::ComputeEdgeMaxNorm(int a, int b) const {
  return MaxNorm(GetPosition(a) - GetPosition(b));
}

void ZylQevMeshEdgeSplitter::QueueIfTooLong(int a, int b) {
  const double length = ComputeEdgeMaxNorm(a, b);
  // The smaller vertex goes first, so both directions of an edge give the same entry. An edge of
  // exactly the limit stays whole.
  if (length > m_MaxNorm) m_Queue.push({std::min(a, b), std::max(a, b), length});
}

void ZylQevMeshEdgeSplitter::SplitEdge(const Edge_t& edge) {
  // Two triangles over the same vertices queue their new edge twice.
  const auto triangles = GetTrianglesOfEdge(edge);
  // Leaving before the midpoint is added keeps an unused vertex out of the mesh.
  if (triangles.empty()) return;

  // All triangles on the edge share this one vertex, so the surface stays joined along the split.
  const int middle = AddMidpoint(edge);
  for (const auto& [triangle, vertices] : triangles) {
    if (m_Mesh->RemoveTriangle(triangle, /*iWithVertices=*/false) < 0) {
      PrintLine("ZylQevMeshEdgeSplitter::SplitEdge : unable to remove triangle !!!!");
    }
    // For edge 2-9 with middle 12, triangle (5, 2, 9) becomes (5, 2, 12) and (5, 12, 9). Triangle
    // (5, 9, 2) passes the edge the other way, so its halves are reversed to keep its facing.
    const int opposite = OppositeVertex(vertices, edge.first, edge.second);
    for (ZylPolyTriangle half : {ZylPolyTriangle{opposite, edge.first, middle}, {opposite, middle, edge.second}}) {
      if (!RunsAlong(vertices, edge.first, edge.second)) std::ranges::reverse(half);
      int added = 0;
      if (m_Mesh->AddTriangle(half, added) < 0) throw std::runtime_error("error in AddTriangle !!!");
    }
    QueueIfTooLong(opposite, middle);
  }
  // The two parts of the old edge belong to all its triangles, so they are queued once, after the
  // loop.
  QueueIfTooLong(edge.first, middle);
  QueueIfTooLong(middle, edge.second);
}

int ZylQevMeshEdgeSplitter::AddMidpoint(const Edge_t& edge) {
  const ZylMathPoint from = GetPosition(edge.first);
  const ZylMathPoint to = GetPosition(edge.second);
  const ZylMathPoint middle = Midpoint(from, to);
  // An edge between neighbouring doubles would be split for ever.
  const bool shortens = std::max(MaxNorm(middle - from), MaxNorm(to - middle)) < edge.length;
  int vertex = 0;
  // The test for shortening comes first, so a useless midpoint is never added to the mesh.
  if (!shortens || m_Mesh->AddVertex(middle, vertex) < 0) throw std::runtime_error("error in Add Vertex !!!");
  return vertex;
}

// Takes the triangles around one end and keeps those that also hold the other. The vertices are
// returned along with the triangle, because SplitEdge still needs them after removing it.
std::vector<std::pair<int, ZylPolyTriangle>> ZylQevMeshEdgeSplitter::GetTrianglesOfEdge(const Edge_t& edge) const {
  ZylRawCollint around;
  if (m_Neighborhood->GetTriangleNeighborsOfVertex(edge.second, around) < 0) {
    throw std::runtime_error("error in GetVertexNeighborsOfVertex");
  }
  std::vector<std::pair<int, ZylPolyTriangle>> triangles;
  for (const int triangle : around) {
    const auto vertices = ReadTriangle(*m_Mesh, triangle);
    if (!vertices) throw std::runtime_error("can not retrieve triangle vertices !!!");
    if (HasVertex(*vertices, edge.first)) triangles.emplace_back(triangle, *vertices);
  }
  return triangles;
}
