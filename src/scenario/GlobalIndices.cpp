/*
 * Translates between global indices, which count the points of all trajectories in one row, and
 * pairs of a trajectory id and a local index. On top of that it turns global intervals into
 * quadruples of id, tool id, first and last local index, and then extracts a new trajectory for
 * each quadruple. Machine trajectories take the same path with the same ids and local indices, but
 * only for intervals that end within the ids they cover.
 */
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "scenario/ZylQevScenarioImpl.h"

using namespace zyl;

namespace {

constexpr int kQuadrupleSize = 4;
constexpr int kNoIndex = -1;

// A global index taken apart. Ids count from 1, so 0 stands for no trajectory, while local indices
// count from 0.
struct Position {
  int id = 0;
  int local = 0;
};

/// Lists the stretch of each trajectory with a tool from the lower position to the higher one, or back.
void ListParts(const TrajectoryEntries& entries, Position low, Position high, bool reverse, ZylRawCollint& quadruples) {
  for (int step = 0; step <= high.id - low.id; ++step) {
    const int id = reverse ? high.id - step : low.id + step;
    const TrajectoryEntry& entry = entries[id - 1];
    const int from = id == low.id ? low.local : 0;
    const int to = id == high.id ? high.local : entry.trajectory->GetNbIntervals();
    // The interval only meets a point of its first or last trajectory here. Forwards such a
    // stretch is left out, but in reverse it is listed. An inner trajectory without intervals is
    // listed both ways.
    const bool isOnlyTouched = from == to && (id == low.id || id == high.id);
    if (!entry.HasTool() || (isOnlyTouched && !reverse)) continue;
    // From point 2 of trajectory 1, which has 4 intervals, to point 1 of trajectory 2, the
    // stretches are 2 to 4 and 0 to 1. In reverse, trajectory 2 comes first with 1 to 0, then
    // trajectory 1 with 4 to 2.
    for (const int value : {id, entry.toolID, reverse ? to : from, reverse ? from : to}) quadruples.Append(value);
  }
}

ZylQevErrorTypes FailExpansion(ZylQevErrorTypes code, const char* reason) {
  return FailPlainly(code, "ZylQevScenarioImpl::GenerateTrajectoriesFrom : ", reason);
}

}  // namespace

int ZylQevScenarioImpl::GetGlobalIndexFromLocalIndex(int iTrajID, int iLocalIndex) const {
  if (iTrajID < 1 || iTrajID > std::ssize(m_Trajectories)) return kNoIndex;
  const int nbIntervals = m_Trajectories[static_cast<std::size_t>(iTrajID) - 1].trajectory->GetNbIntervals();
  // The upper bound is included, since 4 intervals have 5 points, with local indices 0 to 4.
  if (iLocalIndex < 0 || iLocalIndex > nbIntervals) return kNoIndex;
  return m_FirstIndices[static_cast<std::size_t>(iTrajID) - 1] + iLocalIndex;
}

bool ZylQevScenarioImpl::GetLocalIndexFromGlobalIndex(int iGlobalIndex, int& oTrajID, int& oLocalIndex) const {
  if (iGlobalIndex < 0 || iGlobalIndex >= m_NbCuttingPoints) return false;
  // The number of first indices not above the global one is the id, counted from 1. With first
  // indices 0, 5 and 8, global index 6 has two of them at or below it, which gives trajectory 2
  // and local index 1. The first indices must be in ascending order.
  oTrajID = static_cast<int>(std::ranges::upper_bound(m_FirstIndices, iGlobalIndex) - m_FirstIndices.begin());
  oLocalIndex = iGlobalIndex - m_FirstIndices[oTrajID - 1];
  return true;
}

