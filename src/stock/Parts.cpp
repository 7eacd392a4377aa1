/*
 * Turns a range of a scenario's global indices into parts that pair the stretch a cutter runs with
 * that of the head. The scenario answers in raw collections, which are adopted into passes, joined
 * by trajectory identifier and given the global indices of both ends. Parts are appended to the
 * caller's vector only once the queries have succeeded.
 */
#include "stock/Parts.h"

#include <algorithm>

#include <zyl/scenario/ZylQevScenario.h>

namespace zyl {
namespace {

/// One answer of the scenario: four numbers for each trajectory part, the parts and their tools.
struct Expansion {
  ZylRawCollint quadruples;
  ZylRawCollPV trajectories;
  ZylRawCollPV tools;
};

constexpr int kNumbersPerPart = 4;

struct LocatedPass {
  Pass pass;
  int trajectoryID = 0;
  int localStart = 0;
  int localEnd = 0;
};

// Takes over the reference on each trajectory, so an expansion may be adopted only once; the tools
// stay borrowed.
std::vector<LocatedPass> AdoptPasses(const Expansion& expansion) {
  std::vector<LocatedPass> passes;
  for (int i = 1; i <= expansion.trajectories.Size(); ++i) {
    // The collections count from 1. For i = 2, before is 4, and the pass takes numbers 5, 7 and 8
    // as its identifier and local ends.
    const int before = kNumbersPerPart * (i - 1);
    passes.push_back({{Adopt(static_cast<ZylJuvTrajectory*>(expansion.trajectories[i])),
                       static_cast<ZylJuvTool*>(expansion.tools[i])},
                      expansion.quadruples[before + 1],
                      expansion.quadruples[before + 3],
                      expansion.quadruples[before + 4]});
  }
  return passes;
}

// Both queries take the same range, since AdoptPasses reads the numbers and the trajectories side
// by side.
ZylQevErrorTypes Expand(const ZylQevScenario& scenario, unsigned start, unsigned end, Expansion& cutters,
                        Expansion* heads) {
  const ZylRawCollint range{static_cast<int>(start), static_cast<int>(end)};
  if (!heads) {
    if (const auto error = scenario.GetListOfTrajFromIntervals(range, cutters.quadruples, 0, false)) return error;
    return scenario.GenerateTrajectoriesFrom(start, end, cutters.trajectories, cutters.tools, 0, false);
  }
  if (const auto error = scenario.GetListOfTrajFromIntervals(range, cutters.quadruples, heads->quadruples, 0, false)) {
    return error;
  }
  return scenario.GenerateTrajectoriesFrom(start, end, cutters.trajectories, cutters.tools, heads->trajectories,
                                           heads->tools, 0, false);
}

}  // namespace

ZylQevErrorTypes ExpandRange(const ZylQevScenario& scenario, unsigned start, unsigned end, bool withHeads,
                             std::vector<Part>& parts) {
  Expansion ofCutters;
  Expansion ofHeads;
  const ZylQevErrorTypes error = Expand(scenario, start, end, ofCutters, withHeads ? &ofHeads : nullptr);
  // Adopted before the error is looked at, so that trajectories handed out by a failed call are
  // released too.
  const std::vector<LocatedPass> cutters = AdoptPasses(ofCutters);
  const std::vector<LocatedPass> heads = AdoptPasses(ofHeads);
  if (error) return error;

  for (const auto& [cutter, id, localStart, localEnd] : cutters) {
    // Heads go by identifier, not by position, since either list leaves out the trajectories without tool.
    const auto head = std::ranges::lower_bound(heads, id, {}, &LocatedPass::trajectoryID);
    // The search needs the heads in ascending order of identifier. With heads 3 and 9, cutter 7
    // finds 9, which differs, and gets an empty pass.
    parts.push_back({cutter, head != heads.end() && head->trajectoryID == id ? head->pass : Pass{},
                     static_cast<unsigned>(scenario.GetGlobalIndexFromLocalIndex(id, localStart)),
                     static_cast<unsigned>(scenario.GetGlobalIndexFromLocalIndex(id, localEnd))});
  }
  return kSuccess;
}

}  // namespace zyl
