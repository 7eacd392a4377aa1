/*
 * Builds new meshes from chosen triangles of another: one for each connected component, or a
 * single one without the triangles that face the wrong way. Both go through CopyTriangles, which
 * gives up with null at the first triangle it cannot read or write. Results stay in a Ref while
 * the work goes on and are detached when handed over, so the caller has a reference to release for
 * each.
 */
#include <cstddef>
#include <map>
#include <ranges>
#include <utility>
#include <vector>

#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "geometry/Boundary.h"
#include "mesh/TriangleWriter.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Topology.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

/// A new mesh of the listed triangles; null after an error line.
Ref<ZylIPolyMesh> CopyTriangles(const ZylIPolyMesh& source, const std::vector<int>& triangles) {
  Ref<ZylIPolyMesh> copy = ZylPolyMeshImpl::New();
  TriangleWriter<int> writer(*copy, [&](int vertex) { return ReadPosition(source, vertex); });
  for (const int triangle : triangles) {
    const auto vertices = ReadTriangle(source, triangle);
    if (!vertices) return Fail(nullptr, "GetTriangle failed");
    const WriteOutcome outcome = writer.Write(*vertices);
    if (outcome == WriteOutcome::kNoPosition) return Fail(nullptr, "GetVertexPosition failed");
    if (outcome == WriteOutcome::kVertexRefused) return Fail(nullptr, "AddVertex failed");
    if (outcome == WriteOutcome::kTriangleRefused) return Fail(nullptr, "AddTriangle failed !!!");
  }
  return copy;
}

bool MakeManifold(ZylIPolyMesh* mesh) {
  // The bars are repaired only if the vertices cannot be split at first. The split must then be
  // tried again, as its success is what makes the answer true.
  return SplitNonManifoldVertices(*mesh) >= 0 ||
         (FixNonManifoldBars(mesh) == kSuccess && SplitNonManifoldVertices(*mesh) >= 0);
}

}  // namespace

ZylQevErrorTypes MakeOneMeshPerDomain(const ZylIPolyMesh* iMesh, std::vector<ZylIPolyMesh*>& oMeshes,
                                      double iMinArea) try {
  if (!iMesh) return kFailure;
  // Both refusals come before the list is cleared, so they leave the caller's meshes in place. The
  // failures returned further down leave the list empty.
  if (iMinArea <= 0) return kMeshFailure;
  oMeshes.clear();
  // The repair works on the caller's own mesh, in spite of the const parameter.
  auto* const input = const_cast<ZylIPolyMesh*>(iMesh);
  if (!MakeManifold(input)) return Fail(kMeshFailure, " ZylQevMeshUtilities::FixNonManifoldBars failed");
  const auto domains = FindComponents(*input);
  if (!domains) return kMeshFailure;

  std::multimap<double, Ref<ZylIPolyMesh>> byArea;
  for (const std::vector<int>& triangles : *domains) {
    // A mesh of one component is returned itself, not copied, so later changes to the result also
    // change the input.
    Ref<ZylIPolyMesh> mesh = domains->size() == 1 ? Share(input) : CopyTriangles(*input, triangles);
    if (!mesh) return kMeshFailure;
    // A component whose area equals the limit is dropped.
    if (const double area = ComputeMeshArea(mesh.get()); area > iMinArea) byArea.emplace(area, std::move(mesh));
  }
  // The map sorts by rising area and keeps equal keys, so areas 2, 5 and 5 come out as 5, 5 and 2.
  for (auto& [area, mesh] : std::views::reverse(byArea)) oMeshes.push_back(mesh.detach());
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::MakeOneMeshPerDomain");
}

ZylIPolyMesh* CopyMeshWithoutStrictlyVerticalAndUndercutTriangles(const ZylIPolyMesh* iMesh, int iSign) try {
  if (!iMesh) return nullptr;
  auto triangles = ListTriangles(*iMesh);
  if (!triangles) return Fail(nullptr, "GetTriangleIterator failed !!!");
  // A triangle that cannot be read stays in the list, so that the copy reports it.
  const std::size_t nbRemoved = std::erase_if(*triangles, [&](int triangle) {
    const auto points = ReadTrianglePoints(*iMesh, triangle);
    // With iSign 1, a sign of 0 is removed as well as -1, which takes out the vertical triangles
    // along with the undercut ones.
    return points && GetTriangleNormalZSign(*points) != iSign;
  });
  Ref<ZylIPolyMesh> copy = CopyTriangles(*iMesh, *triangles);
  if (copy && nbRemoved > 0) {
    PrintInfo("CopyMeshWithoutStrictlyVerticalAndUndercutTriangles : Removed ", nbRemoved, " Triangles");
  }
  // If every triangle was removed, this is an empty mesh; null is kept for failures.
  return copy.detach();
} catch (...) {
  ReportCurrentException("ZylQevMeshUtilities::CopyMeshWithoutStrictlyVerticalAndUndercutTriangles");
  return nullptr;
}

}  // namespace ZylQevMeshUtilities
