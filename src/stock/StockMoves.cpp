#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/geometry/ZylQevIsParallelismDisabled.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/CapturedLines.h"
#include "platform/system/Environment.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"
#include "stock/InputChecks.h"
#include "stock/OperationNames.h"
#include "stock/ZylJuvBSPStockImpl.h"
#include "stock/ZylJuvBSPUpdateStockFromUnionOfSweepOpe.h"
#include "sweep/SweepPath.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

constexpr std::string_view kCategory = "ZylJuvBSPStockImpl";
/// The names by which hosts know these lines in their logs.
constexpr std::string_view kMoveTool = "ZylQevPointCloudSculptingOCLMultiDexels1GridImpl::MoveTool";

constexpr unsigned kMovesBetweenCompactions = 1000;

constexpr const char* kDispatchedTimers = "ZylJuvBSPUpdateStockFromSingleSweepOpe";

std::string_view NameOf(ZylJuvTrajectory::MoveType type) {
  constexpr std::array kNames{"3 Axes", "5 Axes", "6 Axes", "2.5 Axes", "4 Axes", "Vertical"};
  const auto index = static_cast<std::size_t>(type);
  return index < kNames.size() ? kNames[index] : "Unknown";
}

/// Everything that can be known to fail is refused before the first move.
ZylQevErrorTypes CheckInput(const ZylQevMoveToolSettings& settings, std::span<const Part> parts) {
  if (const auto error = CheckDiscretization(settings)) return error;
  for (const Part& part : parts) {
    if (const auto error = CheckPass(part.cutter)) return error;
    if (const auto error = CheckToolScale(part.cutter)) return error;
    if (const auto error = CheckPass(part.head)) return error;
  }
  return kSuccess;
}

/// The trajectory itself, unless a debugging switch asks for its 5-axis form.
Ref<ZylJuvTrajectory> TrajectoryToSweep(const Pass& pass) {
  if (pass.trajectory->GetManufacturingMode() != ZylJuvTrajectory::kMachining) return pass.trajectory;
  static const bool forces5X = IsEnvSet("ZylQevForce5X");
  if (!forces5X) return pass.trajectory;

  if (ProfileOf(*pass.tool)) PrintLine(kMoveTool, " Tool Conversion Analytical to Polyhedral To Do ...");
  const auto type = pass.trajectory->GetTrajectoryType();
  if (type != ZylJuvTrajectory::Move3Axis && type != ZylJuvTrajectory::Move25Axis) return pass.trajectory;
  const ZylQevTrajectory3X* threeAxis = static_cast<const ZylQevTrajectory&>(*pass.trajectory).GetAsTrajectory3X();
  return threeAxis ? MakeRef<ZylQevTrajectory5X>(*threeAxis) : nullptr;
}

unsigned GlobalIndex(const Part& part, int point) {
  return std::min(part.firstIndex + static_cast<unsigned>(point), part.lastIndex);
}

void PrintMoveLine(const Part& part, int number, const ElementaryMove& move) {
  PrintLine("Current Move : ", GlobalIndex(part, move.first), " to ", GlobalIndex(part, move.last),
            " ( CurrentTrajIndex = ", number, " && LocalCuttingPointsNum = ", move.first, " -> ", move.last, " )");
}

ZylQevErrorTypes FailSweep(ZylQevErrorTypes error) {
  return Fail(error, InFunction(kMoveToolImpl, "ZylJuvBSPNTrajSweeper::Run"));
}

/// The pieces that dispatcher mode sets aside are merged by at most this many at a time, and the factory is compacted
/// after each such merge, so that memory stays bounded on long programs. The tree does not depend on it: each cell
/// takes its pieces in the order of the moves all the same. The pieces of two batches are held at once (about 80 KB
/// each on a finishing program); a smaller batch gives the threads fewer cells to share.
constexpr std::size_t kGatheredPiecesPerBoolean = 1 << 12;
/// The cores wait while the first batch of a call is swept, and the end of the call waits for the merge of its last
/// batches, so the batches are smaller at both ends: each holds no more pieces than have been merged before it, nor
/// more than are still to be swept after it, and no fewer than this.
constexpr std::size_t kFirstGatheredPieces = 1 << 10;

