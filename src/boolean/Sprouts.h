#pragma once

#include <cstddef>
#include <vector>

#include "boolean/CellStore.h"
#include "boolean/ReachTheLeaves.h"

namespace zyl {

/// Turns the leaves that a depth-first walk of a convex piece reaches into the fewest grafts.
///
/// When the piece swallows all the boundary that a subtree shows, the only boundary left in its cell is made of whole
/// faces of the piece. One chain of those then replaces the subtree, where a chain under each leaf would keep the
/// subtree's planes, and cut those faces and all later ones by them. A tool does this to its own front at every move.
class Sprouts {
 public:
  /// The state of the walk when it entered a node.
  struct Mark {
    std::size_t nbSprouts;
    std::size_t nbChildren;
    std::size_t nbObstacles;
  };

  Sprouts(CellStore& cells, ReachTheLeavesResult_t& result) : m_Cells(cells), m_Result(result) {}

  Mark GetMark() const { return {m_Sprouts.size(), m_Result.children.size(), m_NbObstacles}; }

  /// The cell must stay valid until the walk leaves the leaf's mother.
  void AddLeaf(const Place& leaf, const CellStore::Cell& cell);

  /// The subtrees that the walk is in keep some boundary of their own, or may.
  void AddObstacle() { ++m_NbObstacles; }

  /// The walk leaves a node, which it entered at the mark with this cell.
  void Leave(const Place& node, const CellStore::Cell& cell, const Mark& mark);

  /// Makes grafts of the sprouts from this one on.
  void Flush(std::size_t first);

 private:
  /// A subtree to be replaced. Its faces run up to those of the next sprout.
  struct Sprout {
    Place place;
    CellStore::Cell cell;
    std::size_t firstFace;
  };

  CellStore& m_Cells;
  ReachTheLeavesResult_t& m_Result;
  std::vector<Sprout> m_Sprouts;
  std::vector<CellStore::Index> m_Faces;
  std::size_t m_NbObstacles = 0;
};

}  // namespace zyl
