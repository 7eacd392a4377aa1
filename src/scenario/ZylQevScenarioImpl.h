/*
 * Declares the scenario's storage together with the queries on it. Solids, tools, trajectories and
 * machine trajectories sit in separate lists, and an identifier is a position in its list counted
 * from 1. Trajectories refer to their tools by such identifiers, so the lists must grow at the end
 * and keep their order. The cutting positions of the ordinary trajectories form one global
 * numbering, kept in m_FirstIndices and m_NbCuttingPoints. A host can hold the scenario's lock
 * across several calls through Lock and Unlock.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <tbb/spin_mutex.h>

#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/scenario/ZylWoxDecoratedInterval1D.h>
#include <zyl/tool/ZylJuvTool.h>

namespace zyl {

/// A trajectory of a scenario, or of its machine, with the identifier of its tool.
struct TrajectoryEntry {
  // A counted reference, so the trajectory lives at least as long as its entry.
  Ref<ZylJuvTrajectory> trajectory;
  // A position in the scenario's tool list counted from 1. The initial value marks an entry that
  // has not been associated yet.
  int toolID = ZylQevScenario::kNoID;

  bool HasTool() const { return toolID != ZylQevScenario::kNoID; }
};
using TrajectoryEntries = std::vector<TrajectoryEntry>;

/// Checks a stock's mesh: 0, or the refusal of `AddNewSolid` after a line in the name of `operation`.
int CheckStockMesh(const ZylIPolyMesh& mesh, const char* operation);

}  // namespace zyl

// Within the adders, a change to one list often requires the same change to a neighbour: m_Solids
// goes with m_SolidList, m_Trajectories with m_FirstIndices, and m_MachineTrajectories with
// m_Precedences.
class ZylQevScenarioImpl final : public ZylQevScenario {
 public:
  ~ZylQevScenarioImpl() override;

  // The contents: ZylQevScenarioImpl.cpp.
  std::uint64_t GetChangeCount() const override { return m_ChangeCount; }
  int AddNewSolid(const ZylQevTypes::ZylQevSolid& iSolid, bool iCheckStockSolid) override;
  int AddTrajectory(ZylQevTrajectory* iTrajectory) override;
  int AddTrajectory(ZylJuvTrajectory* iTrajectory) override;
  // Nothing is left to close, because AddTrajectory numbers a trajectory completely as it comes
  // in.
  void EndOfTrajectories() override {}
  int AddTool(ZylQevTool* iTool) override;
  int AddTool(ZylJuvTool* iTool) override;
  int AddMachineTrajectory(ZylQevTrajectory* iTrajectory, int iPrecedence) override;
  ZylQevErrorTypes AssociateTrajectoryWithTool(int iTrajID, int iToolID) override;
  ZylQevErrorTypes AssociateMachineTrajectoryWithMachine(int iMachineTrajID, int iToolID) override;
  // Points at the scenario's own record, so what the host writes through it changes the scenario,
  // and without raising the change count.
  ZylQevTypes::ZylQevSolid* GetSolid(unsigned iID) const override;
  // The entries are addresses of the records in m_Solids, in the order of their identifiers.
  const ZylRawCollPV& GetListOfSolids() const override { return m_SolidList; }
  void GetTrajectory(int iID, ZylQevTrajectory*& oTrajectory) const override;
  void GetTrajectory(int iID, ZylJuvTrajectory*& oTrajectory) const override;
  void GetMachineTrajectory(int iID, ZylQevTrajectory*& oTrajectory) const override;
  void GetTool(int iID, ZylQevTool*& oTool) const override;
  // Needs no cast, unlike the overload above, and so finds tools of other classes too.
  void GetTool(int iID, ZylJuvTool*& oTool) const override { oTool = FindTool(iID); }
  int GetToolIDOfTrajectory(int iID) const override;
  int GetToolIDOfMachineTrajectory(int iID) const override;
  // Equal to the identifier of the solid added last.
  int GetNbSolids() const override { return m_SolidList.Size(); }
  int GetNbTrajectories() const override { return static_cast<int>(m_Trajectories.size()); }
  int GetNbTools() const override { return static_cast<int>(m_Tools.size()); }
  // Counts a trajectory even while it has no tool, since the association is a field of its entry
  // and not a record of its own.
  int GetNbAssociations() const override { return GetNbTrajectories(); }
  // The lock is not recursive. A thread that holds it must call Unlock before it adds a tool or
  // trajectory or associates one, or it waits for itself.
  void Lock() const override { m_Lock.lock(); }
  void Unlock() const override { m_Lock.unlock(); }

  /// Stores the record as it is, and answers its identifier.
  int StoreSolid(const ZylQevTypes::ZylQevSolid& iSolid);
  // The box can only grow; no step here takes a solid's share out again.
  void GrowSolidsBox(const ZylMathBox& iBox) { m_SolidsBox.AddInside(iBox); }

  // GlobalIndices.cpp.
  int GetNbCuttingPoints() const override { return m_NbCuttingPoints; }
  int GetGlobalIndexFromLocalIndex(int iTrajID, int iLocalIndex) const override;
  bool GetLocalIndexFromGlobalIndex(int iGlobalIndex, int& oTrajID, int& oLocalIndex) const override;
  std::pair<bool, bool> GetLocalIndexFromGlobalIndex(int iGlobalIndex,
                                                     std::vector<LocalIndex>& ioRecords) const override;
  ZylJuvTool* GetToolFromGlobalIndex(unsigned iGlobalIndex) const override;
  ZylQevErrorTypes GetListOfTrajFromIntervals(const ZylRawCollint& iIntervals, ZylRawCollint& oQuadruples, int,
                                              bool iReverse) const override;
  ZylQevErrorTypes GetListOfTrajFromIntervals(const ZylRawCollint& iIntervals, ZylRawCollint& oQuadruples,
                                              ZylRawCollint& oMachineQuadruples, int, bool iReverse) const override;
  ZylQevErrorTypes GenerateTrajectoriesFrom(unsigned iStart, unsigned iEnd, ZylRawCollPV& oParts, ZylRawCollPV& oTools,
                                            int, bool iReverse) const override;
  ZylQevErrorTypes GenerateTrajectoriesFrom(unsigned iStart, unsigned iEnd, ZylRawCollPV& oParts, ZylRawCollPV& oTools,
                                            ZylRawCollPV& oMachineParts, ZylRawCollPV& oMachineTools, int,
                                            bool iReverse) const override;

  // ScenarioBoxes.cpp.
  void GetGlobalBox(ZylMathBox& oBox) const override;
  void GetGlobalBoxWithSweeps(ZylMathBox& oBox) const override;
  ZylQevErrorTypes GetOBBAlongTraj(unsigned iStart, unsigned iEnd, ZylMathOBB& oOBB) const override;

  // ScenarioProperties.cpp.
  void GetScenarioProperties(QevScenarioProperties& ioProperties,
                             std::vector<ZylUnicodeString>& ioMessages) const override;
  void DumpStatistics(ZylQevSpy* ioSpy) const override;

  // ScenarioWriter.cpp and ScenarioReader.cpp.
  ZylQevErrorTypes Stream(ZylMathStream& ioStream) const override;
  ZylQevErrorTypes WriteToFile(const ZylUnicodeString& iPath) const override;
  int UnStream(ZylMathStream& ioStream) override;
  int ReadFromFile(const ZylUnicodeString& iPath) override;

  // PowderBedLayers.cpp.
  int GetNbPowderBedLayerIDs() const override;
  int GetNbPowderBedPoints() const override;
  unsigned GetMaxPowderBedLayerID() const override;
  ZylQevErrorTypes GetPowderBedTrajectoriesByTool(int iLayerID, TrajectoriesByTool& ioMap) const override;
  ZylQevErrorTypes GetPowderBedTrajectoriesOfLayer(unsigned iLayerID,
                                                   std::vector<ZylJuvTrajectory*>& ioList) const override;
  ZylQevErrorTypes GetPowderBedLayerZRange(unsigned iLayerID, ZRange& oRange) const override;
  ZylQevErrorTypes GetPowderBedTrajectoriesFromLayerInterval(const ZRange& iRange, TrajectoriesByTool& ioMap) override;
  void GetPowderbedAdditiveTrajectoryIterator(PowderbedAdditiveTrajectoryIterator*& oIterator) override;
  // Goes through Layers(), which is not const, so this query needs a scenario that may be changed.
  int GetNbPowderBedLayers() override { return static_cast<int>(Layers().size()); }

 private:
  class PowderbedAdditiveTrajectoryIteratorImpl;
  struct PowderBedPass;
  using Layer = ZylWoxDecoratedInterval1D<unsigned, double>;

  /// Null for an unknown identifier, `kNoID` among them.
  ZylJuvTool* FindTool(int iID) const;
  // Serves both kinds of trajectory: the caller passes m_Trajectories or m_MachineTrajectories,
  // while the tool is looked up in m_Tools in either case. False if one of the identifiers is
  // unknown.
  bool Associate(zyl::TrajectoryEntries& ioEntries, int iID, int iToolID);
  /// Adds all that the other scenario holds, behind the identifiers in use.
  void Append(const ZylQevScenarioImpl& iOther);

  // Taken before an addition, this is the shift for the precedences of appended machine
  // trajectories; taken after it, the new identifier.
  int NbMachineTrajectories() const { return static_cast<int>(m_MachineTrajectories.size()); }

  // The bodies of the calls above that may throw; each call answers its failure in their place.
  ZylQevErrorTypes ListAllParts(const ZylRawCollint& iIntervals, bool iReverse, ZylRawCollint& oQuadruples,
                                ZylRawCollint& oMachineQuadruples) const;
  ZylQevErrorTypes ExpandRangeWithMachines(unsigned iStart, unsigned iEnd, bool iReverse, ZylRawCollPV& oParts,
                                           ZylRawCollPV& oTools, ZylRawCollPV& oMachineParts,
                                           ZylRawCollPV& oMachineTools) const;

  ZylQevErrorTypes ExpandRange(unsigned iStart, unsigned iEnd, bool iReverse, ZylRawCollPV& oParts,
                               ZylRawCollPV& oTools, ZylRawCollint& oMachineQuadruples) const;
  bool ExtractParts(const zyl::TrajectoryEntries& iEntries, const ZylRawCollint& iQuadruples, bool iReverse,
                    ZylRawCollPV& oParts, ZylRawCollPV& oTools) const;

  std::vector<PowderBedPass> PowderBedPasses() const;
  const std::vector<Layer>& Layers();

  // Atomic because the adders raise it before they take the lock. It counts attempts, so a higher
  // value does not prove that the contents differ.
  std::atomic<std::uint64_t> m_ChangeCount = 0;
  // Mutable so that the const calls Lock and Unlock can use it.
  mutable tbb::spin_mutex m_Lock;

  /// A deque, because `m_SolidList` and the host point at the records.
  std::deque<ZylQevTypes::ZylQevSolid> m_Solids;
  // Holds plain addresses and owns nothing; the records belong to m_Solids.
  ZylRawCollPV m_SolidList;
  // Encloses the meshes of the solids added so far; a solid without a mesh adds nothing to it.
  ZylMathBox m_SolidsBox;

  // A position here is what the toolID of an entry refers to, so moving or removing a tool would
  // redirect the entries behind it.
  std::vector<zyl::Ref<ZylJuvTool>> m_Tools;

  zyl::TrajectoryEntries m_Trajectories;
  /// The first global index of each trajectory, so in ascending order.
  std::vector<int> m_FirstIndices;
  // The total so far and at once the first index of the next trajectory. Trajectories with 4 and 2
  // intervals have 5 and 3 positions: the first indices are 0 and 5, and the total is 8.
  int m_NbCuttingPoints = 0;

  /// All of them are machining trajectories.
  zyl::TrajectoryEntries m_MachineTrajectories;
  // Runs parallel to m_MachineTrajectories. An entry is the identifier of the predecessor as the
  // caller gave it, and may name none.
  std::vector<int> m_Precedences;

  // An unset optional is distinct from an empty list, so a scenario without layers can be told
  // from one whose layers are not stored.
  std::optional<std::vector<Layer>> m_Layers;
};
