/*
 * Lists the triangles of a mesh whose bounding boxes, seen along one axis, meet a given 2D box.
 * The caller's predicate can first rule a triangle out by its extent along that axis.
 */
#include <array>
#include <functional>
#include <vector>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"
#include "platform/mesh/TriangleTree.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {

ZylQevErrorTypes GetTrianglesInBox2D(const ZylIPolyMesh* iMesh, const ZylMathBox2D& iBox, int iWhat2DPlane,
                                     std::vector<int>& oTriangles,
                                     const std::function<bool(const std::array<double, 2>&)>& iExclude) try {
  if (IsNull(iMesh, "iMesh")) return kFailure;
  oTriangles.clear();
  const auto triangles = ListTriangles(*iMesh);
  if (!triangles) return FailPlainly(kMeshFailure, "GetTriangleIterator failed !!!");
  if (iWhat2DPlane < 1 || iWhat2DPlane > 3) return Fail(kOutOfRange, "iWhat2DPlane invalid");
  // Planes 1, 2 and 3 are seen along axes 2, 0 and 1.
  const int axis = PreviousCorner(iWhat2DPlane - 1);

  for (const int triangle : *triangles) {
    const auto points = ReadTrianglePoints(*iMesh, triangle);
    if (!points) return Fail(kInvalidArgument, "GetTrianglePoints failed");
    const ZylMathBox box = BoxOf(*points);
    // The predicate gets the lowest and highest coordinate along the viewing axis, and must be
    // callable even when nothing is to be excluded.
    if (iExclude({box.GetLowLimit()[axis], box.GetHighLimit()[axis]})) continue;
    // Boxes are compared, not the triangles themselves, so a slanting triangle can be listed
    // though it passes beside `iBox`.
    if (iBox.IsIntersecting({ViewAlong(axis, box.GetLowLimit()), ViewAlong(axis, box.GetHighLimit())})) {
      oTriangles.push_back(triangle);
    }
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::GetTrianglesInBox2D");
}

}  // namespace ZylQevMeshUtilities
