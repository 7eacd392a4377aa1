/*
 * Fills and looks up the contents of a machining scenario: solids, tools, trajectories and machine
 * trajectories. Identifiers are positions counted from 1, so the adders answer the new size of
 * their list. An added trajectory also receives its place in one running count of cutting
 * positions, so the order of the AddTrajectory calls fixes the numbering. Tools and trajectories
 * are stored separately and joined by identifier afterwards, through Associate. Append replays the
 * same steps to put another scenario's contents behind those already here.
 */
#include "scenario/ZylQevScenarioImpl.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>

#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>
#include <zyl/trajectory/ZylQevTrajectory.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

/// How far a move may leave the plane across the tool axis and still count as 2.5-axis.
constexpr double kPlanarTolerance = 1e-4;

// Identifiers start at 1, so a list of three items accepts 1, 2 and 3, and an empty list accepts
// none.
template <class Item>
bool IsID(int id, const std::vector<Item>& items) {
  // The signed size keeps the comparison signed; against an unsigned size, an identifier of -1
  // would turn into a huge number.
  return id >= 1 && id <= std::ssize(items);
}

/// Whether the trajectory is of that class and none of its moves has a component along the tool axis.
template <class Trajectory>
bool IsPlanar(const ZylJuvTrajectory& candidate) {
  const auto* trajectory = dynamic_cast<const Trajectory*>(&candidate);
  if (!trajectory) return false;
  ZylMathVector axis;
  trajectory->GetInitialAxis(axis);
  // With an axis of unit length, the products below are lengths along the axis and can be held
  // against the tolerance.
  axis.Normalize();
  const std::vector<ZylMathPoint>& points = trajectory->GetPoints();
  for (int i = 0, nbIntervals = trajectory->GetNbIntervals(); i < nbIntervals; ++i) {
    const int start = trajectory->GetFirstPointOfInterval(i);
    // An interval needs its start and the point after it; a trajectory that stores fewer points
    // than its intervals call for is not taken as planar.
    if (start + 1 >= std::ssize(points)) return false;
    // Movement in both directions along the axis counts: a component of 0.00005 passes, while
    // 0.001 or -0.001 ends the test.
    if (std::abs(Dot(points[start + 1] - points[start], axis)) > kPlanarTolerance) return false;
  }
  return true;
}

// Narrows a 3-axis trajectory to 2.5-axis when its points allow it. Other types stay as they are,
// and so does a 3-axis trajectory of a class that neither test recognises.
void PromoteTo25Axis(ZylJuvTrajectory& trajectory) {
  if (trajectory.GetTrajectoryType() != ZylJuvTrajectory::Move3Axis) return;
  if (IsPlanar<ZylQevTrajectory>(trajectory) || IsPlanar<ZylWoxDEDTrajectory>(trajectory)) {
    trajectory.SetTrajectoryType(ZylJuvTrajectory::Move25Axis);
  }
}

/// The cutting index that follows the trajectory's last position.
unsigned IndexAfter(const ZylJuvTrajectory& trajectory) {
  // Reading the first entry is enough, because the scenario gives a trajectory one starting index.
  // With start 10 and 4 intervals, the positions are 10 to 14 and the answer is 15; without
  // indices the count starts at 0.
  const unsigned* indices = trajectory.GetAllCuttingIndices();
  return (indices ? indices[0] : 0) + static_cast<unsigned>(trajectory.GetNbIntervals()) + 1;
}

}  // namespace

