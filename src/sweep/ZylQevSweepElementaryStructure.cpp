/*
 * Holds the result of one sweep and owns its polyhedron and tree through references adopted from
 * raw pointers.
 */
#include <zyl/sweep/ZylQevSweepElementaryStructure.h>

#include <utility>

using namespace zyl;

ZylQevSweepElementaryStructure::~ZylQevSweepElementaryStructure() = default;

ZylQevSweepElementaryStructure& ZylQevSweepElementaryStructure::operator=(
    ZylQevSweepElementaryStructure&& ioOther) noexcept {
  m_Box = ioOther.m_Box;
  m_BoundingPlanes = std::exchange(ioOther.m_BoundingPlanes, {});
  m_Polyhedron = std::move(ioOther.m_Polyhedron);
  m_Tree = std::move(ioOther.m_Tree);
  m_IsConvex = ioOther.m_IsConvex;
  m_IsComputed = ioOther.m_IsComputed;
  return *this;
}

void ZylQevSweepElementaryStructure::SetPolyhedron(ZylQevBSPPolyhedron* iPolyhedron, bool iReleasePrevious) {
  // Detaching first keeps the assignment from releasing the old polyhedron, whose reference is
  // then left to the caller.
  if (!iReleasePrevious) m_Polyhedron.detach();
  m_Polyhedron = Adopt(iPolyhedron);
}

void ZylQevSweepElementaryStructure::SetBSPTree(ZylQevBSPTree* iTree) {
  // The former tree is likewise let go without a release.
  m_Tree.detach();
  m_Tree = Adopt(iTree);
}
