#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <span>

#include <tbb/concurrent_vector.h>

#include <zyl/boolean/ZylQevBSPPieceOfOperand.h>
#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/stock/ZylJuvStock.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>
#include <zyl/tree/ZylQevBSPTree.h>

#include "stock/HeadCheck.h"
#include "stock/Parts.h"
#include "stock/ZylJuvBSPNTrajSweeper.h"

/// The stock as an exact BSP tree. Initialisation, moves and export each have a source file of their own.
class ZylJuvBSPStockImpl final : public ZylJuvStock {
 public:
  ZylJuvBSPStockImpl();

  Representation GetRepresentation() const override { return kBSPTree; }
  ZylQevErrorTypes InitializeStock(const ZylJuvStockInitializer& iInit) override;
  ZylQevErrorTypes MoveTool(ZylQevMoveToolSettings& ioSettings) override;
  ZylQevErrorTypes ExportAsMesh(const ZylQevMeshExporterSettings& iSettings) override;
  ZylQevErrorTypes ComputeMassProperties(ZylJuvMassProperties& oProps) override;
  ZylQevErrorTypes UndoMoves() override { return zyl::kNotSupported; }
  unsigned GetCurrentMoveIndex() const override { return m_MoveIndex; }
  void SetPerfoSpy(ZylQevPerfo* iSpy) override { m_Spy = iSpy; }
  void SetCallback(ZylQevBSPVisuCallback* iCallback) override { m_Callback = iCallback; }
  void Flush() override {}

 private:
  /// The solid that a stock starts from; no polyhedron for an empty one.
  struct Blank {
    zyl::Ref<ZylQevBSPPolyhedron> polyhedron;
    bool isConvex = true;
    ZylQevTypes::Color color{200, 200, 155, 255};
  };

  /// What one call of `MoveTool` remembers from part to part.
  struct Run {
    ZylQevMoveToolSettings& settings;
    bool checksHead;
    unsigned firstIndex;  ///< The global indices at which the call starts and ends.
    unsigned lastIndex;
    ZylJuvTool* announcedTool = nullptr;
    std::optional<ZylJuvTrajectory::ManufacturingMode> mode = {};
    int nbMoves = 0;
  };

  /// The swept pieces that dispatcher mode has set aside in a call, to merge them all at once.
  struct Gathered {
    tbb::concurrent_vector<ZylQevBSPPieceOfOperand> pieces;  ///< Those not merged yet, in the order of the moves.
    std::size_t nbPieces = 0;                                ///< All of the call, and their bounding planes.
    std::size_t nbBoundingPlanes = 0;
    std::size_t nbOfLastMove = 0;  ///< The pieces at the end that the last move has swept.
    bool isAdditive = false;       ///< That of the last piece: a call has one mode.
  };

  ~ZylJuvBSPStockImpl() override;

  ZylQevErrorTypes MakeBlank(const ZylJuvStockInitializer& iInit, Blank& oBlank) const;
  ZylQevErrorTypes ConvertSolid(int iSolidID, Blank& oBlank) const;
  ZylQevErrorTypes Partition(ZylQevBSPTree& ioTree, const ZylMathBox& iBox) const;
  ZylQevErrorTypes Fill(ZylQevBSPTree& ioTree, const Blank& iBlank) const;

