/*
 * Turns triangles given by the caller's keys into mesh vertices and triangles. `Write` looks each
 * corner up among the keys met so far and asks the locator for a position only when the key is
 * new, so triangles share vertices only if they go through the same writer.
 */
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/platform/mesh/ZylIPolyMesh.h>

namespace zyl {

enum class WriteOutcome { kWritten, kNoPosition, kVertexRefused, kTriangleRefused };

/// Adds triangles to a mesh whose corners the caller knows by keys of its own. A key becomes a vertex at its first use.
template <class Key>
class TriangleWriter {
 public:
  using Locator = std::function<std::optional<ZylMathPoint>(Key)>;

  TriangleWriter(ZylIPolyMesh& mesh, Locator locate) : m_Mesh(mesh), m_Locate(std::move(locate)) {}

  [[nodiscard]] WriteOutcome Write(const std::array<Key, 3>& corners, bool reversed = false) {
    ZylPolyTriangle vertices{};
    for (std::size_t k = 0; k < 3; ++k) {
      if (const auto known = m_Vertices.find(corners[k]); known != m_Vertices.end()) {
        vertices[k] = known->second;
        continue;
      }
      const std::optional<ZylMathPoint> position = m_Locate(corners[k]);
      if (!position) return WriteOutcome::kNoPosition;
      // Vertices added before a refusal stay in the mesh and in the map, and a later call reuses
      // them.
      if (m_Mesh.AddVertex(*position, vertices[k]) < 0) return WriteOutcome::kVertexRefused;
      m_Vertices.emplace(corners[k], vertices[k]);
    }
    // Swapping the ends turns the triangle over: 4 5 6 becomes 6 5 4.
    if (reversed) std::swap(vertices.front(), vertices.back());
    int triangle = 0;
    return m_Mesh.AddTriangle(vertices, triangle) < 0 ? WriteOutcome::kTriangleRefused : WriteOutcome::kWritten;
  }

 private:
  // Held by reference, so the mesh must outlive the writer.
  ZylIPolyMesh& m_Mesh;
  Locator m_Locate;
  boost::unordered_flat_map<Key, int> m_Vertices;
};

}  // namespace zyl
