/*
 * Holds a tool made of closed meshes, each a part with an attribute and a user tag. AddToolPart
 * checks a mesh before storing it, and the other methods read the stored list to answer with
 * boxes, tags and a bounding sausage around the z axis. Callers number the parts from 1 in the
 * order they were added, while m_Parts is indexed from 0.
 */
#include <zyl/tool/ZylQevPolyhedralToolImpl.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/Intersection.h"
#include "platform/system/Messages.h"
#include "tool/Sausage.h"

using namespace zyl;

namespace {

constexpr std::string_view kAddToolPart = "ZylQevPolyhedralToolImpl::AddToolPart : ";

}  // namespace

ZylQevPolyhedralTool* ZylCreateQevPolyhedralTool() { return new (std::nothrow) ZylQevPolyhedralToolImpl; }

// The extent along z of all parts together, or 0 when no part has given a box.
double ZylQevPolyhedralToolImpl::GetHeigh() const {
  const ZylMathBox box = GetBoundingBox();
  return box.IsEmpty() ? 0 : box.GetDiagonal().z;
}

ZylMathBox ZylQevPolyhedralToolImpl::GetBoundingBox() const {
  ZylMathBox box;
  for (const ToolPartMesh& part : m_Parts) {
    // A part whose mesh answers with a negative code is left out of the box instead of failing the
    // whole call.
    if (ZylMathBox partBox; part._Mesh->GetBoundingBox(partBox) >= 0) box.AddInside(partBox);
  }
  return box;
}

int ZylQevPolyhedralToolImpl::GetAssociatedTagFromToolPartID(unsigned iPartID, unsigned& oTag) const {
  if (!HasPart(iPartID)) {
    return FailPlainly(-1, "ZylQevPolyhedralToolImpl::GetAssociatedTagFromToolPartID : invalid index!!!");
  }
  // IDs start at 1, so ID 1 reads m_Parts[0]. An invalid ID returns -1 and leaves oTag untouched.
  oTag = m_Parts[iPartID - 1]._UserID;
  return 0;
}

void ZylQevPolyhedralToolImpl::Dump(std::ostream* ioStream) const {
  if (!ioStream) return;
  const auto [red, green, blue, alpha] = GetInkColor();
  *ioStream << "----ZylQevPolyhedralToolImpl Dump -----\nNb Tool part : " << m_Parts.size()
            << "\nTool Color RGBA : " << red << ',' << green << ',' << blue << ',' << alpha << '\n';
  // Printed positions start at 0: the part shown as number 0 is the one GetToolPart returns for 1.
  std::size_t position = 0;
  for (const ToolPartMesh& part : m_Parts) {
    *ioStream << "Tool Part num " << position++ << " is "
              << (part._Attribute == ToolPartMesh::kCutting ? "Cutting" : "Clashing")
              << " and has User Id = " << part._UserID << '\n';
  }
}

// Returns the new number of parts on success, which is also the ID of the part just added. The
// null test comes first because the later checks use the mesh. Each refusal returns before
// push_back, so the list stays as it was.
int ZylQevPolyhedralToolImpl::AddToolPart(const ToolPartMesh& iToolPart) try {
  if (!iToolPart._Mesh) return FailPlainly(kNoClosedMesh, kAddToolPart, "no iToolPart._Mesh !!!");
  if (!ZylQevMeshUtilities::CheckIsMeshClosed(iToolPart._Mesh.get(), nullptr)) {
    return FailPlainly(kNoClosedMesh, kAddToolPart, "iToolPart._Mesh is not closed!!!");
  }
  const std::optional<IndexedMesh> solid = ReadMesh(*iToolPart._Mesh);
  if (!solid) return FailPlainly(kCheckImpossible, kAddToolPart, "error in SelfIntersectionChecker.Run !!!");
  if (HasSelfIntersection(*solid)) {
    return FailPlainly(kSelfIntersecting, kAddToolPart, "Tool part has self intersection !!!");
  }

  for (const ToolPartMesh& part : m_Parts) {
    const std::optional<IndexedMesh> other = ReadMesh(*part._Mesh);
    if (!other) return FailPlainly(kNoClosedMesh, kAddToolPart, "no Clone!!!");
    // An overlap with a stored part is only reported; the new part is still added.
    if (SolidsOverlap(*solid, *other)) PrintLine(kAddToolPart, "some meshes have intersection with non null volume");
  }
  m_Parts.push_back(iToolPart);
  return GetNbToolPart();
} catch (...) {
  return AnswerCurrentException(kCheckImpossible, "ZylQevPolyhedralToolImpl::AddToolPart");
}

// An invalid index gives a part marked kNoSuchPart with a null mesh, so callers should test one of
// the two before using the mesh.
ZylQevPolyhedralTool::ToolPartMesh ZylQevPolyhedralToolImpl::GetToolPart(unsigned iIndex) const {
  if (HasPart(iIndex)) return m_Parts[iIndex - 1];
  PrintLine("ZylQevPolyhedralToolImpl::GetToolPart : invalid index!!!");
  return {ToolPartMesh::kNoSuchPart, 0, nullptr};
}

// Each part gets its own sausage, and the results are merged by extremes: radius 3 from 1 to 10
// and radius 5 from 4 to 8 give radius 5 from 1 to 10. The outputs are written only on success.
ZylQevErrorTypes ZylQevPolyhedralToolImpl::ComputeBoundingSausage(double& oLow, double& oHigh, double& oRadius) const
    try {
  Sausage whole;
  for (const ToolPartMesh& part : m_Parts) {
    const std::optional<IndexedMesh> solid = ReadMesh(*part._Mesh);
    if (!solid) {
      return FailPlainly(kFailure, "ZylQevPolyhedralToolImpl::ComputeBoundingSausage : no current toolmesh!!!");
    }
    Sausage own;
    // Two passes over the points, so that own.radius is already the part's greatest distance when
    // Hold is first called.
    for (const ZylMathPoint& point : solid->points) own.radius = std::max(own.radius, DistanceToAxis(point));
    for (const ZylMathPoint& point : solid->points) own.Hold(DistanceToAxis(point), point.z);
    whole = {std::max(whole.radius, own.radius), std::min(whole.low, own.low), std::max(whole.high, own.high)};
  }
  oLow = whole.low;
  oHigh = whole.high;
  oRadius = whole.radius;
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevPolyhedralToolImpl::ComputeBoundingSausage");
}

// The answer is the same for any tool; the parts are not read.
ZylQevErrorTypes ZylQevPolyhedralToolImpl::GetMinRadiusAndMaxConvexAngle(double& oRadius, double& oAngle) const {
  oRadius = Sausage::kFar;
  oAngle = 0;
  return kSuccess;
}