/// The boolean takes its own references on the pieces.
ZylQevErrorTypes MergeOnce(ZylQevBSPTree& tree, const tbb::concurrent_vector<ZylQevBSPPieceOfOperand>& pieces,
                           bool isAdditive, ZylQevPerfo* spy, std::size_t rebuildSteps) {
  ZylQevBSPBooleanOperator::Elements elements;
  ZylXafBSPSweepSpatialDispatcherNS::DispatcherElem& element = *elements.emplace_back();
  element.pieces = pieces;
  element.node = tree.GetRootNode();
  ZylQevBSPBooleanOperator boolean;
  boolean.SetPerfoSpy(spy);
  boolean.SetRebuildNbSteps(rebuildSteps);
  boolean.DisableOBBInclusionTest();
  boolean.SetFirstOperand(&tree, nullptr, nullptr);
  if (const auto error = boolean.SetSecondOperand(std::move(elements), true)) {
    return Fail(error, InFunction(kMoveToolImpl, "ZylQevBSPBooleanOperator::SetSecondOperand"));
  }
  const auto error =
      isAdditive ? boolean.RunUnion(/*iSimplify=*/true, nullptr) : boolean.RunSubstract(/*iSimplify=*/true, nullptr);
  return error ? Fail(error, InFunction(kMoveToolImpl, "ZylQevBSPBooleanOperator:RunUnion")) : kSuccess;
}

/// A batch's pieces hold more polygons than its merge makes, so they are let go on every thread.
constexpr std::size_t kParallelFromPieces = 64;

void LetGo(tbb::concurrent_vector<ZylQevBSPPieceOfOperand>& ioPieces) {
  ForEach(ioPieces, kParallelFromPieces, [](ZylQevBSPPieceOfOperand& piece) {
    piece.polyhedron.reset();
    piece.tree.reset();
  });
  ioPieces.clear();
}

/// Whether a batch may be merged on a thread of its own beside the calling thread. Not where the host limits the
/// threads, with a `tbb::global_control` or with the arena that it calls from: that thread, and the loops that it
/// runs in the library's default arena, would go beyond the limit.
bool MayMergeBeside() {
  const int cores = tbb::info::default_concurrency();
  const std::size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  return allowed >= static_cast<std::size_t>(cores) && tbb::this_task_arena::max_concurrency() >= cores;
}

/// One boolean of all the pieces, in one element at the root, after which the pieces are let go. The tree's box has
/// already made room for deposits. Its pieces carry moves that the stock has counted as done, so a failure is
/// answered, even though the call goes on.
ZylQevErrorTypes MergeAtOnce(ZylQevBSPTree& tree, tbb::concurrent_vector<ZylQevBSPPieceOfOperand>&& pieces,
                             bool isAdditive, ZylQevPerfo* spy, std::size_t rebuildSteps) {
  const ZylQevErrorTypes error = MergeOnce(tree, pieces, isAdditive, spy, rebuildSteps);
  LetGo(pieces);
  return error;
}

ZylQevErrorTypes RecomputeBoundary(ZylQevBSPTree& tree, ZylQevBSPObjectFactory* factory, ZylQevPerfo* spy) {
  PrintInfo("Start ZylQevBSPVisuOperator Operator...");
  ZylQevBSPVisuOperator boundary(tree, spy);
  boundary.SetRemoveExistingVisu();
  boundary.SetObjectFactory(factory);
  const ZylQevPerfoScopedTimer timer(spy, "ZylQevBSPVisuOperator", "Run");
  if (const auto error = boundary.Run()) return Fail(error, InFunction(kMoveToolImpl, "ZylQevBSPVisuOperator:Run"));
  return kSuccess;
}

}  // namespace

