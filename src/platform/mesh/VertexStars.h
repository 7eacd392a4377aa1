#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "platform/mesh/IndexedMesh.h"

namespace zyl {

/// The triangles around each vertex of a mesh, kept current by whoever edits it.
class VertexStars {
 public:
  static constexpr std::size_t kUsualValence = 6;
  using Star = boost::container::small_vector<int, kUsualValence>;

  VertexStars(std::size_t nbVertices, std::span<const ZylPolyTriangle> triangles) : m_Stars(nbVertices) {
    for (int triangle = 0; triangle < std::ssize(triangles); ++triangle) Link(triangle, triangles[triangle]);
  }

  const Star& Around(int vertex) const { return m_Stars[vertex]; }

  /// The triangles that have both vertices. The smaller star is searched, since the hub of a fan may have thousands.
  Star OfBar(int from, int to, std::span<const ZylPolyTriangle> triangles) const {
    if (m_Stars[to].size() < m_Stars[from].size()) std::swap(from, to);
    Star common;
    for (const int triangle : m_Stars[from]) {
      if (HasVertex(triangles[triangle], to)) common.push_back(triangle);
    }
    return common;
  }

  void AddVertex() { m_Stars.emplace_back(); }

  void Link(int triangle, const ZylPolyTriangle& vertices) {
    for (const int vertex : vertices) m_Stars[vertex].push_back(triangle);
  }

  void Unlink(int triangle, const ZylPolyTriangle& vertices) {
    for (const int vertex : vertices) m_Stars[vertex].erase(std::ranges::find(m_Stars[vertex], triangle));
  }

 private:
  std::vector<Star> m_Stars;
};

}  // namespace zyl
