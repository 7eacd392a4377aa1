#pragma once

#include <vector>

#include <zyl/stock/ZylJuvCollisionCallback.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>

#include "stock/ElementaryMove.h"
#include "stock/Parts.h"
#include "stock/ZylJuvBSPNTrajSweeper.h"

namespace zyl {

/// Finds where the machine's head meets the material, move by move, without changing the material.
class HeadCheck {
 public:
  /// Who hears of a collision; either may be null.
  struct Listeners {
    ZylQevBSPVisuCallback* polygons;
    ZylJuvCollisionCallback* collisions;
  };

  HeadCheck(ZylQevBSPSweepGeneratorManager& manager, bool extendsProfiles) : m_Sweeper(manager, extendsProfiles) {}

  ZylJuvBSPNTrajSweeper& Sweeper() { return m_Sweeper; }

  /// Readies the check for the moves of one part. Fails for a head that cannot be swept.
  ZylQevErrorTypes BeginPart(const Pass& head);

  /// Checks one move of that part, which runs between the two global indices.
  ZylQevErrorTypes Run(ZylQevBSPTree& stock, const ElementaryMove& move, unsigned startIndex, unsigned endIndex,
                       const Listeners& listeners);

 private:
  ZylQevErrorTypes FindCellsInReach(ZylQevBSPTree& stock);
  void WriteDebugFiles();

  ZylJuvBSPNTrajSweeper m_Sweeper;
  ZylMathOBB m_SweptBox;  ///< Holds the head along the whole part.
  /// The spatial cells that this box may touch. They are sought again only while there is none: a deposit can add one.
  std::vector<Ref<ZylQevBSPTreeNode>> m_CellsInReach;
  unsigned m_NbDebugFiles = 0;
};

}  // namespace zyl