ZylQevErrorTypes ZylJuvBSPStockImpl::MoveTool(ZylQevMoveToolSettings& ioSettings) try {
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "MoveTool");
  if (!m_BSPTree) return kFailure;
  static const bool isDisabled = IsEnvSet("QEV_DISABLE_MOVE_TOOL");
  if (isDisabled) return kSuccess;
  static const bool isTraced = IsEnvSet("QEV_TRACE_MOVE_TOOL_INDEX");
  if (isTraced) PrintLine(kMoveTool, " #", ioSettings.targetIndex);
  return MoveToolImpl_BSP(ioSettings);
} catch (...) {
  // No merge outlives the call: the tree that it works on may go with the next one.
  if (m_Merging.valid()) m_Merging.wait();
  return AnswerCurrentException(kFailure, "ZylJuvBSPStockImpl::MoveTool");
}

ZylQevErrorTypes ZylJuvBSPStockImpl::MoveToolImpl_BSP(ZylQevMoveToolSettings& ioSettings) {
  if (IsNull(m_Scenario, "m_Scenario")) return kFailure;
  const int lastIndex = std::min(ioSettings.targetIndex, m_Scenario->GetNbCuttingPoints() - 1);
  if (ioSettings.targetIndex < 0) {
    return Fail(kMissingToolOrTrajectory, kMoveToolImpl, " : Invalid Input : the target index ", ioSettings.targetIndex,
                " is negative");
  }
  if (lastIndex < 0)
    return Fail(kMissingToolOrTrajectory, kMoveToolImpl, " : Invalid Input : the scenario has no move");
  const auto target = static_cast<unsigned>(lastIndex);

  Run run{ioSettings, ioSettings.machineCheck || ioSettings.collisionCallback, m_MoveIndex, target};
  std::vector<Part> parts;
  if (ExpandRange(*m_Scenario, m_MoveIndex, target, run.checksHead, parts)) {
    return Fail(kMissingToolOrTrajectory, kMoveTool, " :error in StockScenario->GenerateTrajectoriesFrom !!!");
  }
  if (const auto error = CheckInput(ioSettings, parts)) return error;

  PrepareSweepers(run);
  const ZylQevErrorTypes failure = RunParts(parts, target, run);
  // The moves that a failure leaves behind are applied all the same, as they would have been one by one.
  if (const auto error = m_IsDispatcherMode ? FinishDispatchedRun() : kSuccess) return failure ? failure : error;
  if (failure) return failure;
  PrintLine("Nb elementary trajectories : ", run.nbMoves);
  return kSuccess;
}

void ZylJuvBSPStockImpl::PrepareSweepers(const Run& iRun) {
  const ZylQevMoveToolSettings& settings = iRun.settings;
  const auto prepare = [&](ZylJuvBSPNTrajSweeper& sweeper) {
    sweeper.SetPerfoSpy(m_Spy);
    sweeper.SetDiscretization({settings.GetToolDiscretizationMode() != ZylQevMoveToolSettings::kFixedNumbers,
                               settings.GetToolDiscretizationTol(), settings.GetToolDscretizationFixedNbMeridians(),
                               settings.GetToolDscretizationFixedNbParallels()});
  };
  prepare(m_NTrajSweeper ? *m_NTrajSweeper : m_NTrajSweeper.emplace(m_Manager, m_ExtendsProfiles));
  if (!iRun.checksHead) return;
  prepare((m_HeadCheck ? *m_HeadCheck : m_HeadCheck.emplace(m_Manager, m_ExtendsProfiles)).Sweeper());
}