  ZylQevErrorTypes MoveToolImpl_BSP(ZylQevMoveToolSettings& ioSettings);
  void PrepareSweepers(const Run& iRun);
  ZylQevErrorTypes RunParts(std::span<const zyl::Part> iParts, unsigned iTarget, Run& ioRun);
  ZylQevErrorTypes RunPart(const zyl::Part& iPart, int iNumber, Run& ioRun);
  ZylQevErrorTypes BeginPart(const zyl::Part& iPart, int iNumber, Run& ioRun);
  ZylQevErrorTypes ApplyMove(const zyl::Part& iPart, int iNumber, const zyl::ElementaryMove& iMove, Run& ioRun);
  /// Whether the moves of a part are swept ahead of their turn, their pieces built on other threads.
  bool SweepsAhead(const Run& iRun) const;
  struct SweptAhead;
  /// `RunPart`'s moves, each planned in turn and built on whichever thread is free, then applied in turn.
  ZylQevErrorTypes RunPartAhead(const zyl::Part& iPart, int iNumber, Run& ioRun);
  /// Plans the move that starts at the point, and hands its building to the threads.
  ZylQevErrorTypes PlanAhead(SweptAhead& ioAhead, int iStart);
  /// Applies the first planned move as `ApplyMove` would, once it is built.
  ZylQevErrorTypes ApplyAhead(SweptAhead& ioAhead, Run& ioRun);
  ZylQevErrorTypes ApplyAllAhead(SweptAhead& ioAhead, Run& ioRun);
  /// Whether the moves of the run are merged at the end rather than one by one. The head must meet the stock as each
  /// move leaves it.
  bool GathersMoves(const Run& iRun) const { return m_IsDispatcherMode && !iRun.checksHead; }
  /// Whether the gathering of the next move first merges those gathered, were `iNbAhead` more pieces gathered with
  /// the moves applied up to `iMoveIndex`.
  bool GatherMerges(const Run& iRun, std::size_t iNbAhead, unsigned iMoveIndex) const;
  ZylQevErrorTypes Gather(const Run& iRun, std::span<const ZylQevSweepElementaryStructure> iSweeps);
  /// Merges what has been gathered, in the background where it can, while the next moves are swept.
  ZylQevErrorTypes MergeBatch();
  ZylQevErrorTypes MergeGathered();
  ZylQevErrorTypes JoinMerging();
  ZylQevErrorTypes FinishDispatchedRun();
  void CountMove();
  void Compact();

  /// Closes the boundary and writes it as the closure found it.
  ZylQevErrorTypes WriteClosedBoundary(const ZylQevMeshExporterSettings& iSettings);
  /// Collects the boundary, closed or not, rebuilding the tree first where the environment asks for it, and writes it.
  ZylQevErrorTypes WriteCollectedBoundary(const ZylQevMeshExporterSettings& iSettings, bool iRebuildsTree,
                                          bool iRebuildsSubTree);
  ZylQevErrorTypes CloseBoundary();
  ZylQevErrorTypes CollectBoundary(zyl::Ref<ZylQevBSPPolyhedron>& oBoundary) const;
  ZylQevErrorTypes Recompute(bool iSubTreeOnly, bool iClosing, zyl::Ref<ZylQevBSPPolyhedron>& ioBoundary);
  ZylQevErrorTypes WriteBoundary(zyl::Ref<ZylQevBSPPolyhedron> iBoundary,
                                 const ZylQevMeshExporterSettings& iSettings) const;

  const bool m_ExtendsProfiles;
  const bool m_IsDispatcherMode;
  const std::size_t m_RebuildSteps;

  std::unique_ptr<ZylQevBSPObjectFactory> m_Factory;
  ZylQevBSPSweepGeneratorManager m_Manager;
  zyl::Ref<ZylQevScenario> m_Scenario;
  /// Null until an initialisation has succeeded.
  zyl::Ref<ZylQevBSPTree> m_BSPTree;
  std::optional<ZylJuvBSPNTrajSweeper> m_NTrajSweeper;
  std::optional<zyl::HeadCheck> m_HeadCheck;

  ZylQevBSPVisuCallback* m_Callback = nullptr;
  ZylQevPerfo* m_Spy = nullptr;
  unsigned m_MoveIndex = 0;
  unsigned m_MovesSinceCompaction = 0;
  Gathered m_Gathered;
  /// A merge of gathered pieces, which runs while the next ones are swept, and its pieces. Joined before a call
  /// returns.
  std::future<ZylQevErrorTypes> m_Merging;
  tbb::concurrent_vector<ZylQevBSPPieceOfOperand> m_Merged;
};