// Appends one record for the trajectory and, if its id has a machine trajectory, a second one with
// the same indices. The answer tells which of the two were appended; an index out of range appends
// nothing.
std::pair<bool, bool> ZylQevScenarioImpl::GetLocalIndexFromGlobalIndex(int iGlobalIndex,
                                                                       std::vector<LocalIndex>& ioRecords) const {
  Position position;
  if (!GetLocalIndexFromGlobalIndex(iGlobalIndex, position.id, position.local)) return {false, false};
  ioRecords.push_back({position.id, position.local, /*isMachine=*/false});
  if (position.id > NbMachineTrajectories()) return {true, false};
  ioRecords.push_back({position.id, position.local, /*isMachine=*/true});
  return {true, true};
}

ZylJuvTool* ZylQevScenarioImpl::GetToolFromGlobalIndex(unsigned iGlobalIndex) const {
  Position position;
  // An index too large for an `int` turns negative in the cast and is refused like any other out
  // of range.
  if (!GetLocalIndexFromGlobalIndex(static_cast<int>(iGlobalIndex), position.id, position.local)) return nullptr;
  return FindTool(GetToolIDOfTrajectory(position.id));
}

ZylQevErrorTypes ZylQevScenarioImpl::GetListOfTrajFromIntervals(const ZylRawCollint& iIntervals,
                                                                ZylRawCollint& oQuadruples, int, bool iReverse) const {
  return AnswerWithoutThrowing(kFailure, "ZylQevScenarioImpl::GetListOfTrajFromIntervals", [&] {
    ZylRawCollint machineQuadruples;
    return GetListOfTrajFromIntervals(iIntervals, oQuadruples, machineQuadruples, 0, iReverse);
  });
}

ZylQevErrorTypes ZylQevScenarioImpl::GetListOfTrajFromIntervals(const ZylRawCollint& iIntervals,
                                                                ZylRawCollint& oQuadruples,
                                                                ZylRawCollint& oMachineQuadruples, int,
                                                                bool iReverse) const {
  return AnswerWithoutThrowing(kFailure, "ZylQevScenarioImpl::GetListOfTrajFromIntervals",
                               [&] { return ListAllParts(iIntervals, iReverse, oQuadruples, oMachineQuadruples); });
}

