#pragma once

#include <cstddef>
#include <span>

#include <zyl/sweep/ZylQevSweepElementaryStructure.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>
#include <zyl/tree/ZylQevBSPTree.h>

class ZylQevBSPVisuCallback;
class ZylQevPerfo;

namespace zyl {
/// Widens the box of the stock's tree, when it must, so that the deposit lies well inside it.
void MakeRoomForDeposit(ZylQevBSPTree& ioStock, const ZylQevBSPPolyhedron& iDeposit);
}  // namespace zyl

/// Applies the sweeps of one elementary move to the stock's tree.
class ZylJuvBSPUpdateStockFromUnionOfSweepOpe {
 public:
  /// All are borrowed and may be null.
  struct Settings {
    ZylQevBSPObjectFactory* factory = nullptr;
    ZylQevPerfo* spy = nullptr;
    ZylQevBSPVisuCallback* callback = nullptr;
    std::size_t rebuildSteps = 0;
  };

  ZylJuvBSPUpdateStockFromUnionOfSweepOpe(ZylQevBSPTree& ioStock, const Settings& iSettings)
      : m_Stock(&ioStock), m_Settings(iSettings) {}
  ~ZylJuvBSPUpdateStockFromUnionOfSweepOpe();

  /// One union or subtraction for each sweep, in order, up to the first that fails.
  ZylQevErrorTypes Run(ZylJuvTrajectory::ManufacturingMode iMode,
                       std::span<const ZylQevSweepElementaryStructure> iSweeps);

 private:
  ZylQevErrorTypes UpdateStockWithOneSweepPart(ZylJuvTrajectory::ManufacturingMode iMode,
                                               const ZylQevSweepElementaryStructure& iSweep);

  zyl::Ref<ZylQevBSPTree> m_Stock;
  Settings m_Settings;
};
