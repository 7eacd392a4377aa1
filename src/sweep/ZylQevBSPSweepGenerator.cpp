/*
 * Provides the common frame of the sweep generators: the public runs, the fallbacks behind them,
 * and helpers that combine pieces into one result. Each public run passes its internal counterpart
 * to RunManaged, which puts the manager's calls around it and turns exceptions into an error code.
 * The internal versions here answer that they are not supported. Pieces can be summed up in an
 * output structure or united into one polyhedron through a tree that gathers their matter.
 */
#include <zyl/sweep/ZylQevBSPSweepGenerator.h>

#include <string_view>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

using Piece = ZylQevBSPSweepGenerator::PieceOfSweepResult_t;

// The tree is the first operand and receives the result, so calling this for one piece after
// another builds up their union.
ZylQevErrorTypes Unite(ZylQevBSPTree& tree, const Piece& piece) {
  ZylQevBSPBooleanOperator boolean;
  boolean.DisableOBBInclusionTest();
  boolean.SetFirstOperand(&tree, nullptr, nullptr);
  if (const auto error =
          boolean.SetSecondOperand(piece.polyhedron.get(), piece.tree.get(), piece.isConvex, &piece.box)) {
    return error;
  }
  return boolean.RunUnion(/*iSimplify=*/true, nullptr);
}

}  // namespace

std::atomic<std::uint64_t> ZylQevBSPSweepGenerator::s_NbReusedBottomPlanes{0};
std::atomic<std::uint64_t> ZylQevBSPSweepGenerator::s_NbTotalBottomPlanes{0};

ZylQevBSPSweepGenerator::ZylQevBSPSweepGenerator(ZylQevAnalyticalTool* iTool, MoveType iType,
                                                 ZylQevBSPSweepGeneratorManager* iManager)
    : m_MoveType(iType), m_Tool(Share(iTool)), m_Manager(iManager) {
  bool isFirstHorizontal = false;
  bool isLastHorizontal = false;
  // Without a tool this is false. IsConvex also fills the two flags, which are not used further.
  m_IsToolConvex = iTool && iTool->IsConvex(isFirstHorizontal, isLastHorizontal);
}

ZylQevBSPSweepGenerator::~ZylQevBSPSweepGenerator() {
  PrintLine("ZylQevBSPSweepGenerator::~ZylQevBSPSweepGenerator : sweeper time = ", m_SweeperTime, " , nb calls ",
            m_NbCalls);
}

void ZylQevBSPSweepGenerator::SetTrajectory(ZylJuvTrajectory* iTrajectory) {
  m_Trajectory = Share(iTrajectory);
  // The trajectory's type replaces the one given to the constructor; a null trajectory leaves the
  // last type in place.
  if (iTrajectory) m_MoveType = iTrajectory->GetTrajectoryType();
}

void ZylQevBSPSweepGenerator::SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }
void ZylQevBSPSweepGenerator::SetNoSweepComputationIfNoOntersectionWithStock(const ZylMathOBB*) {}
void ZylQevBSPSweepGenerator::SetFixedDiscretizationMode(int) {}
void ZylQevBSPSweepGenerator::SetToolChordalDiscretizationTol(double) {}
void ZylQevBSPSweepGenerator::SetSweepMemory(ZylQevBSPSweepMemory*) {}
ZylQevBSPSweepGenerator::MoveType ZylQevBSPSweepGenerator::GetTrajectoryKind() const { return m_MoveType; }
void ZylQevBSPSweepGenerator::SetPreviousComputedSweepInfo(ZylQevBSPComputedSweepInfo*) {}
ZylMathOBB ZylQevBSPSweepGenerator::GetSweepOBB() { return {}; }

