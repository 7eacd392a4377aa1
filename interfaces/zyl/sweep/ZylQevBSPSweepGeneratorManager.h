#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/sweep/ZylQevBSPComputedSweepInfo.h>
#include <zyl/sweep/ZylQevBSPSweepGenerator.h>
#include <zyl/sweep/ZylQevBSPSweepMemory.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

/// A stock's source of sweep generators. It chooses and keeps one for each tool, move type and fixed tool axis, and
/// lets all of them share their floors. One thread at a time may use it and its generators.
class ZYL_API ZylQevBSPSweepGeneratorManager {
 public:
  /// The factory is borrowed and may be null. `ENABLE_SWEEP_POLYGON_FILTERING` is read here.
  explicit ZylQevBSPSweepGeneratorManager(ZylQevBSPObjectFactory* iFactory);
  ZylQevBSPSweepGeneratorManager(const ZylQevBSPSweepGeneratorManager&) = delete;
  ZylQevBSPSweepGeneratorManager& operator=(const ZylQevBSPSweepGeneratorManager&) = delete;
  ~ZylQevBSPSweepGeneratorManager();

  /// The generator for this tool, already set on the trajectory; it belongs to the manager and lives as long. Null for
  /// a null argument, six-axis moves, a fixed axis without direction and when memory runs out. The discretisation is
  /// left to the caller.
  ZylQevBSPSweepGenerator* CreateInstanceOfSweeper(ZylQevAnalyticalTool* iTool, ZylJuvTrajectory* iTrajectory);

  /// The stock's box, for the generators still to come. It also sets the factory's grid: steps of 1e-6, or of a two
  /// billionth of the box's half-diagonal where that is more.
  void SetGlobalOBB(const ZylMathOBB& iBox);

  /// Lets 2.5-axis moves sweep a tool as a stack of at most this many truncated cones; 0, as at first, forbids it.
  void SetMaxNbTruncateConesInDecomposition(std::size_t iMaximum) { m_MaxNbCones = iMaximum; }
  /// Whether its generators filter the faces that consecutive sweeps share, so that a sweep changes the one before.
  bool FiltersPolygons() const { return m_FiltersPolygons; }

 private:
  friend class ZylQevBSPSweepGenerator;

  using MoveType = ZylJuvTrajectory::MoveType;
  /// Tool, move type and axis. The generator holds the tool, so no other tool can come to have its address.
  using GeneratorKey = std::tuple<const ZylQevAnalyticalTool*, MoveType, std::array<double, 3>>;

  std::unique_ptr<ZylQevBSPSweepGenerator> ChooseGenerator(ZylQevAnalyticalTool& iTool, const ZylMathVector& iAxis,
                                                           MoveType iType);
  void PreRun(ZylQevBSPSweepGenerator& ioGenerator);
  void PostRun(ZylQevBSPSweepGenerator& iGenerator);

  ZylQevBSPObjectFactory* m_Factory;
  ZylQevBSPSweepMemory m_Memory;
  ZylQevBSPComputedSweepInfo m_PreviousSweep;
  ZylMathOBB m_GlobalBox;
  std::size_t m_MaxNbCones = 0;
  bool m_FiltersPolygons;
  std::map<GeneratorKey, ZylQevBSPSweepGenerator*> m_Cache;
  std::vector<std::unique_ptr<ZylQevBSPSweepGenerator>> m_Generators;  ///< In the order of their creation.
};
