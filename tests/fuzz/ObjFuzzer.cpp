/*
 * Feeds each input as a file to two readers of the same format, one giving raw arrays and one
 * filling a mesh, and aborts if the mesh reader accepts what the array reader does not. The array
 * reader runs first, and its counts are the measure for the mesh.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include <zyl/diagnostics/ObjFile.h>
#include <zyl/platform/math/Constants.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>
#include <zyl/platform/system/ZylHuxOutput.h>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

/// The path of a file in memory that now holds these bytes.
std::string FileWith(const std::uint8_t* data, std::size_t size) {
  static const int descriptor = memfd_create("input.obj", 0);
  // The descriptor is shared by all inputs, so the file is emptied first; otherwise a shorter
  // input would keep the tail of a longer one.
  Check(ftruncate(descriptor, 0) == 0 && pwrite(descriptor, data, size, 0) == static_cast<ssize_t>(size));
  return "/dev/fd/" + std::to_string(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZylHuxOutput::SetStream(nullptr);
  const std::string path = FileWith(data, size);

  int nbVertices = 0, nbTriangles = 0;
  double* coordinates = nullptr;
  int* indices = nullptr;
  const int result = ObjFile::ReadObjFile(path.c_str(), nbVertices, nbTriangles, coordinates, indices);
  // Owned at once, so the arrays are freed whatever the result.
  const std::unique_ptr<double[]> ownedCoordinates(coordinates);
  const std::unique_ptr<int[]> ownedIndices(indices);
  if (result == ObjFile::kDone) Check(std::all_of(coordinates, coordinates + 3 * nbVertices, ZylMathIsAGoodNumber));

  const auto mesh = ZylPolyMeshImpl::New();
  if (ObjFile::ReadPolyMeshFromObjFile(path.c_str(), mesh.get()) == ObjFile::kDone) {
    Check(result == ObjFile::kDone && mesh->GetNbVertices() == nbVertices && mesh->GetNbTriangles() == nbTriangles);
    Check(std::all_of(indices, indices + 3 * nbTriangles, [&](int index) { return index >= 0 && index < nbVertices; }));
  }
  return 0;
}
