/*
 * Finds a box around a solid's mesh on the first request and keeps it in the solid for later ones.
 * It chooses between the axis-aligned box and a fitted one by their surface. The pointers handed
 * out refer to the box stored in the solid.
 */
#include <zyl/mesh/ZylQevSolid.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr double kNullSurface = 1e-10;

// Half is enough for comparing boxes: sides 1, 2 and 3 give 11 of a full surface of 22.
double HalfSurface(const ZylMathVector& sides) { return sides.x * sides.y + sides.x * sides.z + sides.y * sides.z; }

std::optional<ZylMathOBB> ComputeBox(const ZylIPolyMesh& mesh) {
  ZylMathBox aligned;
  // Without an aligned box the fitted one is still tried, and is then used without comparison.
  const bool hasAligned = mesh.GetBoundingBox(aligned) >= 0;
  if (hasAligned && ZylQevMeshUtilities::IsMeshAnAlignedBox(mesh)) {
    PrintLine(" ZylQevSolid:: It's an AABB !!");
    return ZylMathOBB(aligned);
  }

  ZylMathOBB fitted;
  const std::optional<IndexedMesh> content = ReadMesh(mesh);
  if (!content || fitted.DefineElements(content->points) < 0) {
    return FailPlainly(std::nullopt, "ZylPolyGetOBB failed !!!");
  }
  const double fittedSurface = HalfSurface(fitted.GetHalfExtents() * 2);
  // A flat box still has a surface; one shrunk to a line or a point has none and is refused.
  if (fittedSurface < kNullSurface) {
    return FailPlainly(std::nullopt, "ZylQevSolid::GetOBB : initial stock of null volume!!!");
  }

  if (hasAligned && fittedSurface > HalfSurface(aligned.GetDiagonal())) {
    PrintLine(" ZylQevSolid:: It's better with an AABB !!");
    return ZylMathOBB(aligned);
  }
  PrintLine(" ZylQevSolid:: It's better with an OBB !!");
  return fitted;
}

}  // namespace

ZylMathOBB* GetOBBFromZylQevSolid(const ZylQevTypes::ZylQevSolid& iSolid) try {
  // A failure stores nothing, so the next call tries again. A stored box is not recomputed here.
  if (!iSolid._OBB && iSolid._SolidMesh) iSolid._OBB = ComputeBox(*iSolid._SolidMesh);
  return iSolid._OBB ? &*iSolid._OBB : nullptr;
} catch (...) {
  ReportCurrentException("GetOBBFromZylQevSolid");
  return nullptr;
}

ZylMathOBB* GetOBBFromZylQevSolid(const ZylQevTypes::ZylQevSolid* iSolid) {
  return iSolid ? GetOBBFromZylQevSolid(*iSolid) : nullptr;
}

unsigned char GetOBBFromZylQevSolid(const ZylQevTypes::ZylQevSolid* iSolid, ZylMathOBB& oBox) {
  // Here a mesh is required even if a box is already stored. Without a box, oBox keeps its value.
  const ZylMathOBB* const box = iSolid && iSolid->_SolidMesh ? GetOBBFromZylQevSolid(*iSolid) : nullptr;
  if (box) oBox = *box;
  return box ? 1 : 0;
}
