/*
 * Writes points and triangles as OBJ text and reads back one fixed layout: the group `g default`,
 * the vertices, a second group, then the faces. The writers hand WriteFile a body to put between
 * opening and closing, and the mesh writer goes through the array writer. Both readers let
 * ReadFile fill a local mesh, then either flatten it into arrays for the caller or append it to an
 * existing mesh. Vertex numbers count from 0 in memory and from 1 in the file.
 */
#include <zyl/diagnostics/ObjFile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <memory>
#include <string>

#include "diagnostics/TextFile.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

/// Opens the file, lets `writeBody` follow the first line, and tells whether all of it reached the disk.
template <class WriteBody>
ObjFile::Result WriteFile(const char* path, WriteBody writeBody) {
  // CreateTextFile takes a std::string, which must not be built from a null pointer.
  if (!path) return ObjFile::kUnusable;
  std::ofstream file = CreateTextFile(path);
  file << "g default\n";
  writeBody(file);
  // Closing flushes the buffer, so a write that fails only now still shows in the test below. A
  // file that could not be opened has been in the failed state since then.
  file.close();
  return file ? ObjFile::kDone : ObjFile::kUnusable;
}

// Real numbers get the stream's default of six significant digits: 0.12345678 is written as
// 0.123457.
template <class Number>
void WriteLine(std::ostream& out, char kind, Number a, Number b, Number c) {
  out << kind << ' ' << a << ' ' << b << ' ' << c << '\n';
}

/// The first character of the next word, or 0 when there is none.
char ReadInitial(std::istream& in) {
  // The width bounds what one word can take in memory; a longer run of characters comes back as
  // several words.
  constexpr int kLongestWord = 255;
  std::string word;
  return in >> std::setw(kLongestWord) >> word ? word.front() : '\0';
}

bool ReadVertex(std::istream& in, ZylMathPoint& point) {
  in >> point.x >> point.y >> point.z;
  // Refuses what a float cannot hold: 1e39 is above the largest float, about 3.4e38.
  return in && std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z)}) <= std::numeric_limits<float>::max();
}

bool ReadTriangle(std::istream& in, ZylPolyTriangle& triangle) {
  for (int& vertex : triangle) {
    // The smallest int is refused because the decrement below would overflow. A face such as `f
    // 1/1 2/2 3/3` fails too, as the second read meets a slash.
    if (!(in >> vertex) || vertex == std::numeric_limits<int>::min()) return false;
    --vertex;
  }
  return true;
}

/// The triangles are as the file has them: they may name vertices that do not exist.
ObjFile::Result ReadFile(const char* path, IndexedMesh& mesh) {
  std::ifstream file;
  file.imbue(std::locale::classic());
  if (path) file.open(path, std::ios::binary);
  if (!file.is_open()) return ObjFile::kUnusable;
  if (ReadInitial(file) != 'g') return ObjFile::kNoFirstGroup;
  if (ReadInitial(file) != 'd') return ObjFile::kNoDefaultGroup;

  char initial = ReadInitial(file);
  for (; initial == 'v'; initial = ReadInitial(file)) {
    if (!ReadVertex(file, mesh.points.emplace_back())) return ObjFile::kBadVertices;
  }
  if (initial != 'g') return ObjFile::kBadVertices;

  // This is the name of the second group, as in `g face_0`, and not a face yet.
  if (ReadInitial(file) != 'f') return ObjFile::kBadFaces;
  // Reading stops at the first word that does not begin with f; whatever follows is ignored.
  while (ReadInitial(file) == 'f') {
    if (!ReadTriangle(file, mesh.triangles.emplace_back())) return ObjFile::kBadFaces;
  }
  // Running into the end of the file is the normal way out and sets only the end and fail bits;
  // bad() singles out a real input error.
  return file.bad() ? ObjFile::kUnusable : ObjFile::kDone;
}