ZylQevScenario* ZylCreateQevScenario() {
  try {
    return new ZylQevScenarioImpl;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The tests run in a fixed order and the first that fails decides the answer, so an open mesh that
// is also badly oriented is reported as not closed. AddNewSolid treats a non-zero answer as a
// refusal.
int zyl::CheckStockMesh(const ZylIPolyMesh& mesh, const char* operation) {
  if (!ZylQevMeshUtilities::CheckIsMeshClosed(&mesh, nullptr)) {
    return FailPlainly(ZylQevScenario::kNoID, operation, " : mesh is not closed !!!");
  }
  if (ZylQevMeshUtilities::CheckIsMeshHasANullVolume(&mesh)) {
    return FailPlainly(ZylQevScenario::kNullVolume, operation, " : mesh has null volume !!!");
  }
  if (!ZylQevMeshUtilities::CheckIfMeshHasCorrectOrientation(&mesh)) {
    return FailPlainly(ZylQevScenario::kBadOrientation, operation, " : mesh has not a consistent orientation!!!");
  }
  return kSuccess;
}

// Waits for a host thread that still holds the lock.
ZylQevScenarioImpl::~ZylQevScenarioImpl() { const std::lock_guard lock(m_Lock); }

// The mesh tests apply to a stock, and only on request; other solids may come without a mesh and
// then leave the common box alone. The box is read before the record is stored, so a solid whose
// box cannot be had gets no identifier.
int ZylQevScenarioImpl::AddNewSolid(const ZylQevTypes::ZylQevSolid& iSolid, bool iCheckStockSolid) try {
  // Raised before the checks, so a refused call counts as a change too.
  ++m_ChangeCount;
  const ZylIPolyMesh* mesh = iSolid._SolidMesh.get();
  if (iCheckStockSolid && iSolid._SolidType == ZylQevTypes::QevStockType) {
    if (!mesh) return FailPlainly(kNoID, "ZylQevScenarioImpl::AddNewSolid : no mesh !!!");
    if (const int refusal = CheckStockMesh(*mesh, "ZylQevScenarioImpl::AddNewSolid")) return refusal;
  }
  if (mesh) {
    ZylMathBox box;
    if (mesh->GetBoundingBox(box) < 0) {
      return FailPlainly(kNoID, "ZylQevScenarioImpl::AddNewSolid error in iSolid._SolidMesh->GetBoundingBox ! ");
    }
    GrowSolidsBox(box);
  }
  return StoreSolid(iSolid);
} catch (...) {
  return AnswerCurrentException(kNoID, "ZylQevScenarioImpl::AddNewSolid");
}

int ZylQevScenarioImpl::StoreSolid(const ZylQevTypes::ZylQevSolid& iSolid) {
  // The list receives the address of the stored copy, not of the caller's record, so the caller's
  // own may go away after the call.
  m_SolidList.Append(&m_Solids.emplace_back(iSolid));
  return GetNbSolids();
}

int ZylQevScenarioImpl::AddTrajectory(ZylQevTrajectory* iTrajectory) {
  return AddTrajectory(static_cast<ZylJuvTrajectory*>(iTrajectory));
}

// Numbers the positions of the trajectory and keeps a reference to it. N intervals have N + 1
// positions: if the first trajectory has 4 intervals it takes 0 to 4, and the next one starts at
// 5.
int ZylQevScenarioImpl::AddTrajectory(ZylJuvTrajectory* iTrajectory) try {
  ++m_ChangeCount;
  if (!iTrajectory) return FailPlainly(kNoID, "ZylQevScenarioImpl::AddTrajectory : no iTrajectory");
  const std::lock_guard lock(m_Lock);
  // Changes the caller's object itself, since the scenario shares the trajectory instead of
  // copying it.
  PromoteTo25Axis(*iTrajectory);
  const auto firstIndex = static_cast<unsigned>(m_NbCuttingPoints);
  iTrajectory->SetCuttingIndexPerInterval(&firstIndex, 1);
  m_Trajectories.push_back({Share(iTrajectory)});
  // Must stay in step with m_Trajectories: entry i of both lists belongs to identifier i + 1.
  m_FirstIndices.push_back(m_NbCuttingPoints);
  m_NbCuttingPoints += iTrajectory->GetNbIntervals() + 1;
  return GetNbTrajectories();
} catch (...) {
  return AnswerCurrentException(kNoID, "ZylQevScenarioImpl::AddTrajectory");
}

int ZylQevScenarioImpl::AddTool(ZylQevTool* iTool) { return AddTool(static_cast<ZylJuvTool*>(iTool)); }

int ZylQevScenarioImpl::AddTool(ZylJuvTool* iTool) try {
  ++m_ChangeCount;
  if (!iTool) return FailPlainly(kNoID, "ZylQevScenarioImpl::AddTool : no iTool");
  const std::lock_guard lock(m_Lock);
  // The profile is cleaned in place before the tool is stored, so the caller sees the cleaned
  // profile as well. Tools for which ProfileOf finds no profile are stored as they came.
  if (ZylQevAnalyticalToolImpl* profile = ProfileOf(*iTool)) profile->CleanProfile(kCleaningTolerance);
  m_Tools.push_back(Share(iTool));
  return GetNbTools();
} catch (...) {
  return AnswerCurrentException(kNoID, "ZylQevScenarioImpl::AddTool");
}

// Machine trajectories are numbered apart from the others and do not advance m_NbCuttingPoints.
// The precedence is the identifier of the machine trajectory that this one follows: behind one
// that starts at 0 and has 10 intervals, it starts at 11. A precedence that names no stored
// machine trajectory means a start at 0.
int ZylQevScenarioImpl::AddMachineTrajectory(ZylQevTrajectory* iTrajectory, int iPrecedence) try {
  ++m_ChangeCount;
  if (!iTrajectory) return FailPlainly(kNoID, "ZylQevScenarioImpl::AddTrajectory : no iTrajectory");
  const std::lock_guard lock(m_Lock);
  const unsigned firstIndex =
      IsID(iPrecedence, m_MachineTrajectories) ? IndexAfter(*m_MachineTrajectories[iPrecedence - 1].trajectory) : 0;
  iTrajectory->SetCuttingIndexPerInterval(&firstIndex, 1);
  m_MachineTrajectories.push_back({Share(iTrajectory)});
  // Stored as given, even when it names nothing, so that Append can carry it over.
  m_Precedences.push_back(iPrecedence);
  return NbMachineTrajectories();
} catch (...) {
  return AnswerCurrentException(kNoID, "ZylQevScenarioImpl::AddMachineTrajectory");
}

ZylQevErrorTypes ZylQevScenarioImpl::AssociateTrajectoryWithTool(int iTrajID, int iToolID) {
  if (Associate(m_Trajectories, iTrajID, iToolID)) return kSuccess;
  return FailPlainly(kInvalidIdentifier, "ZylQevScenarioImpl::AssociateTrajectoryWithTool : invalid IDs !!! ");
}

ZylQevErrorTypes ZylQevScenarioImpl::AssociateMachineTrajectoryWithMachine(int iMachineTrajID, int iToolID) {
  if (Associate(m_MachineTrajectories, iMachineTrajID, iToolID)) return kSuccess;
  return FailPlainly(kInvalidIdentifier,
                     "ZylQevScenarioImpl::AssociateMachineTrajectoryWithMachine : invalid IDs !!! IDTraj=",
                     iMachineTrajID, " IDTool=", iToolID);
}

// Both identifiers are tested under the lock before the entry changes, so a refusal leaves the old
// tool in place; a second call for the same trajectory replaces its tool.
bool ZylQevScenarioImpl::Associate(TrajectoryEntries& ioEntries, int iID, int iToolID) {
  ++m_ChangeCount;
  const std::lock_guard lock(m_Lock);
  if (!IsID(iID, ioEntries) || !IsID(iToolID, m_Tools)) return false;
  ioEntries[iID - 1].toolID = iToolID;
  return true;
}

// The tools and trajectories are handed over as the same objects, so their cutting indices then
// follow this scenario's count. The argument must be another scenario, because adding to the lists
// being walked would invalidate the loops. No lock is taken here, as the adders and Associate take
// it themselves.
void ZylQevScenarioImpl::Append(const ZylQevScenarioImpl& iOther) {
  for (const ZylQevTypes::ZylQevSolid& solid : iOther.m_Solids) StoreSolid(solid);
  GrowSolidsBox(iOther.m_SolidsBox);

  // Read before the tools are added: with 3 tools present, tool 2 of the other scenario becomes
  // tool 5.
  const int toolShift = GetNbTools();
  for (const Ref<ZylJuvTool>& tool : iOther.m_Tools) AddTool(tool.get());
  for (const TrajectoryEntry& entry : iOther.m_Trajectories) {
    const int id = AddTrajectory(entry.trajectory.get());
    if (entry.HasTool()) Associate(m_Trajectories, id, entry.toolID + toolShift);
  }

  const int machineShift = NbMachineTrajectories();
  for (std::size_t i = 0; i < iOther.m_MachineTrajectories.size(); ++i) {
    const TrajectoryEntry& entry = iOther.m_MachineTrajectories[i];
    int precedence = iOther.m_Precedences[i];
    // With 2 machine trajectories present, a precedence of 1 becomes 3. Values below 1 name no
    // predecessor and stay; the upper bound keeps the sum from overflowing.
    if (precedence >= 1 && precedence <= std::numeric_limits<int>::max() - machineShift) precedence += machineShift;
    const int id = AddMachineTrajectory(static_cast<ZylQevTrajectory*>(entry.trajectory.get()), precedence);
    if (entry.HasTool()) Associate(m_MachineTrajectories, id, entry.toolID + toolShift);
  }
}

ZylQevTypes::ZylQevSolid* ZylQevScenarioImpl::GetSolid(unsigned iID) const {
  if (iID >= 1 && iID <= m_Solids.size()) {
    // This list is subscripted from 1, so the identifier goes in unshifted, unlike in the vectors.
    return static_cast<ZylQevTypes::ZylQevSolid*>(m_SolidList[static_cast<int>(iID)]);
  }
  return FailPlainly(nullptr, "ZylQevScenarioImpl::GetSolid Invalid ID ", iID);
}

void ZylQevScenarioImpl::GetTrajectory(int iID, ZylJuvTrajectory*& oTrajectory) const {
  oTrajectory = IsID(iID, m_Trajectories) ? m_Trajectories[iID - 1].trajectory.get() : nullptr;
}

void ZylQevScenarioImpl::GetTrajectory(int iID, ZylQevTrajectory*& oTrajectory) const {
  ZylJuvTrajectory* trajectory = nullptr;
  GetTrajectory(iID, trajectory);
  // Null for an unknown identifier and also for a trajectory of another class; the other overload
  // tells the two apart.
  oTrajectory = dynamic_cast<ZylQevTrajectory*>(trajectory);
}

void ZylQevScenarioImpl::GetMachineTrajectory(int iID, ZylQevTrajectory*& oTrajectory) const {
  oTrajectory = IsID(iID, m_MachineTrajectories)
                    ? static_cast<ZylQevTrajectory*>(m_MachineTrajectories[iID - 1].trajectory.get())
                    : nullptr;
}

void ZylQevScenarioImpl::GetTool(int iID, ZylQevTool*& oTool) const {
  oTool = dynamic_cast<ZylQevTool*>(FindTool(iID));
}

ZylJuvTool* ZylQevScenarioImpl::FindTool(int iID) const {
  return IsID(iID, m_Tools) ? m_Tools[iID - 1].get() : nullptr;
}

int ZylQevScenarioImpl::GetToolIDOfTrajectory(int iID) const {
  // The same answer stands for an unknown trajectory and for one without a tool.
  return IsID(iID, m_Trajectories) ? m_Trajectories[iID - 1].toolID : kNoID;
}

int ZylQevScenarioImpl::GetToolIDOfMachineTrajectory(int iID) const {
  return IsID(iID, m_MachineTrajectories) ? m_MachineTrajectories[iID - 1].toolID : kNoID;
}
