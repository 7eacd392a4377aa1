/*
 * Writes chosen triangles of a mesh to a text file in OBJ format. One walk over the triangles
 * builds the vertex lines and the face lines side by side in memory, so that all vertices can be
 * written ahead of the faces. The file is created only after every triangle has been read, so a
 * failed read does not touch the path.
 */
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "diagnostics/TextFile.h"
#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

constexpr std::string_view kObjRule = "######################################\n";

}  // namespace

ZylQevErrorTypes WriteMeshTrianglesInOBJ(const ZylIPolyMesh& iMesh, const std::vector<int>& iTriangles,
                                         const std::string& iPath) try {
  std::ostringstream vertexLines = NewText();
  std::string faceLines;
  boost::unordered_flat_map<int, std::size_t> numbers;
  for (const int triangle : iTriangles) {
    const auto vertices = ReadTriangle(iMesh, triangle);
    if (!vertices) return kMeshFailure;
    faceLines += 'f';
    for (const int vertex : *vertices) {
      // OBJ counts vertices from 1, and a vertex met again keeps its number: triangles 5 8 9 and 8
      // 5 4 become faces 1 2 3 and 2 1 4.
      const auto [number, isNew] = numbers.try_emplace(vertex, numbers.size() + 1);
      faceLines.append("  ").append(std::to_string(number->second));
      if (!isNew) continue;
      const auto position = ReadPosition(iMesh, vertex);
      if (!position) return kMeshFailure;
      vertexLines << "v  " << position->x << "  " << position->y << "  " << position->z << '\n';
    }
    faceLines += '\n';
  }

  std::ofstream file = CreateTextFile(iPath);
  file << kObjRule << "# Extraction of a part of a mesh\n" << kObjRule << '\n';
  file << vertexLines.view() << '\n' << faceLines << '\n';
  // Closing flushes the buffer, so a write that fails only then still shows in the stream's state.
  file.close();
  return file ? kSuccess : kFailure;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::WriteMeshTrianglesInOBJ");
}

}  // namespace ZylQevMeshUtilities