/// The three numbers of each item, one after the other; null without items.
template <class Number, class Triple>
std::unique_ptr<Number[]> Flatten(const std::vector<Triple>& items) {
  if (items.empty()) return nullptr;
  auto numbers = std::make_unique<Number[]>(3 * items.size());
  // With two items, i = 4 takes items[1][1], the second number of the second item.
  for (std::size_t i = 0; i < 3 * items.size(); ++i) numbers[i] = items[i / 3][i % 3];
  return numbers;
}

}  // namespace

int ObjFile::CreateObjFile(const char* iPath, const std::vector<ZylMathPoint*>& iPoints) {
  return WriteFile(iPath, [&](std::ostream& file) {
    for (const ZylMathPoint* point : iPoints) WriteLine(file, 'v', point->x, point->y, point->z);
  });
}

int ObjFile::CreateObjFile(const char* iPath, int iNbVertices, int iNbTriangles, const double* iCoordinates,
                           const int* iIndices) {
  // Null coordinates are fine only without vertices, whereas null indices just give a file without
  // faces.
  if (iNbVertices > 0 && !iCoordinates) return kUnusable;
  return WriteFile(iPath, [&](std::ostream& file) {
    const double* xyz = iCoordinates;
    for (int i = 0; i < iNbVertices; ++i, xyz += 3) WriteLine(file, 'v', xyz[0], xyz[1], xyz[2]);
    // Written even without triangles, because ReadFile insists on a second group whose name begins
    // with f.
    file << "g face_0\n";
    const int* abc = iIndices;
    for (int i = 0; abc && i < iNbTriangles; ++i, abc += 3) WriteLine(file, 'f', abc[0] + 1, abc[1] + 1, abc[2] + 1);
  });
}

int ObjFile::CreateObjFile(const char* iPath, const ZylIPolyMesh* iMesh) {
  if (!iMesh) return kUnusable;
  std::vector<double> coordinates;
  std::vector<int> indices;
  // A negative answer from GetArrays means that no file is touched. Otherwise three numbers make
  // one item: 12 coordinates are 4 vertices.
  const int result = iMesh->GetArrays(coordinates, indices) < 0
                         ? kUnusable
                         : CreateObjFile(iPath, static_cast<int>(coordinates.size() / 3),
                                         static_cast<int>(indices.size() / 3), coordinates.data(), indices.data());
  if (result != kDone) PrintLine("Unable to write OBJ file !!!");
  return result;
}

// On success the caller owns both arrays and frees them with delete[]; on failure they are null
// and the counts 0. The indices are not compared with oNbVertices, so check them before using them
// to reach a vertex.
int ObjFile::ReadObjFile(const char* iPath, int& oNbVertices, int& oNbTriangles, double*& oCoordinates,
                         int*& oIndices) {
  oNbVertices = oNbTriangles = 0;
  oCoordinates = nullptr;
  oIndices = nullptr;
  IndexedMesh mesh;
  // This test relies on kDone being zero, so that every other result returns early.
  if (const Result error = ReadFile(iPath, mesh)) return error;

  // The coordinates stay in their unique_ptr until the second allocation has succeeded; were it to
  // throw, they would be freed and both outputs would still be null.
  auto coordinates = Flatten<double>(mesh.points);
  oIndices = Flatten<int>(mesh.triangles).release();
  oCoordinates = coordinates.release();
  oNbVertices = static_cast<int>(mesh.points.size());
  oNbTriangles = static_cast<int>(mesh.triangles.size());
  return kDone;
}

int ObjFile::ReadPolyMeshFromObjFile(const char* iPath, ZylIPolyMesh* ioMesh) {
  if (!ioMesh) return kUnusable;
  IndexedMesh mesh;
  if (const Result error = ReadFile(iPath, mesh)) return error;

  const auto exists = [&](int vertex) { return vertex >= 0 && vertex < std::ssize(mesh.points); };
  // All triangles are checked before the first change to ioMesh, so a file with a wrong vertex
  // number leaves it as it was.
  for (const ZylPolyTriangle& triangle : mesh.triangles) {
    if (!std::ranges::all_of(triangle, exists)) return kBadFaces;
  }
  return AppendMesh(mesh, *ioMesh) == kPolyFailed ? kUnusable : kDone;
}
