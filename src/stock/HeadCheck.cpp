/*
 * Sweeps the machine's head along a part and intersects the swept volume with the stock to find
 * collisions. BeginPart must come first: it sets up the sweeper and one box around the head's
 * whole path. Run then uses this box to find the spatial cells in reach, sweeps a single move and
 * passes what it hits to the listeners. The cells are kept from move to move, and forgotten when
 * the next part begins.
 */
#include "stock/HeadCheck.h"

#include <string>
#include <tuple>
#include <utility>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/boolean/ZylXafBSPSweepSpatialDispatcher.h>
#include <zyl/geometry/ZylQevMathUtilities.h>
#include <zyl/mesh/ZylQevBSPExporter.h>

#include "platform/system/Environment.h"
#include "platform/system/Messages.h"
#include "stock/OperationNames.h"
#include "sweep/SweepPath.h"

namespace zyl {
namespace {

constexpr ZylQevTypes::Color kCollisionColor{255, 50, 50, 255};

/// The head keeps the axis of an interval's start, so its box is placed with that axis at both ends.
ZylMathOBB BoxAlongPath(const ZylMathBox& head, const SweepPath& path) {
  // The corners are relative to the head's own frame, so they are listed once and then turned and
  // shifted for each interval.
  std::vector<ZylMathPoint> corners;
  ZylQevMathUtilities::VisitBoxVertices(head, corners);
  std::vector<ZylMathPoint> placed;
  for (int interval = 0; interval < path.NbIntervals(); ++interval) {
    ZylMath3x3Matrix frame;
    ZylQevMathUtilities::CompleteOrthogonalBasis(path.Axis(interval), frame);
    for (const ZylMathPoint& corner : corners) {
      const ZylMathVector offset = frame * corner.AsVector();
      // Eight corners at both ends make 16 points per interval; a path of 10 intervals gives 160
      // points for the box.
      placed.insert(placed.end(), {path.Start(interval) + offset, path.End(interval) + offset});
    }
  }
  ZylMathOBB box;
  box.DefineElements(placed);
  return box;
}

/// Appends the boundary of the material that lies inside the sweep.
ZylQevErrorTypes Intersect(ZylQevBSPTree& stock, const ZylQevSweepElementaryStructure& sweep,
                           ZylQevBSPPolyhedron& hit) {
  ZylQevBSPBooleanOperator boolean;
  boolean.SetFirstOperand(&stock, nullptr, nullptr);
  const ZylMathOBB box = sweep.GetSweepOBB();
  auto error = boolean.SetSecondOperand(sweep.GetPolyhedron(), sweep.GetBSPTree(), sweep.IsSweepConvex(), &box);
  // This form of the intersection leaves the stock tree unchanged, which lets the check run on the
  // stock itself.
  if (!error) error = boolean.RunIntersectionNoModification(/*iSimplify=*/true, nullptr);
  hit.AddPolygons(boolean.GetResultIntersection());
  return error ? Fail(error, "ZylQevBSPBooleanOperator:RunIntersectionNoModification") : kSuccess;
}

void Report(Ref<ZylQevBSPPolyhedron> hit, unsigned startIndex, unsigned endIndex,
            const HeadCheck::Listeners& listeners) {
  if (listeners.polygons) {
    for (const ZylQevBSPPolygon* polygon : hit->GetPolygons()) {
      // The listener gets a new polygon, so the colour and index do not end up on the polygon that
      // the collision listener receives later.
      Ref<ZylQevBSPPolygon> marked =
          MakeRef<ZylQevBSPPolygon>(polygon->GetSupportingPlane(), polygon->GetAllEdges(), polygon->GetVertices());
      // The complement turns an index into a negative number, even 0: index 0 becomes -1 and index
      // 7 becomes -8.
      marked->SetAttribute({kCollisionColor, static_cast<int>(~endIndex)});
      listeners.polygons->OnCollisionPolygon(marked.detach());
    }
  }
  // Comes last because detach gives the polyhedron away, after which its polygons can no longer be
  // read here.
  if (listeners.collisions) listeners.collisions->OnCollision({.moveIndex = startIndex, .polyhedron = hit.detach()});
}

Ref<ZylQevBSPPolyhedron> PolyhedronOf(const ZylMathOBB& box) { return MakeRef<ZylQevBSPPolyhedron>(box, nullptr); }

}  // namespace

ZylQevErrorTypes HeadCheck::BeginPart(const Pass& head) {
  // Cells found for the previous part's box say nothing about this one; clearing them makes the
  // next Run search again.
  m_CellsInReach.clear();
  auto error = m_Sweeper.SetTrajectory(head.trajectory.get());
  if (!error) error = m_Sweeper.SetTool(head.tool);
  if (error) return Fail(error, InFunction(kMoveToolImpl, "Impossible to use this Buse"));
  // Placed after SetTool, since the sweeper's tool box depends on the head just set.
  m_SweptBox = BoxAlongPath(m_Sweeper.GetToolBox(), SweepPath(head.trajectory.get()));
  return kSuccess;
}

ZylQevErrorTypes HeadCheck::Run(ZylQevBSPTree& stock, const ElementaryMove& move, unsigned startIndex,
                                unsigned endIndex, const Listeners& listeners) {
  // A failed search leaves the list empty, so the next move tries again.
  if (const auto error = m_CellsInReach.empty() ? FindCellsInReach(stock) : kSuccess) return error;
  PrintLine("@@@@@@@@nombre de feuilles spatiales impactées par le filtrage du dispatcher= ", m_CellsInReach.size());
  // A tree without partition has no cell to offer, which proves nothing.
  if (m_CellsInReach.empty() && stock.GetRootNode()->IsSpartialPartitionNode()) return kSuccess;
  WriteDebugFiles();

  ZylQevErrorTypes error = m_Sweeper.Run(move.first, move.last);
  Ref<ZylQevBSPPolyhedron> hit = MakeRef<ZylQevBSPPolyhedron>();
  for (const ZylQevSweepElementaryStructure& sweep : m_Sweeper.GetElementarySweeps()) {
    // After a failure the remaining sweeps are not intersected, but hits gathered before it are
    // still reported below, and the error is answered last.
    if (!error) error = Intersect(stock, sweep, *hit);
  }
  if (hit->GetNbPolygons() > 0) Report(std::move(hit), startIndex, endIndex, listeners);
  return error;
}

ZylQevErrorTypes HeadCheck::FindCellsInReach(ZylQevBSPTree& stock) {
  ZylXafBSPSweepSpatialDispatcher dispatcher(&stock);
  const ZylXafBSPSweepSpatialDispatcher::Pieces pieces{{PolyhedronOf(m_SweptBox).get(), kConvex, m_SweptBox, nullptr}};
  if (const auto error = dispatcher.DispatchOBB(pieces, ZylQevBSPBooleanOperationType::kBoxOnly, 0)) return error;
  // Copied into counted references, because the dispatcher and its result end with this function.
  m_CellsInReach.assign(dispatcher.GetFiltrageResult().begin(), dispatcher.GetFiltrageResult().end());
  return kSuccess;
}

// Does nothing unless the folder variable is set. Each call then writes two files that share a
// number, which rises afterwards so that later calls do not overwrite them.
void HeadCheck::WriteDebugFiles() {
  const char* folder = ZylGetEnv("BREM_KEST_OUT");
  if (!folder) return;
  const char* separator = ZylGetEnv("BREM_KEST_SLASH");
  const auto write = [&](ZylQevBSPPolyhedron& polyhedron, const char* name) {
    const auto path = std::string(folder) + (separator ? separator : "/") + name + std::to_string(m_NbDebugFiles);
    // A file that cannot be written is passed over, so debugging output does not change the
    // outcome of the check.
    std::ignore = ZylQevBSPExporter(&polyhedron).WriteMesh(path + ".obj");
  };

  const Ref<ZylQevBSPPolyhedron> boxes = MakeRef<ZylQevBSPPolyhedron>();
  for (const Ref<ZylQevBSPTreeNode>& cell : m_CellsInReach) {
    // A cell without a boundary polyhedron is only noted in the output, and the others are still
    // drawn.
    if (ZylQevBSPPolyhedron* region = cell->GetBoundaryPolyhedron()) {
      boxes->AddPolygons(PolyhedronOf(region->GetOBB())->GetAllPolygonsAndOrientations());
    } else {
      PrintLine("@@@@@@@@Il n'y a pas de BoundaryPolyhedron");
    }
  }
  write(*boxes, "resultatFiltrageDispatcher_");
  write(*PolyhedronOf(m_SweptBox), "OBBsweepbuse_");
  ++m_NbDebugFiles;
}

}  // namespace zyl
