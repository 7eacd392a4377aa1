#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBase.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/mesh/ZylQevSolid.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/ZylRawColl.h>
#include <zyl/platform/system/ZylUnicodeString.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

class ZylJuvTool;
class ZylMathStream;
class ZylQevSpy;
class ZylQevTool;
class ZylQevTrajectory;

/// All the inputs of one simulation: solids, tools, trajectories and the trajectories of the machine's head. Each kind
/// has its own identifiers, counted from 1 in the order of addition. Nothing is ever removed.
///
/// A global index numbers the positions of all the trajectories in a row, from 0: a trajectory of N intervals owns
/// N + 1 of them, and no move lies between its last one and the first one of the next trajectory. A machine trajectory
/// goes with the trajectory of the same identifier.
///
/// The scenario keeps a reference on what is added and lends what it answers. Additions other than of solids, and
/// `Stream`, take its lock. Queries take none, so they must not run beside these.
class ZYL_API ZylQevScenario : public ZylQevBase {
 public:
  /// What stands in place of an identifier when there is none.
  enum Refusal { kNoID = -1, kNullVolume = -2, kBadOrientation = -3 };

  struct LocalIndex {
    int trajectoryID;
    int localIndex;
    bool isMachine;
  };

  struct QevScenarioProperties {
    int AllSolidsAreBoxes = 1;
    int NbStockSolids = 0;
    /// Stock solids that are open or have no volume.
    int NbInvalidStockSolids = 0;
    int NbFinalPartSolids = 0;
    int NbFixtureSolids = 0;
    /// The most demanding of 3, 5 and 6 axes among the machining trajectories.
    int MaxMoveType = ZylJuvTrajectory::kMoveUnset;
    int NbPoints = 0;
    int NbTrajectories = 0;
    /// Shares of `NbPoints`; 2.5 axes count as 3.
    float Ratio3Axis = 0;
    float Ratio5Axis = 0;
    float Ratio6Axis = 0;
    /// Lasers are counted here, and have no bearing on the fields below.
    int NbTools = 0;
    bool HasHollowTool = false;
    bool AllToolsConvertible = true;
    bool SinglePartTools = true;
    bool HasPolyhedralTool = false;
    float MinToolRadius = 0;
  };

  using TrajectoriesByTool = std::unordered_map<ZylJuvTool*, std::vector<ZylJuvTrajectory*>>;
  /// The lower and the upper height.
  using ZRange = std::array<double, 2>;

  struct PowderBedAdditiveTrajectoryByLayer_t {
    double zLow = 0;
    double zHigh = 0;
    TrajectoriesByTool trajectories;
  };

  /// Walks the powder-bed layers upwards. This base has none.
  class ZYL_API PowderbedAdditiveTrajectoryIterator {
   public:
    virtual ~PowderbedAdditiveTrajectoryIterator() = default;
    virtual void Begin() {}
    virtual bool End() const { return true; }
    virtual PowderbedAdditiveTrajectoryIterator& operator++() { return *this; }
    virtual PowderBedAdditiveTrajectoryByLayer_t operator*() const { return {}; }
  };

  /// The number of additions and associations that were asked for, refused ones included.
  virtual std::uint64_t GetChangeCount() const = 0;

  /// Answers the identifier of the scenario's copy of the record. With `iCheckStockSolid` a stock is refused when its
  /// mesh is open (-1), has no volume (-2) or is not oriented outwards (-3).
  virtual int AddNewSolid(const ZylQevTypes::ZylQevSolid& iSolid, bool iCheckStockSolid) = 0;

  /// The box around the solids.
  virtual void GetGlobalBox(ZylMathBox& oBox) const = 0;
  /// The box around the solids and around each trajectory's tool at each of its points.
  virtual void GetGlobalBoxWithSweeps(ZylMathBox& oBox) const = 0;
  /// A box around the tools at the points between two global indices. Answers 49 when the range cannot be expanded.
  virtual ZylQevErrorTypes GetOBBAlongTraj(unsigned iStart, unsigned iEnd, ZylMathOBB& oOBB) const = 0;

  /// Answer the identifier, or -1 for null. The trajectory gets its cutting indices, and goes from 3 to 2.5 axes when
  /// none of its moves has a component along the tool axis. It must not change afterwards.
  virtual int AddTrajectory(ZylQevTrajectory* iTrajectory) = 0;
  virtual int AddTrajectory(ZylJuvTrajectory* iTrajectory) = 0;
  /// Does nothing.
  virtual void EndOfTrajectories() = 0;

