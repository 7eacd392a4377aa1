#pragma once

#include <vector>

namespace ZylQevTypes {

/// Faces as the host's display takes them. An index is an offset into `coordinates`, so three times a vertex number.
struct FaceGPData_t {
  std::vector<float> coordinates;
  std::vector<float> normals;
  /// Set by the caller: whether it wants the polygon lists and count, or the triangle list and count.
  bool polygonMode = false;
  std::vector<int> triangleIndices;
  std::vector<int> polygonIndices;
  std::vector<int> polygonSizes;
  int nbVertices = 0;
  int nbTriangles = 0;
  int nbPolygons = 0;
};

}  // namespace ZylQevTypes
