#include "stock/ZylJuvBSPUpdateStockFromUnionOfSweepOpe.h"

#include <string_view>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelectorForRemoval.h>

using namespace zyl;

namespace {

constexpr std::string_view kCategory = "ZylJuvBSPUpdateStockFromSingleSweepOpe";
constexpr int kKeepLog = 1;

/// Keeps a deposit off the faces of the tree's box, however their planes were rounded.
constexpr double kClearance = 1e-3;

/// How much further than it must the tree's box grows, as a share of the deposit's diagonal, so that it seldom has to.
constexpr double kSpareRoom = 0.5;

}  // namespace

/// A deposit can leave the scenario's box: a 5-axis move ends with the axis of its start, and a tool may be extended.
/// Regions end at the tree's box, so a boundary recomputed from them would lose what lies outside it.
void zyl::MakeRoomForDeposit(ZylQevBSPTree& stock, const ZylQevBSPPolyhedron& deposit) {
  const ZylMathBox room = stock.GetAABoundingBox();
  ZylMathBox needed = deposit.GetEnclosure();
  needed.Inflate(kClearance);
  ZylMathBox both = room;
  both.AddInside(needed);
  if (both == room) return;
  needed.Inflate(kSpareRoom * needed.GetDiagonal().Norm());
  both.AddInside(needed);
  stock.SetOBB(ZylMathOBB(both));
}

ZylJuvBSPUpdateStockFromUnionOfSweepOpe::~ZylJuvBSPUpdateStockFromUnionOfSweepOpe() {
  const ZylQevPerfoScopedTimer timer(m_Settings.spy, kCategory, "~");
  m_Stock = nullptr;
}

ZylQevErrorTypes ZylJuvBSPUpdateStockFromUnionOfSweepOpe::Run(ZylJuvTrajectory::ManufacturingMode iMode,
                                                              std::span<const ZylQevSweepElementaryStructure> iSweeps) {
  for (const ZylQevSweepElementaryStructure& sweep : iSweeps) {
    // A face that a later sweep buries would show nothing until that sweep's own boolean: it is drawn. The faces that
    // an earlier sweep buries lie where it has removed the material, so none of them is drawn in any case.
    if (ZylQevBSPPolyhedron* polyhedron = sweep.GetPolyhedron()) {
      for (ZylQevBSPPolygon* polygon : polyhedron->GetPolygons()) polygon->SetBuried(false);
    }
    const ZylQevErrorTypes error = UpdateStockWithOneSweepPart(iMode, sweep);
    if (ZylQevPerfo* spy = m_Settings.spy) {
      spy->UpdateMaxMemUsed("BooleanFull", kKeepLog);
      spy->UpdateMaxMemUsed("Boolean");
    }
    if (error) return error;
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPUpdateStockFromUnionOfSweepOpe::UpdateStockWithOneSweepPart(
    ZylJuvTrajectory::ManufacturingMode iMode, const ZylQevSweepElementaryStructure& iSweep) {
  const ZylQevPerfoScopedTimer fullTimer(m_Settings.spy, "UpdateStock", "BooleanFull", kKeepLog);
  ZylQevBSPBooleanOperator boolean;
  boolean.SetObjectFactory(m_Settings.factory);
  boolean.SetPerfoSpy(m_Settings.spy);
  boolean.SetVisuCallback(m_Settings.callback);
  boolean.SetRebuildNbSteps(m_Settings.rebuildSteps);
  boolean.DisableOBBInclusionTest();
  boolean.SetFirstOperand(m_Stock.get(), nullptr, nullptr);
  const ZylMathOBB box = iSweep.GetSweepOBB();
  if (const auto error =
          boolean.SetSecondOperand(iSweep.GetPolyhedron(), iSweep.GetBSPTree(), iSweep.IsSweepConvex(), &box)) {
    return error;
  }

  if (iMode == ZylJuvTrajectory::kAdditive) {
    MakeRoomForDeposit(*m_Stock, *iSweep.GetPolyhedron());
    const ZylQevPerfoScopedTimer timer(m_Settings.spy, kCategory, "RunUnion");
    return boolean.RunUnion(/*iSimplify=*/true, nullptr);
  }
  ZylQevBSPPlaneSelectorForRemoval selector(&iSweep.GetBoundingPlanes());
  const ZylQevPerfoScopedTimer timer(m_Settings.spy, kCategory, "RunSubstract");
  return boolean.RunSubstract(/*iSimplify=*/true, &selector);
}