ZylQevErrorTypes ZylJuvBSPStockImpl::RunParts(std::span<const Part> iParts, unsigned iTarget, Run& ioRun) {
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "Boucle trajectoires MoveTool");
  int number = 0;
  for (const Part& part : iParts) {
    if (ioRun.settings.IsInterrupted()) {
      PrintLine("The Simulation will stop (Interrupted by user)!!!");
      return kSuccess;
    }
    if (const auto error = RunPart(part, ++number, ioRun)) return error;
  }
  m_MoveIndex = iTarget;
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::RunPart(const Part& iPart, int iNumber, Run& ioRun) {
  if (const auto error = BeginPart(iPart, iNumber, ioRun)) return error;
  if (SweepsAhead(ioRun)) return RunPartAhead(iPart, iNumber, ioRun);
  const SweepPath path(iPart.cutter.trajectory.get());
  for (int start = 0; start < path.NbIntervals();) {
    ++ioRun.nbMoves;
    const ElementaryMove move = GetNextElementaryMove(path, start);
    if (const auto error = ApplyMove(iPart, iNumber, move, ioRun)) return error;
    ioRun.settings.OnProgress(static_cast<int>(GlobalIndex(iPart, move.first + 1)));
    CountMove();
    start = move.last;
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::BeginPart(const Part& iPart, int iNumber, Run& ioRun) {
  if (!iPart.cutter.IsComplete()) return FailPlainly(kFailure, kMoveTool, " :no CurrentTraj or no CurrentTool!!!");
  ZylJuvTool* tool = iPart.cutter.tool;
  if (std::exchange(ioRun.announcedTool, tool) != tool) ioRun.settings.OnToolChange(tool);

  const auto mode = iPart.cutter.trajectory->GetManufacturingMode();
  if (std::exchange(ioRun.mode, mode).value_or(mode) != mode && m_IsDispatcherMode) {
    return Fail(kCheckFailed, InFunction(kMoveToolImpl, kMoveToolImpl), " : @@@@@ wrong manufacturing mode");
  }
  if (ioRun.checksHead && !iPart.head.IsComplete()) {
    return FailPlainly(kFailure, kMoveTool, " :no CurrentMachineTraj or no CurrentBuse!!!");
  }
  if (const auto error = ioRun.checksHead ? m_HeadCheck->BeginPart(iPart.head) : kSuccess) return error;

  const Ref<ZylJuvTrajectory> trajectory = TrajectoryToSweep(iPart.cutter);
  if (!trajectory) return Fail(kFailure, InFunction(kMoveToolImpl, kMoveTool), " Probleme Conversion en 5X");
  if (const auto error = m_NTrajSweeper->SetTrajectory(trajectory.get())) return error;
  PrintInfo("New ", NameOf(trajectory->GetTrajectoryType()), " Traj (index = ", iNumber, " with ",
            trajectory->GetNbIntervals(), " intervals)");
  if (const auto error = m_NTrajSweeper->SetTool(tool)) {
    return Fail(error, InFunction(kMoveToolImpl, "Impossible to use this tool"));
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::ApplyMove(const Part& iPart, int iNumber, const ElementaryMove& iMove,
                                               Run& ioRun) {
  const unsigned start = GlobalIndex(iPart, iMove.first);
  const unsigned end = GlobalIndex(iPart, iMove.last);
  PrintMoveLine(iPart, iNumber, iMove);
  if (const auto error = m_NTrajSweeper->Run(iMove.first, iMove.last)) return FailSweep(error);

  if (GathersMoves(ioRun)) {
    if (const auto error = Gather(ioRun, m_NTrajSweeper->GetElementarySweeps())) return error;
  } else {
    ZylJuvBSPUpdateStockFromUnionOfSweepOpe update(*m_BSPTree, {m_Factory.get(), m_Spy, m_Callback, m_RebuildSteps});
    if (const auto error = update.Run(*ioRun.mode, m_NTrajSweeper->GetElementarySweeps())) return error;
  }
  m_MoveIndex = end;
  if (!ioRun.checksHead) return kSuccess;
  return m_HeadCheck->Run(*m_BSPTree, iMove, start, end, {m_Callback, ioRun.settings.collisionCallback});
}

namespace {

/// The moves that are planned ahead of the one being applied, at most: enough for the cores that the merges leave.
constexpr std::size_t kMovesAhead = 32;

/// A move swept ahead of its turn, with the lines that it writes until it is applied.
struct AheadMove {
  ElementaryMove move;
  ZylJuvBSPNTrajSweeper::PlannedSweep sweep;
  std::string lines;
  ZylQevErrorTypes error = kSuccess;  ///< Of its planning, which then plans no move after it.
  std::exception_ptr exception;
  std::size_t nbPieces = 0;  ///< As many as it will gather at most.
  std::atomic<bool> isTaken{false};
  std::atomic<bool> isBuilt{false};

  /// Whoever takes it first builds it: a thread that the builders have, or the calling thread when it is the next to
  /// be applied.
  bool Take() { return !isTaken.exchange(true, std::memory_order_acq_rel); }
  void Build() {
    try {
      sweep.Complete(lines);
    } catch (...) {
      exception = std::current_exception();
    }
    isBuilt.store(true, std::memory_order_release);
    isBuilt.notify_one();
  }
  /// Asleep: a thread that yields in a loop still holds its core, which the builders and the merges need, and each of
  /// its yields is a call into the system.
  void AwaitBuilt() const { isBuilt.wait(false, std::memory_order_acquire); }
};

}  // namespace

bool ZylJuvBSPStockImpl::SweepsAhead(const Run& iRun) const {
  return GathersMoves(iRun) && !m_Manager.FiltersPolygons() && !ZylQevIsParallelismDisabled() &&
         tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism) > 1;
}

/// The moves of a part that are planned and not yet applied, in their order. A builder may still hold a move that the
/// calling thread has built and applied: it finds it taken and lets it go.
struct ZylJuvBSPStockImpl::SweptAhead {
  const Part& part;
  int number;
  SweepPath path;
  std::deque<std::shared_ptr<AheadMove>> moves{};
  std::size_t nbPieces = 0;  ///< Of the moves planned, but the last.
  tbb::task_group builders{};

  /// The builders hold the moves, which must not go before them.
  ~SweptAhead() { builders.wait(); }
};

ZylQevErrorTypes ZylJuvBSPStockImpl::RunPartAhead(const Part& iPart, int iNumber, Run& ioRun) {
  SweptAhead ahead{.part = iPart, .number = iNumber, .path = SweepPath(iPart.cutter.trajectory.get())};
  for (int start = 0; start < ahead.path.NbIntervals();) {
    ++ioRun.nbMoves;
    if (PlanAhead(ahead, start)) return ApplyAllAhead(ahead, ioRun);
    start = ahead.moves.back()->move.last;

    // The merge that applying this move starts comes before the next move is planned, as it would one by one, so that
    // the factory is compacted between the same two sweeps.
    const std::size_t nbPlanned = ahead.moves.size();
    const unsigned previousEnd =
        nbPlanned > 1 ? GlobalIndex(iPart, ahead.moves[nbPlanned - 2]->move.last) : m_MoveIndex;
    if (GatherMerges(ioRun, ahead.nbPieces, previousEnd)) {
      if (const auto error = ApplyAllAhead(ahead, ioRun)) return error;
    } else if (nbPlanned > kMovesAhead) {
      if (const auto error = ApplyAhead(ahead, ioRun)) return error;
    }
  }
  return ApplyAllAhead(ahead, ioRun);
}

ZylQevErrorTypes ZylJuvBSPStockImpl::PlanAhead(SweptAhead& ioAhead, int iStart) {
  if (!ioAhead.moves.empty()) ioAhead.nbPieces += ioAhead.moves.back()->nbPieces;
  const auto planned = std::make_shared<AheadMove>();
  AheadMove& next = *ioAhead.moves.emplace_back(planned);
  {
    const CapturedLines capture(next.lines);
    next.move = GetNextElementaryMove(ioAhead.path, iStart);
    PrintMoveLine(ioAhead.part, ioAhead.number, next.move);
    next.error = m_NTrajSweeper->Plan(next.move.first, next.move.last, next.sweep);
  }
  if (next.error) {
    // The pieces that the run swept before it failed write their lines all the same.
    BuildDeferred(next.sweep.deferred, next.sweep.result, next.lines);
    next.Take();
    next.isBuilt = true;
    return next.error;
  }
  next.nbPieces = next.sweep.result.pieces.size();
  if (next.sweep.deferred.empty()) {
    next.Take();
    next.Build();
  } else {
    ioAhead.builders.run([planned] {
      if (planned->Take()) planned->Build();
    });
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::ApplyAhead(SweptAhead& ioAhead, Run& ioRun) {
  AheadMove& next = *ioAhead.moves.front();
  if (next.Take()) {
    next.Build();
  } else {
    next.AwaitBuilt();
  }
  if (next.exception) std::rethrow_exception(next.exception);
  WriteLines(next.lines);
  // A move that fails to be planned is the last planned, and ends the call at its turn, as it would one by one.
  if (next.error) return FailSweep(next.error);
  // Gathering may merge and compact the factory, while which nothing may be built: a building lets its unused planes
  // go.
  if (GatherMerges(ioRun, 0, m_MoveIndex)) ioAhead.builders.wait();
  if (const auto error = Gather(ioRun, next.sweep.sweeps)) return error;
  m_MoveIndex = GlobalIndex(ioAhead.part, next.move.last);
  ioRun.settings.OnProgress(static_cast<int>(GlobalIndex(ioAhead.part, next.move.first + 1)));
  CountMove();
  if (ioAhead.moves.size() > 1) ioAhead.nbPieces -= next.nbPieces;
  m_NTrajSweeper->Keep(std::move(next.sweep.sweeps));
  next.sweep = {};
  ioAhead.moves.pop_front();
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::ApplyAllAhead(SweptAhead& ioAhead, Run& ioRun) {
  while (!ioAhead.moves.empty()) {
    if (const auto error = ApplyAhead(ioAhead, ioRun)) return error;
  }
  return kSuccess;
}

void ZylJuvBSPStockImpl::CountMove() {
  if (m_Spy) m_Spy->UpdateMaxMemUsed("MoveTool", /*iLogMode=*/1);
  if (++m_MovesSinceCompaction < kMovesBetweenCompactions) return;
  m_MovesSinceCompaction = 0;
  if (!m_IsDispatcherMode) Compact();
}

void ZylJuvBSPStockImpl::Compact() {
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "Object_Factory_Tass");
  std::ignore = m_Factory->Tass();
}

bool ZylJuvBSPStockImpl::GatherMerges(const Run& iRun, std::size_t iNbAhead, unsigned iMoveIndex) const {
  const std::size_t nbWaiting = m_Gathered.pieces.size() + iNbAhead;
  const std::size_t nbPieces = m_Gathered.nbPieces + iNbAhead;
  const std::size_t nbMerged = nbPieces - nbWaiting;
  // The pieces still to be swept, from the moves so far, for as many as each move has made.
  const std::size_t nbMovesDone = iMoveIndex - iRun.firstIndex;
  const std::size_t nbMovesLeft = iRun.lastIndex > iMoveIndex ? iRun.lastIndex - iMoveIndex : 0;
  const std::size_t nbToCome = nbMovesDone ? nbMovesLeft * nbPieces / nbMovesDone : nbMovesLeft;
  return nbWaiting >= std::clamp(std::min(nbMerged, nbToCome), kFirstGatheredPieces, kGatheredPiecesPerBoolean);
}

ZylQevErrorTypes ZylJuvBSPStockImpl::Gather(const Run& iRun, std::span<const ZylQevSweepElementaryStructure> iSweeps) {
  // Sweeping a move may bury faces of the pieces before it, so those go to be merged only once it has been swept.
  if (GatherMerges(iRun, 0, m_MoveIndex)) {
    if (const auto error = MergeBatch()) return error;
  }
  for (const ZylQevSweepElementaryStructure& sweep : iSweeps) {
    ZylQevBSPPolyhedron* polyhedron = sweep.GetPolyhedron();
    if (IsNull(polyhedron, "ipBRep")) return kFailure;
    m_Gathered.isAdditive = iRun.mode == ZylJuvTrajectory::kAdditive;
    if (m_Gathered.isAdditive) MakeRoomForDeposit(*m_BSPTree, *polyhedron);
    m_Gathered.pieces.emplace_back(polyhedron, sweep.IsSweepConvex() ? kConvex : kNotConvex, sweep.GetSweepOBB(),
                                   sweep.GetBSPTree());
    ++m_Gathered.nbPieces;
    m_Gathered.nbBoundingPlanes += sweep.GetBoundingPlanes().size();
  }
  m_Gathered.nbOfLastMove = iSweeps.size();
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::MergeBatch() {
  // The faces that the move after this batch buries are drawn: that move is merged with the next batch, or not at all
  // when a merge fails.
  for (auto piece = m_Gathered.pieces.end() - m_Gathered.nbOfLastMove; piece != m_Gathered.pieces.end(); ++piece) {
    for (ZylQevBSPPolygon* polygon : piece->polyhedron->GetPolygons()) polygon->SetBuried(false);
  }
  if (const auto error = JoinMerging()) return error;
  // A deposit may widen the tree's box, which a merge reads; and a host that wants no threads gets none.
  if (m_Gathered.isAdditive || ZylQevIsParallelismDisabled()) {
    const ZylQevPerfoScopedTimer timer(m_Spy, kDispatchedTimers, "BooleanFull");
    const auto error = MergeGathered();
    Compact();
    return error;
  }
  m_Merged = std::move(m_Gathered.pieces);
  m_Gathered.pieces.clear();
  // The spy is not for other threads, and it hears of no such merge where the host keeps the library to its threads
  // either. Such a merge runs here, and is joined where a merge beside would be, so that the factory is compacted and
  // its lines are written at the same moves.
  if (!MayMergeBeside()) {
    std::promise<ZylQevErrorTypes> merged;
    try {
      merged.set_value(MergeAtOnce(*m_BSPTree, std::move(m_Merged), false, nullptr, m_RebuildSteps));
    } catch (...) {
      merged.set_exception(std::current_exception());
    }
    m_Merging = merged.get_future();
    return kSuccess;
  }
  // Sweeping needs nothing of the stock, so the next moves are swept while these are merged.
  try {
    m_Merging = std::async(std::launch::async, [this] {
      return MergeAtOnce(*m_BSPTree, std::move(m_Merged), false, nullptr, m_RebuildSteps);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the merge waits for no one.
    const auto error = MergeAtOnce(*m_BSPTree, std::move(m_Merged), false, m_Spy, m_RebuildSteps);
    m_Merged.clear();
    Compact();
    return error;
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::MergeGathered() {
  const auto error =
      MergeAtOnce(*m_BSPTree, std::move(m_Gathered.pieces), m_Gathered.isAdditive, m_Spy, m_RebuildSteps);
  m_Gathered.pieces.clear();
  return error;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::JoinMerging() {
  if (!m_Merging.valid()) return kSuccess;
  ZylQevErrorTypes error = kSuccess;
  {
    const ZylQevPerfoScopedTimer timer(m_Spy, kDispatchedTimers, "BooleanFull");
    error = m_Merging.get();
  }
  m_Merged.clear();
  // The factory keeps every plane and point that the merges have made until it is compacted.
  Compact();
  return error;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::FinishDispatchedRun() {
  const ZylQevErrorTypes joined = JoinMerging();
  const ZylQevPerfoScopedTimer timer(m_Spy, kDispatchedTimers, "BooleanFull");
  PrintInfo("Nb Sweep to Dispatch : ", m_Gathered.nbPieces);
  PrintInfo("Nb Bottom Bounding Planes to Dispatch : ", m_Gathered.nbBoundingPlanes);
  PrintLine(kMoveToolImpl, " : solving ", m_Gathered.nbPieces, " boolean operations all at once");
  const Stopwatch stopwatch;
  const ZylQevErrorTypes merged = MergeGathered();
  PrintLine(kMoveToolImpl, " : elapsed time for booléen operation = ", stopwatch.Seconds(), " s");
  m_Gathered = {};
  if (!IsEnvSet("QEV_BSP_NOVISU_AFTER_DISPATCHER")) {
    if (const auto error = RecomputeBoundary(*m_BSPTree, m_Factory.get(), m_Spy)) return error;
    Compact();
  }
  if (m_Spy) m_Spy->UpdateMaxMemUsed("Boolean");
  return joined ? joined : merged;
}