  /// Answer the identifier, or -1 for null. A profile loses its elements without length.
  virtual int AddTool(ZylQevTool* iTool) = 0;
  virtual int AddTool(ZylJuvTool* iTool) = 0;

  /// Null for an unknown identifier and, where a machining object is asked for, for an additive one.
  virtual void GetTrajectory(int iID, ZylQevTrajectory*& oTrajectory) const = 0;
  virtual void GetTrajectory(int iID, ZylJuvTrajectory*& oTrajectory) const = 0;
  virtual void GetMachineTrajectory(int iID, ZylQevTrajectory*& oTrajectory) const = 0;
  virtual void GetTool(int iID, ZylQevTool*& oTool) const = 0;
  virtual void GetTool(int iID, ZylJuvTool*& oTool) const = 0;

  /// -1 when there is no such trajectory or it has no tool.
  virtual int GetToolIDOfTrajectory(int iID) const = 0;
  virtual int GetToolIDOfMachineTrajectory(int iID) const = 0;
  /// Replaces the trajectory's tool, if it has one. Answers 10 for an unknown identifier.
  virtual ZylQevErrorTypes AssociateTrajectoryWithTool(int iTrajID, int iToolID) = 0;

  /// Append the parts of the trajectories between two global indices, as new `ZylJuvTrajectory*` that the caller
  /// releases even after a failure, and the borrowed `ZylJuvTool*` of each. Trajectories without tool are left out.
  /// Answer 12 without tools or trajectories, 15 for an index that no trajectory holds and 1 when a part cannot be
  /// extracted. The time depends on the size of the range, not on that of the scenario.
  virtual ZylQevErrorTypes GenerateTrajectoriesFrom(unsigned iStart, unsigned iEnd, ZylRawCollPV& oParts,
                                                    ZylRawCollPV& oTools, ZylRawCollPV& oMachineParts,
                                                    ZylRawCollPV& oMachineTools, int iUnused, bool iReverse) const = 0;
  virtual ZylQevErrorTypes GenerateTrajectoriesFrom(unsigned iStart, unsigned iEnd, ZylRawCollPV& oParts,
                                                    ZylRawCollPV& oTools, int iUnused, bool iReverse) const = 0;

  /// Turn pairs of global indices into four numbers for each part: trajectory, tool, local start and local end. An end
  /// beyond the scenario stands for its last index. Answer 15 for an index that no trajectory holds.
  virtual ZylQevErrorTypes GetListOfTrajFromIntervals(const ZylRawCollint& iIntervals, ZylRawCollint& oQuadruples,
                                                      int iUnused, bool iReverse) const = 0;
  virtual ZylQevErrorTypes GetListOfTrajFromIntervals(const ZylRawCollint& iIntervals, ZylRawCollint& oQuadruples,
                                                      ZylRawCollint& oMachineQuadruples, int iUnused,
                                                      bool iReverse) const = 0;

  /// -1 when there is no such trajectory, or the trajectory has no such point.
  virtual int GetGlobalIndexFromLocalIndex(int iTrajID, int iLocalIndex) const = 0;
  /// Appends a record for the trajectory that holds the index and one for its machine trajectory, and tells for each
  /// whether there is one.
  virtual std::pair<bool, bool> GetLocalIndexFromGlobalIndex(int iGlobalIndex,
                                                             std::vector<LocalIndex>& ioRecords) const = 0;
  /// False, with the outputs untouched, when no trajectory holds the index.
  virtual bool GetLocalIndexFromGlobalIndex(int iGlobalIndex, int& oTrajID, int& oLocalIndex) const = 0;
  /// Does nothing.
  virtual void Update() {}

  /// The number of global indices.
  virtual int GetNbCuttingPoints() const = 0;
  virtual int GetNbTrajectories() const = 0;
  virtual int GetNbTools() const = 0;
  /// One for each trajectory, whether it has a tool or not.
  virtual int GetNbAssociations() const = 0;
  /// The tool of the trajectory that holds the index, or null.
  virtual ZylJuvTool* GetToolFromGlobalIndex(unsigned iGlobalIndex) const = 0;