template <class Work>
ZylQevErrorTypes ZylQevBSPSweepGenerator::RunManaged(const Work& iWork) {
  if (m_Manager) m_Manager->PreRun(*this);
  // An error returns at once, so PostRun follows successful work only, while PreRun has been
  // called in either case.
  if (const auto error = AnswerWithoutThrowing(kFailure, "ZylQevBSPSweepGenerator::Run", iWork)) return error;
  if (m_Manager) m_Manager->PostRun(*this);
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPSweepGenerator::Run(int iFirst, int iLast, SweepResult_t& oResult, PlaneOrigins* oOrigins,
                                              ZylQevBSPSilhouetteDescriptor* oSilhouette) {
  return RunManaged([&] { return RunInternal(iFirst, iLast, oResult, oOrigins, oSilhouette); });
}

ZylQevErrorTypes ZylQevBSPSweepGenerator::RunAsConvexPieces(int iFirst, int iLast, SweepResult_t& oResult) {
  return RunManaged([&] { return RunAsConvexPiecesInternal(iFirst, iLast, oResult); });
}

ZylQevErrorTypes ZylQevBSPSweepGenerator::DumpToolAsPolyhedron(int iIndex, SweepResult_t& oResult) {
  return RunManaged([&] { return DumpToolAsPolyhedronInternal(iIndex, oResult); });
}

ZylQevErrorTypes ZylQevBSPSweepGenerator::RunInternal(int, int, SweepResult_t&, PlaneOrigins*,
                                                      ZylQevBSPSilhouetteDescriptor*) {
  return kNotSupported;
}

ZylQevErrorTypes ZylQevBSPSweepGenerator::DumpToolAsPolyhedronInternal(int, SweepResult_t&) { return kNotSupported; }

ZylQevErrorTypes ZylQevBSPSweepGenerator::RunAsConvexPiecesInternal(int, int, SweepResult_t&) { return kNotSupported; }

// Sets the box, the convex flag and, for a single piece, the bounding planes; the caller has to
// fill in the polyhedron and the rest.
ZylQevErrorTypes ZylQevBSPSweepGenerator::FillOutputStruct(std::span<const Piece> iPieces, SweepResult_t& ioResult) {
  if (iPieces.empty()) return kNoSweepToOutput;
  ioResult.box = iPieces.front().box;
  for (const Piece& piece : iPieces.subspan(1)) ioResult.box.Absorb(piece.box);
  // Several pieces are never reported as convex, even if their union happens to be, because
  // nothing here checks that.
  ioResult.isConvex = iPieces.size() == 1 && iPieces.front().isConvex;
  // With several pieces the planes already in the result stay untouched, as one piece's planes do
  // not bound the whole.
  if (iPieces.size() == 1) ioResult.boundingPlanes = iPieces.front().boundingPlanes;
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPSweepGenerator::ReduceByBooleanOpe(std::span<const Piece> iPieces, Piece& oUnion) const {
  constexpr std::string_view kName = "ZylQevBSPSweepGenerator::ReduceByBooleanOpe";
  if (iPieces.empty()) return kNoSweepToReduce;
  if (iPieces.size() == 1) {
    // A single piece is passed on as it is, with its tree if it has one, whereas a real union
    // below comes without a tree.
    oUnion = iPieces.front();
    return kSuccess;
  }

  PrintLine(kName, " : reduce ", iPieces.size(), " sweeps");
  const ZylMathOBB box = GetBoxAround(iPieces);
  // A copy is enlarged, so the member keeps its extent. The tree's room must hold both the global
  // box and every piece.
  ZylMathOBB room = m_GlobalBox;
  room.Absorb(box);
  // The tree starts with no matter inside, so the first union simply puts in the first piece.
  const auto tree = MakeRef<ZylQevBSPTree>(room, m_Factory, MatterSide::kOut);
  for (const Piece& piece : iPieces) {
    // A piece may lack a polyhedron when its bounds leave no volume; it adds nothing and is
    // skipped, though its box still counts in the result.
    if (const auto error = piece.polyhedron ? Unite(*tree, piece) : kSuccess) {
      return FailPlainly(error, kName, " : error in boolean ope");
    }
  }

  ZylQevBSPTree::Polyhedra boundary;
  if (const auto error = tree->CollectVisuPolygon(boundary)) return FailPlainly(error, kName, " : error in collecte");
  // The result gets the box around the pieces, not the larger room that the tree needed.
  oUnion = {.box = box, .polyhedron = MakeRef<ZylQevBSPPolyhedron>(boundary), .tree = nullptr};
  return kSuccess;
}

ZylMathOBB ZylQevBSPSweepGenerator::GetBoxAround(std::span<const Piece> iPieces) {
  ZylMathBox box;
  for (const Piece& piece : iPieces) box.AddInside(piece.box.GetBox());
  return ZylMathOBB(box);
}

std::vector<ZylMathPoint> ZylQevBSPSweepGenerator::GetToolPointAtPos(const ZylMathPoint&) const { return {}; }

std::vector<ZylMathPoint> ZylQevBSPSweepGenerator::GetSweepPoints() const {
  std::vector<ZylMathPoint> points;
  // The corners serve as offsets from both ends of the move: a corner at x = 1 on a move from x =
  // 5 to x = 9 gives points at 6 and 10. The version of GetToolPointAtPos above has no corners, so
  // with it the list is empty.
  for (const ZylMathPoint& corner : GetToolPointAtPos({})) {
    points.push_back(m_Start + corner.AsVector());
    points.push_back(m_End + corner.AsVector());
  }
  return points;
}
