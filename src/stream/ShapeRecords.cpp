/*
 * Stores oriented boxes and triangle meshes as flat runs of fields, and reads them back. A reader
 * must take the fields in the same order, and with the same types, as its writer puts them. Both
 * readers fill local objects first and assign the caller's output as the last step, so a refused
 * record leaves that output as it was. Exceptions do not leave the public functions, which turn
 * them into an error code.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <ranges>
#include <vector>

#include <zyl/stream/ZylQevStreamUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "stream/Fields.h"

using namespace zyl;

namespace {

constexpr unsigned char kMeshVersion = 0;
constexpr int kMeshStreamerFailed = 3;

bool IsFinite(const ZylMathOBB& box) {
  return std::ranges::all_of(box.GetAxes(), &ZylMathVector::IsFinite) && box.GetHalfExtents().IsFinite() &&
         box.GetCenter().IsFinite();
}

/// Reads a count and makes room for that many items, unless the stream is too short for them.
template <class Item>
bool ReadSize(ZylMathStream& stream, const char* label, std::vector<Item>& items) {
  int count = 0;
  stream.ReadLong(count, label);
  // A count that the stream cannot back ends here, before it can size an allocation.
  if (!stream.Holds(count, sizeof(Item))) return false;
  items.resize(static_cast<std::size_t>(count));
  return true;
}

}  // namespace

int ZylQevStreamUtilities::WriteOBB(const ZylMathOBB& iBox, ZylMathStream& ioStream) try {
  // A box with an infinite or NaN component is refused before the first field, so the stream gets
  // no partial record.
  if (!IsFinite(iBox)) return kNotSupported;
  const auto& [u, v, w] = iBox.GetAxes();
  ioStream.WriteVector(u, "OBB_U");
  ioStream.WriteVector(v, "OBB_V");
  ioStream.WriteVector(w, "OBB_W");
  ioStream.WriteVector(iBox.GetHalfExtents(), "OBB_Diag");
  ioStream.WritePoint(iBox.GetCenter(), "OBB_Center");
  return ioStream.GetImpl() ? kSuccess : kFailure;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::WriteOBB");
}

int ZylQevStreamUtilities::ReadOBB(ZylMathOBB& oBox, ZylMathStream& ioStream) try {
  ZylMathOBB::Axes axes;
  ZylMathVector halfExtents;
  ZylMathPoint center;
  for (ZylMathVector& axis : axes) ioStream.ReadVector(axis);
  ioStream.ReadVector(halfExtents);
  ioStream.ReadPoint(center);
  const ZylMathOBB box(axes, halfExtents, center);
  // All five fields are consumed by now: a refused box leaves the stream behind its record, not in
  // front of it.
  if (!IsFinite(box)) return kNotSupported;
  oBox = box;
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::ReadOBB");
}

int ZylQevStreamUtilities::StreamMesh(const ZylIPolyMesh* iMesh, ZylMathStream& ioStream) try {
  // A null mesh and one that `ReadMesh` cannot read both end as `kFailure`; a stream without an
  // implementation has a code of its own.
  const std::optional<IndexedMesh> mesh = iMesh ? ReadMesh(*iMesh) : std::nullopt;
  if (!mesh) return kFailure;
  if (!ioStream.GetImpl()) return kMeshStreamerFailed;

  ioStream.WriteUChar(kMeshVersion, "Version");
  ioStream.WriteLong(static_cast<int>(mesh->points.size()), "NbVertices");
  for (const ZylMathPoint& point : mesh->points) ioStream.WritePoint(point, "Vertex");
  ioStream.WriteLong(static_cast<int>(mesh->triangles.size()), "NbTriangles");
  // The count above is in triangles, but this loop writes single vertex indices: two triangles
  // give the count 2 and then six indices.
  for (const int vertex : mesh->triangles | std::views::join) ioStream.WriteLong(vertex, "Triangle");
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::StreamMesh");
}

int ZylQevStreamUtilities::UnStreamMesh(ZylMathStream& ioStream, ZylIPolyMesh*& oMesh) try {
  ReadByte(ioStream, "Version");
  IndexedMesh content;
  if (!ReadSize(ioStream, "NbVertices", content.points)) return kFailure;
  for (ZylMathPoint& point : content.points) ioStream.ReadPoint(point, "Vertex");
  if (!ReadSize(ioStream, "NbTriangles", content.triangles)) return kFailure;
  for (int& vertex : content.triangles | std::views::join) ioStream.ReadLong(vertex, "Triangle");

  Ref<ZylIPolyMesh> mesh = NewMesh(content);
  if (!mesh) return kFailure;
  // `detach` gives up the reference without releasing it, so the caller now owns the mesh and has
  // to release it.
  oMesh = mesh.detach();
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::UnStreamMesh");
}
