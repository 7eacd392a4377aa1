/*
 * Writes the boundary that the stock's tree shows into a mesh, and computes mass properties from
 * the shown polygons. An export takes one of two routes: closing and collecting in one go, or
 * separate steps that close, collect, perhaps rebuild the tree, and write. Closing and rebuilding
 * work on m_BSPTree itself, so they must come before the collection whose polygons are written.
 * Decimation, if asked for, runs last, on the finished mesh.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>
#include <zyl/tree/check/ZylQevBSPPolyhedronVolumeOpe.h>
#include <zyl/tree/check/ZylQevBSPTreeInfoOpe.h>
#include <zyl/tree/convert/ZylQevBSPRecomputeTreeOpe.h>

#include "geometry/AwakeThreads.h"
#include "geometry/Boundary.h"
#include "mesh/BoundaryWriting.h"
#include "platform/mesh/Decimation.h"
#include "platform/system/Environment.h"
#include "platform/system/MemoryPool.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"
#include "stock/ZylJuvBSPStockImpl.h"
#include "tree/Walk.h"
#include "tree/boundary/ClosedBoundary.h"

using namespace zyl;

namespace {

constexpr std::string_view kCategory = "ExportAsMesh";

// Successive exports are merged by maximum: 500 polygons followed by 300 leave 500. Without a spy
// nothing is counted.
void NoteMaximum(ZylQevPerfo* spy, const char* name, int value) {
  if (spy) spy->UpdateCounterInt(std::string(kCategory), name, value, [](int a, int b) { return std::max(a, b); });
}

/// What lies inside the planes of the tree's box, which each have a leaf in front. Null when the chain breaks off.
ZylQevBSPTreeNode* ContentOfBox(const ZylQevBSPTreeNode& root) {
  const auto isFace = [](const ZylQevBSPTreeNode& node) {
    return node.GetRightChild() && node.GetRightChild()->IsALeaf();
  };
  // Follows left children as long as the right one is a leaf. If the root does not have that form,
  // the loop never starts and the root's left child is the answer.
  ZylQevBSPTreeNode* node = root.GetLeftChild();
  while (isFace(root) && node && isFace(*node)) node = node->GetLeftChild();
  return node;
}

ZylQevErrorTypes RebuildBalanced(ZylQevBSPTree& tree, ZylQevBSPTreeNode& start) {
  // A subtree that shows nothing has nothing to be rebuilt from.
  if (!FindNode(&start, [](const ZylQevBSPTreeNode& node) { return node.GetVisuPolyhedron(); })) return kSuccess;
  return ZylQevBSPRecomputeTreeOpe(&tree, &start, ZylQevBSPRecomputeTreeOpe::BalancedTree).Run();
}

ZylQevErrorTypes PrintShapeOf(const ZylQevBSPTree& tree) {
  ZylQevBSPTreeInfoOpe info(&tree);
  if (const auto error = info.Run()) return error;
  PrintInfo("Recomputation Tree NbNodes : ", info.GetNbNodes());
  PrintInfo("Recomputation Tree NbLeaves : ", info.GetNbLeaves());
  PrintInfo("Recomputation Tree Depth : ", info.GetDepth());
  PrintInfo("Recomputation Tree MaxWidth : ", info.GetMaxWidth());
  return kSuccess;
}

ZylQevErrorTypes DecimateExport(const ZylQevMeshExporterSettings& settings) {
  ZylIPolyMesh& mesh = *settings.mesh;
  constexpr std::string_view kWho = "ZylJuvBSPStockImpl::ExportAsMesh";
  PrintLine(kWho, " : output mesh decimation is NEEDED ");
  PrintLine("Nb Triangles before : ", mesh.GetNbTriangles());
  const Stopwatch stopwatch;
  // An answer below kPolyDone counts as a failure, and the attributes then keep their entries.
  if (Decimate(mesh, settings.chordalDeviation) < kPolyDone) return kCheckFailed;
  // The triangles that it described are gone, and their numbers are those of others.
  if (settings.attributes) settings.attributes->clear();
  PrintLine("Nb Triangles after : ", mesh.GetNbTriangles());
  PrintLine(kWho, " : decimation time = ", stopwatch.Seconds());
  return kSuccess;
}

}  // namespace

ZylQevErrorTypes ZylJuvBSPStockImpl::ExportAsMesh(const ZylQevMeshExporterSettings& iSettings) try {
  if (IsNull(m_BSPTree, "m_BSPTree") || IsNull(iSettings.mesh, "iMesh")) return kFailure;
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "Global");
  // The moves leave room cached in the pool for records of their own sizes, and the export's phases ask for others.
  const CachedRoomFirst cachedRoomFirst;
  const bool recomputesTree = IsEnvSet("QEV_RECOMPUTE_BSP");
  const bool recomputesSubTree = IsEnvSet("QEV_RECOMPUTE_BSPSUBTREE");

  // Either switch sends the export down the collected route, even when closing is asked for, since
  // WriteClosedBoundary has no step that rebuilds the tree.
  const bool rebuilds = recomputesTree || recomputesSubTree;
  // A small boundary's parallel loops are short, and this thread runs alone between them long enough for the others
  // to fall asleep, which costs the next loop more to wake them than its work. They are kept awake until the mesh is
  // written; the decimation runs on this thread alone.
  std::optional<ThreadsKeptAwake> awake(std::in_place);
  // An error returns from here with the threads still kept awake; the destructor of awake then
  // lets them go.
  if (const auto error = iSettings.closing && !rebuilds
                             ? WriteClosedBoundary(iSettings)
                             : WriteCollectedBoundary(iSettings, recomputesTree, recomputesSubTree))
    return error;
  awake.reset();
  if (const auto error = iSettings.decimation ? DecimateExport(iSettings) : kSuccess) return error;
  // Taken after the decimation, so it is the size of the mesh that the host receives.
  NoteMaximum(m_Spy, "MaxNbTriangles", iSettings.mesh->GetNbTriangles());
  if (m_Spy) m_Spy->UpdateMaxMemUsed("ExportAsMesh");
  PrintLine("... Convert Polyhedrons To Mesh END ...");
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylJuvBSPStockImpl::ExportAsMesh");
}

// Takes the polygons that the closure has already numbered, reduces them to net polygons and
// writes those. What the writing needs is declared outside the inner block and moved out of it, so
// that the shown boundary is gone before the mesh is written.
ZylQevErrorTypes ZylJuvBSPStockImpl::WriteClosedBoundary(const ZylQevMeshExporterSettings& iSettings) {
  NetBoundary boundary;
  std::optional<ObjectNumbers<ZylQevBSPPoint>> vertices;
  // A small boundary's regions are found on its net polygons, from their planes alone, while the closure searches.
  std::optional<FaceRegions> regions;
  // Handed to the closure, which need not call it. It fills boundary first, since the regions are
  // built from its polygons; a set regions is later the sign that both are there.
  const auto findRegions = [&](const ShownBoundary& shown) {
    boundary = NetBoundaryOf(shown);
    regions.emplace(boundary.polygons, boundary.isReversed);
  };
  {
    std::optional<ShownBoundary> closed;
    {
      const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "ClosingOpe");
      if (const auto error = CloseShownBoundary(*m_BSPTree, m_Spy, &closed, findRegions)) return error;
    }
    // The closure collected and numbered the polygons that the tree shows, and changed only their loops: taking them
    // over is the collection.
    std::optional<ShownBoundary> shown;
    {
      const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "CollectVisuPolygon");
      shown.swap(closed);
    }
    const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "MergeToOnePolyhedron");
    // Only when findRegions has not run; otherwise boundary is already filled, and the regions
    // were built from it.
    if (!regions) boundary = NetBoundaryOf(*shown);
    vertices = std::move(shown->netVertices);
  }
  PrintLine("Nb Polygons After Cleaning = ", boundary.nbOccurrences);
  PrintLine("Start Convert Polyhedrons To Mesh  ...");
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "WriteInMesh");
  NoteMaximum(m_Spy, "MaxNbPolygons", static_cast<int>(boundary.nbOccurrences));
  const auto error =
      WriteMeshOf(boundary, std::move(vertices), std::move(regions), iSettings.mesh, iSettings.attributes);
  return error ? Fail(error, InFunction("ZylJuvBSPStockImpl::ExportAsMesh", "The mesh cannot be written")) : kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::WriteCollectedBoundary(const ZylQevMeshExporterSettings& iSettings,
                                                            bool iRebuildsTree, bool iRebuildsSubTree) {
  Ref<ZylQevBSPPolyhedron> boundary;
  // Before a rebuild of the whole tree the closing is left out, because Recompute closes after it
  // has rebuilt. With the subtree switch alone, the boundary is closed here and once more there.
  if (const auto error = iSettings.closing && !iRebuildsTree ? CloseBoundary() : kSuccess) return error;
  if (const auto error = CollectBoundary(boundary)) return error;
  PrintLine("Nb Polygons After Cleaning = ", boundary->GetNbPolygons());
  if (iRebuildsTree || iRebuildsSubTree) {
    // If both switches are set, the subtree form runs, since only iRebuildsSubTree is passed on.
    // The boundary collected above is replaced by that of the rebuilt tree.
    if (const auto error = Recompute(iRebuildsSubTree, iSettings.closing, boundary)) return error;
  }

  PrintLine("Start Convert Polyhedrons To Mesh  ...");
  // The boundary is let go while it is written, once its polygons are found.
  return WriteBoundary(std::move(boundary), iSettings);
}

// Works on the tree and hands back nothing but an error, so CollectBoundary has to run afterwards
// to pick up the result.
ZylQevErrorTypes ZylJuvBSPStockImpl::CloseBoundary() {
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "ClosingOpe");
  ZylQevBSPTreeVisuClosureOperator closure(m_BSPTree.get());
  closure.SetObjectFactory(m_Factory.get());
  closure.SetSpy(m_Spy);
  return closure.Run();
}

// The tree gives its polygons as a set of polyhedra, which are merged into one. On an error
// oBoundary keeps what it held.
ZylQevErrorTypes ZylJuvBSPStockImpl::CollectBoundary(Ref<ZylQevBSPPolyhedron>& oBoundary) const {
  ZylQevBSPTree::Polyhedra shown;
  {
    const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "CollectVisuPolygon");
    if (const auto error = m_BSPTree->CollectVisuPolygon(shown)) return error;
  }
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "MergeToOnePolyhedron");
  oBoundary = MakeRef<ZylQevBSPPolyhedron>(shown);
  return kSuccess;
}

// Rebuilds the tree, or only what lies inside the planes of its box, then closes and collects
// anew, because the polygons collected earlier are those of the tree as it was.
ZylQevErrorTypes ZylJuvBSPStockImpl::Recompute(bool iSubTreeOnly, bool iClosing, Ref<ZylQevBSPPolyhedron>& ioBoundary) {
  const Stopwatch stopwatch;
  ZylQevBSPTreeNode* start = m_BSPTree->GetRootNode();
  if (IsNull(start, "rootNode")) return kFailure;
  PrintInfo(iSubTreeOnly ? " Start Recomputation of SUB Tree" : " Start Recomputation of ROOT Tree");
  if (iSubTreeOnly) start = ContentOfBox(*start);
  // ContentOfBox may answer null, and the rebuild needs a node to start from.
  if (IsNull(start, "leftNode")) return kFailure;

  if (const auto error = RebuildBalanced(*m_BSPTree, *start)) return error;
  // Let go before the new collection, so that this reference does not hold the old polygons beside
  // the new ones. An error in closing or collecting leaves ioBoundary null.
  ioBoundary = nullptr;
  if (const auto error = iClosing ? CloseBoundary() : kSuccess) return error;
  if (const auto error = CollectBoundary(ioBoundary)) return error;
  PrintInfo(" Tree Recomputation took ", stopwatch.Seconds(), " seconds ");
  return PrintShapeOf(*m_BSPTree);
}

ZylQevErrorTypes ZylJuvBSPStockImpl::WriteBoundary(Ref<ZylQevBSPPolyhedron> iBoundary,
                                                   const ZylQevMeshExporterSettings& iSettings) const {
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "WriteInMesh");
  // Counted before the next call, which moves iBoundary away.
  NoteMaximum(m_Spy, "MaxNbPolygons", static_cast<int>(iBoundary->GetNbPolygons()));
  const auto error = WriteMeshOf(std::move(iBoundary), iSettings.mesh, iSettings.attributes);
  return error ? Fail(error, InFunction("ZylJuvBSPStockImpl::ExportAsMesh", "The mesh cannot be written")) : kSuccess;
}

// Measures the shown polygons as they stand, without closing them first. oProps is written only on
// success.
ZylQevErrorTypes ZylJuvBSPStockImpl::ComputeMassProperties(ZylJuvMassProperties& oProps) try {
  constexpr std::string_view kMassCategory = "ComputeMassProperties";
  if (IsNull(m_BSPTree, "m_BSPTree")) return kFailure;
  const ZylQevPerfoScopedTimer fullTimer(m_Spy, kMassCategory, "Full");
  Ref<ZylQevBSPPolyhedron> boundary;
  {
    const ZylQevPerfoScopedTimer timer(m_Spy, kMassCategory, "CollectVisuPolygon");
    ZylQevBSPTree::Polyhedra shown;
    // A zero answer means success. A failed collection leaves boundary null, and the test below
    // turns that into kFailure.
    if (!m_BSPTree->CollectVisuPolygon(shown)) boundary = MakeRef<ZylQevBSPPolyhedron>(shown);
  }
  if (IsNull(boundary, "FullPolyhedron")) return kFailure;
  const ZylQevPerfoScopedTimer timer(m_Spy, kMassCategory, "ZylQevBSPPolyhedronVolumeOpe");
  oProps = ZylQevBSPPolyhedronVolumeOpe(*boundary).ComputeGeometricProperties();
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylJuvBSPStockImpl::ComputeMassProperties");
}
