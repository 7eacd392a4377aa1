// Vertices are removed one by one, and every triangle carries a bound on its distance from the original surface.
//
// meshoptimizer cannot do this job, because its error is a mean over planes and no bound: asked for 0.1, it flattens a
// pimple of 0.3 on a plate, and on smooth surfaces it strays 1.6 times as far as it is allowed to.

#include "platform/mesh/Decimation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/ProjectedStar.h"
#include "platform/mesh/VertexStars.h"

namespace zyl {
namespace {

/// Positions are taken to be accurate to this fraction of the largest coordinate.
constexpr double kRelativeResolution = 1e-12;

/// The fractions of the deviation that are allowed in turn, so that cheap removals come before dear ones.
constexpr std::array kStages{0.125, 0.25, 0.5, 1.0};

double ResolutionOf(const IndexedMesh& mesh) {
  double largest = 0;
  for (const ZylMathPoint& point : mesh.points) largest = std::max(largest, MaxNorm(point.AsVector()));
  return largest * kRelativeResolution;
}

class Decimator {
 public:
  explicit Decimator(IndexedMesh mesh)
      : m_Mesh(std::move(mesh)),
        m_Stars(m_Mesh.points.size(), m_Mesh.triangles),
        m_Errors(m_Mesh.triangles.size()),
        m_Projected(ResolutionOf(m_Mesh)) {}

  /// Removes vertices until none can go within the limit. The neighbours of a removed vertex wait for the next round,
  /// which thins the mesh evenly.
  void RemoveWithin(double limit) {
    std::vector<int> candidates(m_Mesh.points.size());
    std::iota(candidates.begin(), candidates.end(), 0);
    std::vector<bool> waits(candidates.size());
    while (!candidates.empty()) {
      std::vector<int> waiting;
      for (const int vertex : candidates) {
        if (waits[vertex] || !TryRemove(vertex, limit)) continue;
        for (const int neighbor : m_Ring) {
          if (!waits[neighbor]) waiting.push_back(neighbor);
          waits[neighbor] = true;
        }
      }
      for (const int vertex : waiting) waits[vertex] = false;
      candidates = std::move(waiting);
    }
  }

  IndexedMesh Result() const {
    IndexedMesh result;
    std::vector<int> numbers(m_Mesh.points.size());
    for (int vertex = 0; vertex < std::ssize(numbers); ++vertex) {
      numbers[vertex] = static_cast<int>(result.points.size());
      if (!m_Stars.Around(vertex).empty()) result.points.push_back(m_Mesh.points[vertex]);
    }
    for (const ZylPolyTriangle& t : m_Mesh.triangles) {
      if (t != kRemoved) result.triangles.push_back({numbers[t[0]], numbers[t[1]], numbers[t[2]]});
    }
    return result;
  }

 private:
  static constexpr ZylPolyTriangle kRemoved{-1, -1, -1};

  bool TryRemove(int vertex, double limit) {
    if (!FindRing(vertex)) return false;
    m_Offsets.clear();
    m_OldErrors.clear();
    for (const int neighbor : m_Ring) m_Offsets.push_back(m_Mesh.points[neighbor] - m_Mesh.points[vertex]);
    for (const int triangle : m_Fan) m_OldErrors.push_back(m_Errors[triangle]);

    const ProjectedStar::Shape shape = m_Projected.Project(m_Offsets);
    if (shape == ProjectedStar::Shape::kNeedles) {
      m_NewErrors.assign(m_Ring.size(), std::ranges::max(m_OldErrors));
      Collapse(vertex, 0);
      return true;
    }
    if (shape == ProjectedStar::Shape::kFolded || m_Ring.size() < 3) return false;

    m_NewErrors.resize(m_Ring.size());
    for (const std::size_t apex : NearestFirst()) {
      if (!m_Projected.TryFan(apex, m_OldErrors, limit, m_NewErrors) || !KeepsTopology(apex)) continue;
      Collapse(vertex, apex);
      return true;
    }
    return false;
  }

