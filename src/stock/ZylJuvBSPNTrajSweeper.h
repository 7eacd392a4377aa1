#pragma once

#include <vector>

#include <zyl/geometry/ZylQevBSPExtraAttribute.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>
#include <zyl/sweep/ZylQevSweepElementaryStructure.h>

#include "stock/ToolProfile.h"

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