// Takes the intervals as pairs of global indices; a last value without a partner is ignored. Both
// outputs are emptied first, and on an error they keep the quadruples of the intervals before the
// bad one.
ZylQevErrorTypes ZylQevScenarioImpl::ListAllParts(const ZylRawCollint& iIntervals, bool iReverse,
                                                  ZylRawCollint& oQuadruples, ZylRawCollint& oMachineQuadruples) const {
  oQuadruples.RemoveAll();
  oMachineQuadruples.RemoveAll();
  for (int i = 1; i < iIntervals.Size(); i += 2) {
    const int start = iIntervals[i];
    // An end beyond the last point is cut back to it. With 10 points, 7 to 50 becomes 7 to 9,
    // while 12 to 50 becomes 12 to 9 and is skipped without an error. A negative start with a
    // later end is what gets reported below.
    const int end = std::min(iIntervals[i + 1], m_NbCuttingPoints - 1);
    if (start >= end) continue;
    Position low, high;
    if (!GetLocalIndexFromGlobalIndex(start, low.id, low.local) ||
        !GetLocalIndexFromGlobalIndex(end, high.id, high.local)) {
      return Fail(kOutOfRange, "ZylQevScenarioImpl::GetLocalIndexFromGlobalIndex");
    }
    ListParts(m_Trajectories, low, high, iReverse, oQuadruples);
    // Ids grow along the interval, so testing the higher one is enough. An interval that runs past
    // the last machine trajectory lists no machine part at all, not even for the ids that have
    // one.
    if (high.id <= NbMachineTrajectories()) ListParts(m_MachineTrajectories, low, high, iReverse, oMachineQuadruples);
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevScenarioImpl::GenerateTrajectoriesFrom(unsigned iStart, unsigned iEnd, ZylRawCollPV& oParts,
                                                              ZylRawCollPV& oTools, int, bool iReverse) const {
  return AnswerWithoutThrowing(kFailure, "ZylQevScenarioImpl::GenerateTrajectoriesFrom", [&] {
    ZylRawCollint machineQuadruples;
    return ExpandRange(iStart, iEnd, iReverse, oParts, oTools, machineQuadruples);
  });
}

ZylQevErrorTypes ZylQevScenarioImpl::GenerateTrajectoriesFrom(unsigned iStart, unsigned iEnd, ZylRawCollPV& oParts,
                                                              ZylRawCollPV& oTools, ZylRawCollPV& oMachineParts,
                                                              ZylRawCollPV& oMachineTools, int, bool iReverse) const {
  return AnswerWithoutThrowing(kFailure, "ZylQevScenarioImpl::GenerateTrajectoriesFrom", [&] {
    return ExpandRangeWithMachines(iStart, iEnd, iReverse, oParts, oTools, oMachineParts, oMachineTools);
  });
}

ZylQevErrorTypes ZylQevScenarioImpl::ExpandRangeWithMachines(unsigned iStart, unsigned iEnd, bool iReverse,
                                                             ZylRawCollPV& oParts, ZylRawCollPV& oTools,
                                                             ZylRawCollPV& oMachineParts,
                                                             ZylRawCollPV& oMachineTools) const {
  ZylRawCollint machineQuadruples;
  // This also yields the machine quadruples for the next step. If that step fails, the ordinary
  // parts and tools are already in their outputs.
  if (const auto error = ExpandRange(iStart, iEnd, iReverse, oParts, oTools, machineQuadruples)) return error;
  if (!ExtractParts(m_MachineTrajectories, machineQuadruples, iReverse, oMachineParts, oMachineTools)) {
    return FailExpansion(kFailure, "no NewMachineTraj !!!");
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevScenarioImpl::ExpandRange(unsigned iStart, unsigned iEnd, bool iReverse, ZylRawCollPV& oParts,
                                                 ZylRawCollPV& oTools, ZylRawCollint& oMachineQuadruples) const {
  if (m_Tools.empty() || m_Trajectories.empty()) {
    return FailExpansion(kMissingToolOrTrajectory, "No Tools or Trajectories !!!");
  }
  const ZylRawCollint range{static_cast<int>(iStart), static_cast<int>(iEnd)};
  ZylRawCollint quadruples;
  // Relies on the success code being zero, as do the other tests of this form.
  if (const auto error = GetListOfTrajFromIntervals(range, quadruples, oMachineQuadruples, 0, iReverse)) {
    return FailExpansion(error, "error in GetListOfTrajFromIntervals !!!");
  }
  if (!ExtractParts(m_Trajectories, quadruples, iReverse, oParts, oTools)) {
    return FailExpansion(kFailure, "no NewTraj !!!");
  }
  return kSuccess;
}

// Appends a tool and a part for each quadruple, so that the two lists match by position. They are
// not emptied first.
bool ZylQevScenarioImpl::ExtractParts(const TrajectoryEntries& iEntries, const ZylRawCollint& iQuadruples,
                                      bool iReverse, ZylRawCollPV& oParts, ZylRawCollPV& oTools) const {
  for (int i = 1; i <= iQuadruples.Size(); i += kQuadrupleSize) {
    const TrajectoryEntry& entry = iEntries[iQuadruples[i] - 1];
    const int first = iQuadruples[i + 2], last = iQuadruples[i + 3];
    ZylJuvTrajectory* part = entry.trajectory->ExtractPart(first, last, iReverse);
    // A stretch from 0 to 0 may have nothing to extract, as when a reversed range ends on the
    // first point of a trajectory. It is passed over without a tool, so the lists stay matched; a
    // null part for other bounds is a failure.
    const bool hasNoPoint = !part && first == 0 && last == 0;
    if (hasNoPoint) continue;
    // Appended before the part is tested, so after a failure the tools include that of the part
    // that could not be made.
    oTools.Append(FindTool(entry.toolID));
    if (!part) return false;
    oParts.Append(part);
  }
  return true;
}
