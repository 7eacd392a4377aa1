#pragma once

#include <string>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPExtraAttribute.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>
#include <zyl/sweep/ZylQevSweepElementaryStructure.h>

#include "stock/ToolProfile.h"
#include "sweep/DeferredPiece.h"

class ZylQevPerfo;

/// Sweeps one tool at a time along ranges of a trajectory part. Give it the part, then the tool, then run it.
class ZylJuvBSPNTrajSweeper {
 public:
  /// The manager is borrowed. With `iExtendsProfiles`, tools that do not end in a cylinder get one on top.
  ZylJuvBSPNTrajSweeper(ZylQevBSPSweepGeneratorManager& iManager, bool iExtendsProfiles)
      : m_Manager(iManager), m_ExtendsProfiles(iExtendsProfiles) {}

  void SetPerfoSpy(ZylQevPerfo* iSpy) { m_Spy = iSpy; }
  /// Holds from the next change of tool on.
  void SetDiscretization(const zyl::Faceting& iFaceting) { m_Faceting = iFaceting; }

  /// Refuses a powder bed.
  ZylQevErrorTypes SetTrajectory(ZylJuvTrajectory* iTrajectory);
  /// Finds the generator for the tool on the current trajectory. After a refusal nothing can be swept.
  ZylQevErrorTypes SetTool(ZylJuvTool* iTool);
  /// The box, in its own frame, of that tool as it is swept: widened and perhaps extended.
  ZylMathBox GetToolBox() const { return m_Shapes.back().tool->GetBoundingBox(); }

  /// Replaces the elementary sweeps by those of the intervals `iFirst` to `iLast - 1`.
  ZylQevErrorTypes Run(int iFirst, int iLast);

  /// The sweep of a move in two steps. `Plan` does, in the order of the moves, all that the next moves' sweeps read of
  /// this one: their floors, the previous sweep, the planes in the factory. `Complete` then builds the pieces and
  /// their elementary sweeps; it reads neither the sweeper nor its generator, so any thread may call it while the next
  /// moves are planned, as long as the factory is not compacted meanwhile.
  struct PlannedSweep {
    ZylQevBSPSweepGenerator::SweepResult_t result;
    std::vector<zyl::DeferredPiece> deferred;
    ZylQevBSPExtraAttribute attribute;
    ZylQevBSPSweepGenerator::MoveType type{};
    std::vector<ZylQevSweepElementaryStructure> sweeps;  ///< What `GetElementarySweeps` would answer after `Run`.

    /// `ioLines` holds the lines written while the sweep was planned; those of the building go among them as `Run`
    /// would have written them. Only pieces that cannot fail are left to it.
    void Complete(std::string& ioLines);
  };
  /// Leaves the elementary sweeps empty. Lines written while planning belong before those of `Complete`.
  ZylQevErrorTypes Plan(int iFirst, int iLast, PlannedSweep& oSweep);
  /// Holds the elementary sweeps of a completed plan, as `Run` holds its own until the next run.
  void Keep(std::vector<ZylQevSweepElementaryStructure>&& iSweeps) { m_Sweeps = std::move(iSweeps); }
  const std::vector<ZylQevSweepElementaryStructure>& GetElementarySweeps() const { return m_Sweeps; }

 private:
  /// A tool made of lines, as the generators want it.
  struct DiscretizedTool {
    std::vector<ZylMathPoint2D> polyline;
    zyl::Faceting faceting;
    zyl::Ref<ZylQevAnalyticalTool> tool;
  };

  ZylQevErrorTypes ChangeTool(ZylJuvTool& iTool);
  ZylQevErrorTypes ChooseGenerator();
  ZylQevBSPExtraAttribute GetAttribute(int iFirst) const;
  ZylQevErrorTypes ComputeElementarySweep3X(int iFirst, int iLast, const ZylQevBSPExtraAttribute& iAttribute);
  /// The checks of `Run`.
  ZylQevErrorTypes CheckRange(int iFirst, int iLast);

  ZylQevBSPSweepGeneratorManager& m_Manager;
  bool m_ExtendsProfiles;
  ZylQevPerfo* m_Spy = nullptr;
  zyl::Faceting m_Faceting;

  zyl::Ref<ZylJuvTrajectory> m_Trajectory;
  zyl::Ref<ZylJuvTool> m_Tool;
  /// Every shape met so far, the current one last. A tool that comes back finds its generators again.
  std::vector<DiscretizedTool> m_Shapes;
  ZylQevBSPSweepGenerator* m_BSPSweeper = nullptr;
  std::vector<ZylQevSweepElementaryStructure> m_Sweeps;
};