  /// Orders the triangles around the vertex and its neighbours; false unless they make one closed fan.
  bool FindRing(int vertex) {
    const auto neighbor = [&](int triangle, auto step) {
      return m_Mesh.triangles[triangle][step(CornerOf(m_Mesh.triangles[triangle], vertex))];
    };
    m_Fan.assign(m_Stars.Around(vertex).begin(), m_Stars.Around(vertex).end());
    m_Ring.clear();
    if (m_Fan.empty()) return false;
    int expected = neighbor(m_Fan.front(), NextCorner);
    for (auto slot = m_Fan.begin(); slot != m_Fan.end(); ++slot) {
      const auto next = std::find_if(slot, m_Fan.end(), [&](int t) { return neighbor(t, NextCorner) == expected; });
      if (next == m_Fan.end() || std::ranges::find(m_Ring, expected) != m_Ring.end()) return false;
      std::iter_swap(slot, next);
      m_Ring.push_back(std::exchange(expected, neighbor(*slot, PreviousCorner)));
    }
    return expected == m_Ring.front();
  }

  const std::vector<std::size_t>& NearestFirst() {
    m_Order.resize(m_Ring.size());
    std::iota(m_Order.begin(), m_Order.end(), 0);
    std::ranges::sort(m_Order, {}, [&](std::size_t i) { return std::pair(m_Offsets[i].SquareNorm(), i); });
    return m_Order;
  }

  /// Whether the fan from that neighbour would bring no edge and no triangle that the mesh has already.
  bool KeepsTopology(std::size_t apex) const {
    const auto after = [&](std::size_t steps) { return m_Ring[(apex + steps) % m_Ring.size()]; };
    if (m_Ring.size() == 3) return !FindTriangle({after(2), after(1), after(0)});
    for (std::size_t steps = 2; steps + 1 < m_Ring.size(); ++steps) {
      if (!m_Stars.OfBar(after(0), after(steps), m_Mesh.triangles).empty()) return false;
    }
    return true;
  }

  std::optional<int> FindTriangle(const ZylPolyTriangle& vertices) const {
    for (const int triangle : m_Stars.OfBar(vertices[0], vertices[1], m_Mesh.triangles)) {
      if (RunsAlong(m_Mesh.triangles[triangle], vertices[1], vertices[2])) return triangle;
    }
    return std::nullopt;
  }

  /// Moves the vertex onto a neighbour. A needle that then lies back to back with another takes that one away.
  void Collapse(int vertex, std::size_t apex) {
    for (std::size_t side = 0; side < m_Fan.size(); ++side) {
      const int triangle = m_Fan[side];
      ZylPolyTriangle vertices = m_Mesh.triangles[triangle];
      Remove(triangle);
      if (HasVertex(vertices, m_Ring[apex])) continue;
      vertices[CornerOf(vertices, vertex)] = m_Ring[apex];
      if (const std::optional<int> reverse = FindTriangle({vertices[2], vertices[1], vertices[0]})) {
        Remove(*reverse);
      } else {
        m_Mesh.triangles[triangle] = vertices;
        m_Errors[triangle] = m_NewErrors[side];
        m_Stars.Link(triangle, vertices);
      }
    }
  }

  void Remove(int triangle) { m_Stars.Unlink(triangle, std::exchange(m_Mesh.triangles[triangle], kRemoved)); }

  IndexedMesh m_Mesh;
  VertexStars m_Stars;
  std::vector<double> m_Errors;  ///< How far each triangle may be from its part of the original surface.

  // The vertex under trial. Triangle i of the fan has the neighbours i and i + 1 of the ring.
  ProjectedStar m_Projected;
  std::vector<int> m_Fan;
  std::vector<int> m_Ring;
  std::vector<ZylMathVector> m_Offsets;
  std::vector<std::size_t> m_Order;
  std::vector<double> m_OldErrors;
  std::vector<double> m_NewErrors;
};

}  // namespace

ZylPolyResult Decimate(ZylIPolyMesh& mesh, double chordalDeviation) {
  std::optional<IndexedMesh> content = ReadMesh(mesh);
  const auto triangles = ListTriangles(mesh);
  if (!(chordalDeviation >= 0) || !content || !triangles) return kPolyFailed;

  Decimator decimator(std::move(*content));
  decimator.RemoveWithin(0);
  if (chordalDeviation > 0) {
    for (const double fraction : kStages) decimator.RemoveWithin(chordalDeviation * fraction);
  }

  for (const int triangle : *triangles) {
    if (mesh.RemoveTriangle(triangle, /*iWithVertices=*/true) < 0) return kPolyFailed;
  }
  return mesh.Compact() < 0 ? kPolyFailed : AppendMesh(decimator.Result(), mesh);
}

}  // namespace zyl
