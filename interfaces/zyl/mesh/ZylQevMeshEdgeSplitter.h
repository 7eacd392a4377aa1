#pragma once

#include <queue>
#include <utility>
#include <vector>

#include <zyl/platform/mesh/ZylIPolyMesh.h>

/// Refines a mesh in place, longest edge first and at its midpoint, until no edge is longer than a limit in the maximum
/// norm. Every failure throws `std::runtime_error` and leaves the mesh as far as the work had gone.
class ZYL_API ZylQevMeshEdgeSplitter {
 public:
  struct Edge_t {
    int first;
    int second;
    double length;
  };

  /// Takes a reference on the mesh.
  ZylQevMeshEdgeSplitter(ZylIPolyMesh* iMesh, double iMaxNorm);

  /// Needs a mesh and a positive limit.
  void Run();

 private:
  struct EdgeComparator {
    bool operator()(const Edge_t& iA, const Edge_t& iB) const { return iA.length < iB.length; }
  };

  ZylMathPoint GetPosition(int vertex) const;
  double ComputeEdgeMaxNorm(int a, int b) const;
  void QueueIfTooLong(int a, int b);
  void SplitEdge(const Edge_t& edge);
  int AddMidpoint(const Edge_t& edge);
  std::vector<std::pair<int, ZylPolyTriangle>> GetTrianglesOfEdge(const Edge_t& edge) const;

  zyl::Ref<ZylIPolyMesh> m_Mesh;
  double m_MaxNorm;
  zyl::Ref<ZylIPolyNeighborhood> m_Neighborhood;
  std::priority_queue<Edge_t, std::vector<Edge_t>, EdgeComparator> m_Queue;
};
