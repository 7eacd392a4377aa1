#include <zyl/boolean/ZylWoxSDEDBSPSpatialPartition.h>

#include <cstddef>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>

#include "boolean/Partition.h"
#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

/// The axis of the longest side; the first of equals.
std::size_t GetLongestSide(const ZylMathBox& box) {
  const ZylMathVector size = box.GetDiagonal();
  const std::size_t longer = size.y > size.x ? 1 : 0;
  return size.z > size[longer] ? 2 : longer;
}

/// Never the opposite plane, which would exchange the two halves.
Ref<ZylQevBSPPlane> GetAxisPlane(ZylQevBSPObjectFactory& factory, std::size_t axis, double coordinate) {
  PlaneEquation equation{0, 0, 0, -coordinate};
  equation[axis] = 1;
  bool reversed = false;
  return Adopt(factory.GetPlane(equation, reversed, kQuantize));
}

/// A cell costs two nodes and a plane, about half a kilobyte: this many take several gigabytes.
constexpr unsigned kMostCuts = 24;

/// Whether the halving stops within `kMostCuts` levels. All cells of a level have the size of the first one, so it is
/// followed alone.
bool AreCellsBounded(const ZylMathBox& box, double ratio) {
  const ZylMathVector whole = box.GetDiagonal();
  ZylMathBox cell = box;
  for (unsigned cuts = 0; cuts <= kMostCuts; ++cuts) {
    const std::size_t axis = GetLongestSide(cell);
    const double low = cell.GetLowLimit()[axis];
    const double high = cell.GetHighLimit()[axis];
    const double middle = (low + high) / 2;
    if (!(low < middle && middle < high) || ratio > (high - low) / whole[axis]) return true;
    ZylMathPoint rearHigh = cell.GetHighLimit();
    rearHigh[axis] = middle;
    cell = {cell.GetLowLimit(), rearHigh};
  }
  return false;
}

}  // namespace

ZylQevErrorTypes ZylWoxSDEDBSPSpatialPartition::Subdivide(double iRatio) try {
  if (!m_Root) return kSuccess;
  if (IsNull(m_Factory, "m_Factory")) return kFailure;
  if (!(iRatio > 0)) return Fail(kInvalidArgument, "The ratio of a spatial partition must be positive");
  if (!AreCellsBounded(m_GlobalBox, iRatio)) {
    return Fail(kOutOfRange, "The ratio ", iRatio, " of a spatial partition asks for more than 2^", kMostCuts,
                " cells");
  }

  m_Root->SetMatterSide(MatterSide::kOut);
  WalkStack<PartitionCell> stack{{m_GlobalBox, m_Root.get()}};
  while (!stack.empty()) {
    const PartitionCell cell = stack.back();
    stack.pop_back();
    const std::size_t axis = GetLongestSide(cell.box);
    const double low = cell.box.GetLowLimit()[axis];
    const double high = cell.box.GetHighLimit()[axis];
    const double middle = (low + high) / 2;
    if (!(low < middle && middle < high) || iRatio > (high - low) / m_GlobalBox.GetDiagonal()[axis]) continue;

    const Ref<ZylQevBSPPlane> plane = GetAxisPlane(*m_Factory, axis, middle);
    if (IsNull(plane, "plane")) return kFailure;
    for (const PartitionCell& half : SplitCell(cell, *plane, axis, middle)) stack.push_back(half);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxSDEDBSPSpatialPartition::Subdivide");
}
