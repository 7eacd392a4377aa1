#include <zyl/boolean/ZylWoxSDEDBSPCustomSpatialPartition.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iomanip>
#include <optional>

#include <zyl/boolean/ZylWoxSDEDBSPSpatialPartition.h>

#include "boolean/Partition.h"
#include "geometry/Boundary.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

using CountedPlanes = ZylWoxSDEDBSPCustomSpatialPartition::CountedPlanes;
using Planes = std::vector<ZylQevBSPPlane*>;

constexpr const char* kSubdivide = "ZylWoxSDEDBSPCustomSpatialPartition::Subdivide";
constexpr int kPrintedDigits = 10;

/// The ranks of the chosen heights, each before those of its two halves, so that the slabs form a balanced tree.
constexpr std::array<std::size_t, 7> kBalancedOrder{3, 1, 0, 2, 5, 4, 6};
constexpr std::size_t kNbChosen = kBalancedOrder.size();

/// Positions in a list of candidates.
using Choice = std::array<std::size_t, kNbChosen>;

/// The axis of the largest signed coefficient of the normal, when that one is positive: a tilted plane cuts the slabs
/// across the axis that it faces most.
std::optional<std::size_t> FindPositiveAxis(const ZylQevBSPPlane& plane) {
  const double a = plane.GetDouble(0);
  const double b = plane.GetDouble(1);
  const double c = plane.GetDouble(2);
  const std::size_t axis = b > c ? (b > a ? 1 : 0) : (a > c ? 0 : 2);
  if (!(plane.GetDouble(axis) > 0) || !std::isfinite(-plane.GetDouble(3) / plane.GetDouble(axis))) return std::nullopt;
  return axis;
}

/// Where a plane crosses the axis of its largest positive coefficient.
double GetHeight(const ZylQevBSPPlane* plane) {
  const std::size_t axis = *FindPositiveAxis(*plane);
  return -plane->GetDouble(3) / plane->GetDouble(axis);
}

/// The most frequent planes, from the lowest to the highest: seven, or all that share the top count and one more.
Planes ListCandidates(const CountedPlanes& planes) {
  Planes candidates;
  for (const auto& [plane, count] : planes) {
    candidates.push_back(plane);
    if (candidates.size() >= kNbChosen && count != planes.front().second) break;
  }
  std::ranges::stable_sort(candidates, {}, GetHeight);
  return candidates;
}

/// Moves each position to the middle of the candidates that are nearest to it. One that has none stays.
void Refine(const Planes& candidates, Choice& choice) {
  Choice sums{};
  Choice sizes{};
  for (std::size_t candidate = 0; candidate < candidates.size(); ++candidate) {
    const auto distance = [&](std::size_t rank) {
      return std::abs(GetHeight(candidates[choice[rank]]) - GetHeight(candidates[candidate]));
    };
    std::size_t nearest = 0;
    for (std::size_t rank = 1; rank < kNbChosen; ++rank) {
      if (distance(rank) <= distance(nearest)) nearest = rank;
    }
    sums[nearest] += candidate;
    ++sizes[nearest];
  }
  for (std::size_t rank = 0; rank < kNbChosen; ++rank) {
    if (sizes[rank] > 0) choice[rank] = sums[rank] / sizes[rank];
  }
}

/// The planes to cut by, in the order of the cuts.
Planes ChoosePlanes(const CountedPlanes& planes) {
  Planes chosen;
  if (planes.size() <= kNbChosen) {
    for (const auto& [plane, count] : planes) chosen.push_back(plane);
    return chosen;
  }

  PrintLine(kSubdivide, ", choice of ", kNbChosen, " planes among ", planes.size());
  const Planes candidates = ListCandidates(planes);
  Choice choice;
  for (std::size_t rank = 0; rank < kNbChosen; ++rank) choice[rank] = rank * candidates.size() / kNbChosen;
  if (planes.size() > 2 * kNbChosen) Refine(candidates, choice);
  for (const std::size_t rank : kBalancedOrder) chosen.push_back(candidates[choice[rank]]);
  return chosen;
}

void PrintChoice(const ZylMathBox& box, const Planes& planes) {
  PrintLine(std::setprecision(kPrintedDigits), kSubdivide, ", m_GlobalBox zMin = ", box.GetLowLimit().z,
            ", zMax = ", box.GetHighLimit().z);
  for (std::size_t i = 0; i < planes.size(); ++i) {
    PrintLine(std::setprecision(kPrintedDigits), kSubdivide, ", Plan #", i + 1, " z = ", GetHeight(planes[i]));
  }
}

/// Each plane cuts the first slab that it crosses.
std::vector<PartitionCell> CutSlabs(const PartitionCell& whole, const Planes& planes) {
  std::vector<PartitionCell> slabs{whole};
  for (ZylQevBSPPlane* plane : planes) {
    const std::size_t axis = *FindPositiveAxis(*plane);
    const double height = GetHeight(plane);
    const auto crossed = std::ranges::find_if(slabs, [&](const PartitionCell& slab) {
      return slab.box.GetLowLimit()[axis] < height && height < slab.box.GetHighLimit()[axis];
    });
    if (crossed == slabs.end()) continue;
    const BySide<PartitionCell> halves = SplitCell(*crossed, *plane, axis, height);
    *crossed = halves[kRear];
    slabs.push_back(halves[kFront]);
  }
  return slabs;
}

}  // namespace

ZylQevErrorTypes ZylWoxSDEDBSPCustomSpatialPartition::Subdivide(double iRatio) try {
  if (!m_Root) return kFailure;
  CountedPlanes usable;
  for (const auto& counted : m_Planes) {
    if (!counted.first) return kFailure;
    if (FindPositiveAxis(*counted.first)) usable.push_back(counted);
  }

  const Planes planes = ChoosePlanes(usable);
  PrintChoice(m_GlobalBox, planes);
  for (const PartitionCell& slab : CutSlabs({m_GlobalBox, m_Root.get()}, planes)) {
    if (const auto error = ZylWoxSDEDBSPSpatialPartition(slab.node, m_Factory, slab.box).Subdivide(iRatio)) {
      return FailPlainly(error, kSubdivide, " : error in PartitionOper.Subdivide !!!");
    }
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxSDEDBSPCustomSpatialPartition::Subdivide");
}
