#include "stock/ZylJuvBSPUpdateStockFromUnionOfSweepOpe.h"

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelectorForRemoval.h>

using namespace zyl;

namespace {

constexpr std::string_view kCategory = "ZylJuvBSPUpdateStockFromSingleSweepOpe";
constexpr int kKeepLog = 1;

}  // namespace

ZylJuvBSPUpdateStockFromUnionOfSweepOpe::~ZylJuvBSPUpdateStockFromUnionOfSweepOpe() {
  const ZylQevPerfoScopedTimer timer(m_Settings.spy, kCategory, "~");
  m_Stock = nullptr;
}

ZylQevErrorTypes ZylJuvBSPUpdateStockFromUnionOfSweepOpe::Run(ZylJuvTrajectory::ManufacturingMode iMode,
                                                              std::span<const ZylQevSweepElementaryStructure> iSweeps) {
  for (const ZylQevSweepElementaryStructure& sweep : iSweeps) {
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
    const ZylQevPerfoScopedTimer timer(m_Settings.spy, kCategory, "RunUnion");
    return boolean.RunUnion(/*iSimplify=*/true, nullptr);
  }
  ZylQevBSPPlaneSelectorForRemoval selector(&iSweep.GetBoundingPlanes());
  const ZylQevPerfoScopedTimer timer(m_Settings.spy, kCategory, "RunSubstract");
  return boolean.RunSubstract(/*iSimplify=*/true, &selector);
}
