#include "boolean/Sprouts.h"

#include <span>

namespace zyl {

void Sprouts::AddLeaf(const Place& leaf, const CellStore::Cell& cell) {
  m_Sprouts.push_back({leaf, cell, m_Faces.size()});
  m_Cells.ListSurface(cell, m_Faces);
}

void Sprouts::Leave(const Place& node, const CellStore::Cell& cell, const Mark& mark) {
  if (m_Sprouts.size() == mark.nbSprouts) return;
  if (m_NbObstacles != mark.nbObstacles) {
    Flush(mark.nbSprouts);
    return;
  }
  // The faces that have reached a leaf on which the boolean acts are those that will show, and they show everywhere.
  m_Sprouts.resize(mark.nbSprouts + 1);
  m_Sprouts.back() = {node, cell, m_Sprouts.back().firstFace};
  m_Result.children.resize(mark.nbChildren);
}

void Sprouts::Flush(std::size_t first) {
  for (; m_Sprouts.size() > first; m_Sprouts.pop_back()) {
    const Sprout& sprout = m_Sprouts.back();
    const std::span faces = std::span(m_Faces).subspan(sprout.firstFace);
    m_Result.grafts.push_back({sprout.place, m_Cells.MakeFaces(sprout.cell, faces), /*isConvex=*/true});
    m_Faces.resize(sprout.firstFace);
  }
}

}  // namespace zyl