  /// Answers the identifier, or -1 for null. The cutting indices go on from those of the machine trajectory
  /// `iPrecedence`, or start at 0 when there is no such trajectory yet.
  virtual int AddMachineTrajectory(ZylQevTrajectory* iTrajectory, int iPrecedence) = 0;
  /// The machine's head is one of the tools. Answers 10 for an unknown identifier.
  virtual ZylQevErrorTypes AssociateMachineTrajectoryWithMachine(int iMachineTrajID, int iToolID) = 0;

  /// Writes all but the solids without mesh. Answers 18 for a machine trajectory without head, or the failure of the
  /// first record that cannot be written; the stream is then incomplete.
  virtual ZylQevErrorTypes Stream(ZylMathStream& ioStream) const = 0;
  /// Appends a streamed scenario, whose identifiers move up behind those in use, and answers 0. A stock that fails its
  /// checks answers as in `AddNewSolid`, an invalid association 10 and any other invalid record a positive code; a
  /// stream that ends too soon, or memory that runs out, 1. The scenario changes only on success.
  virtual int UnStream(ZylMathStream& ioStream) = 0;
  /// Answers as `Stream`, or 1 when the disk fails. After a failure the previous file is whole.
  virtual ZylQevErrorTypes WriteToFile(const ZylUnicodeString& iPath) const = 0;
  /// Answers 1 for a file that is missing, cut short or damaged. A file whose checksum holds is given to `UnStream`,
  /// whose answer is passed on.
  virtual int ReadFromFile(const ZylUnicodeString& iPath) = 0;

  /// Null for an unknown identifier.
  virtual ZylQevTypes::ZylQevSolid* GetSolid(unsigned iID) const = 0;
  /// The `ZylQevTypes::ZylQevSolid*` by identifier.
  virtual const ZylRawCollPV& GetListOfSolids() const = 0;
  virtual int GetNbSolids() const = 0;

  /// Reports the numbers of trajectories, points and tools to the spy, if there is one.
  virtual void DumpStatistics(ZylQevSpy* /*ioSpy*/) const {}
  /// Appends the outcome of each analytical tool's conversion to the messages. `MaxMoveType`, `HasHollowTool`,
  /// `SinglePartTools` and `HasPolyhedralTool` build on the values passed in.
  virtual void GetScenarioProperties(QevScenarioProperties& ioProperties,
                                     std::vector<ZylUnicodeString>& ioMessages) const = 0;

  /// The number of distinct layer identifiers among the powder-bed trajectories.
  virtual int GetNbPowderBedLayerIDs() const = 0;
  virtual int GetNbPowderBedPoints() const = 0;
  /// Appends the trajectories with that layer identifier whose tool is a powder-bed laser.
  virtual ZylQevErrorTypes GetPowderBedTrajectoriesByTool(int iLayerID, TrajectoriesByTool& ioMap) const = 0;
  /// Appends all the trajectories with that layer identifier.
  virtual ZylQevErrorTypes GetPowderBedTrajectoriesOfLayer(unsigned iLayerID,
                                                           std::vector<ZylJuvTrajectory*>& ioList) const = 0;
  /// The heights that the lasers reach on these trajectories; the largest and the lowest double when there is none.
  virtual ZylQevErrorTypes GetPowderBedLayerZRange(unsigned iLayerID, ZRange& oRange) const = 0;

  /// The height layers are the slices over which the set of trajectories that a laser melts does not change. They are
  /// built at the first call of one of these three operations, and later additions do not alter them.
  ///
  /// Appends, in the order of their identifiers, the trajectories of the layers that the range overlaps.
  virtual ZylQevErrorTypes GetPowderBedTrajectoriesFromLayerInterval(const ZRange& iRange,
                                                                     TrajectoriesByTool& ioMap) = 0;
  /// The caller deletes the iterator, before the scenario dies. Null when memory runs out.
  virtual void GetPowderbedAdditiveTrajectoryIterator(PowderbedAdditiveTrajectoryIterator*& oIterator) = 0;
  virtual int GetNbPowderBedLayers() = 0;

  /// 0 without powder-bed trajectories.
  virtual unsigned GetMaxPowderBedLayerID() const = 0;

  /// The scenario's spin lock, which is not reentrant.
  virtual void Lock() const = 0;
  virtual void Unlock() const = 0;
};

/// A new empty scenario, which the caller releases, or null when memory runs out.
ZYL_API ZylQevScenario* ZylCreateQevScenario();
