/*
 * Groups the powder-bed trajectories of the scenario into layers of height and answers queries by
 * layer number or by height. PowderBedPasses() pairs each of these trajectories with its laser
 * anew on every call, and the queries by layer number filter that list. Layers() overlays the
 * heights of the passes once and keeps the outcome in m_Layers, which the interval query and the
 * iterator share. The iterator walks those layers and asks the interval query for the trajectories
 * of the current one.
 */
#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <set>
#include <vector>

#include <zyl/scenario/ZylWoxOverlay1D.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "scenario/ZylQevScenarioImpl.h"

using namespace zyl;

namespace {

// Limit handed to RemoveShortIntervals. Two pass bounds at 0.0500 and 0.0503 lie 0.0003 apart,
// which is below it.
constexpr double kMinLayerHeight = 0.001;

}  // namespace

/// A powder-bed trajectory of the scenario.
struct ZylQevScenarioImpl::PowderBedPass {
  unsigned id;
  ZylWoxPowderBedTrajectory* trajectory;
  /// Null when the trajectory has no tool, or one of another kind.
  ZylWoxPBLaserTool* laser;

  unsigned LayerID() const { return static_cast<unsigned>(trajectory->GetLayerID()); }

  /// The heights that the laser melts.
  Layer Span() const {
    // Needs a laser, so callers test the pointer first. The limits of the laser are relative to
    // the plane: an origin at z = 0.10 with limits -0.04 and 0.01 gives a span from 0.06 to 0.11.
    const double height = trajectory->GetPlane().GetOrigin().z;
    const auto [below, above] = laser->GetMinMax();
    return {height + below, height + above, {id}};
  }
};

class ZylQevScenarioImpl::PowderbedAdditiveTrajectoryIteratorImpl : public PowderbedAdditiveTrajectoryIterator {
 public:
  // Computes the layers if they are not cached yet. The iterator holds references, so the scenario
  // and its cached layers must outlive it.
  explicit PowderbedAdditiveTrajectoryIteratorImpl(ZylQevScenarioImpl& scenario)
      : m_Scenario(scenario), m_Layers(scenario.Layers()) {}

  void Begin() override { m_Position = 0; }
  bool End() const override { return m_Position >= m_Layers.size(); }

  PowderbedAdditiveTrajectoryIterator& operator++() override {
    ++m_Position;
    return *this;
  }

  PowderBedAdditiveTrajectoryByLayer_t operator*() const override {
    // Past the end the answer is an empty value, not a read outside the vector.
    if (End()) return {};
    const Layer& layer = m_Layers[m_Position];
    PowderBedAdditiveTrajectoryByLayer_t result{layer.low, layer.high, {}};
    (void)m_Scenario.GetPowderBedTrajectoriesFromLayerInterval({layer.low, layer.high}, result.trajectories);
    return result;
  }

 private:
  ZylQevScenarioImpl& m_Scenario;
  const std::vector<Layer>& m_Layers;
  std::size_t m_Position = 0;
};

std::vector<ZylQevScenarioImpl::PowderBedPass> ZylQevScenarioImpl::PowderBedPasses() const {
  std::vector<PowderBedPass> passes;
  // Identifiers count from 1, so trajectory 1 sits in slot 0.
  for (unsigned id = 1; id <= m_Trajectories.size(); ++id) {
    const TrajectoryEntry& entry = m_Trajectories[id - 1];
    if (auto* trajectory = dynamic_cast<ZylWoxPowderBedTrajectory*>(entry.trajectory.get())) {
      passes.push_back({id, trajectory, dynamic_cast<ZylWoxPBLaserTool*>(FindTool(entry.toolID))});
    }
  }
  return passes;
}

const std::vector<ZylQevScenarioImpl::Layer>& ZylQevScenarioImpl::Layers() {
  // The layers are computed only while m_Layers is empty, so a change to the passes shows only
  // after it has been emptied. Passes without a laser have no span and take no part.
  if (!m_Layers) {
    ZylWoxOverlay1D<unsigned, double> overlay;
    for (const PowderBedPass& pass : PowderBedPasses()) {
      if (pass.laser) overlay.AddInterval(pass.Span());
    }
    overlay.ComputeIntervals();
    overlay.RemoveShortIntervals(kMinLayerHeight);
    m_Layers = overlay.GetIntervals();
  }
  return *m_Layers;
}

int ZylQevScenarioImpl::GetNbPowderBedLayerIDs() const {
  // Passes with layer numbers 3, 3 and 7 give 2. Passes without a laser count as well.
  std::set<unsigned> layerIDs;
  for (const PowderBedPass& pass : PowderBedPasses()) layerIDs.insert(pass.LayerID());
  return static_cast<int>(layerIDs.size());
}

int ZylQevScenarioImpl::GetNbPowderBedPoints() const {
  int count = 0;
  // A trajectory of 4 intervals has 5 points, hence the added one.
  for (const PowderBedPass& pass : PowderBedPasses()) count += pass.trajectory->GetNbIntervals() + 1;
  return count;
}

unsigned ZylQevScenarioImpl::GetMaxPowderBedLayerID() const {
  unsigned largest = 0;
  for (const PowderBedPass& pass : PowderBedPasses()) largest = std::max(largest, pass.LayerID());
  return largest;
}

ZylQevErrorTypes ZylQevScenarioImpl::GetPowderBedTrajectoriesByTool(int iLayerID, TrajectoriesByTool& ioMap) const try {
  // Adds to what the map already holds. A pass without a laser has no key and is left out, whereas
  // GetPowderBedTrajectoriesOfLayer keeps it.
  for (const PowderBedPass& pass : PowderBedPasses()) {
    if (pass.laser && pass.trajectory->GetLayerID() == iLayerID) ioMap[pass.laser].push_back(pass.trajectory);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::GetPowderBedTrajectoriesByTool");
}

ZylQevErrorTypes ZylQevScenarioImpl::GetPowderBedTrajectoriesOfLayer(unsigned iLayerID,
                                                                     std::vector<ZylJuvTrajectory*>& ioList) const try {
  for (const PowderBedPass& pass : PowderBedPasses()) {
    if (pass.LayerID() == iLayerID) ioList.push_back(pass.trajectory);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::GetPowderBedTrajectoriesOfLayer");
}

ZylQevErrorTypes ZylQevScenarioImpl::GetPowderBedLayerZRange(unsigned iLayerID, ZRange& oRange) const try {
  // Starts inverted, so that the first span replaces both bounds. When no pass with a laser has
  // this layer number, the range stays inverted and the answer is still kSuccess.
  oRange = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
  for (const PowderBedPass& pass : PowderBedPasses()) {
    if (!pass.laser || pass.LayerID() != iLayerID) continue;
    const Layer span = pass.Span();
    oRange = {std::min(oRange[0], span.low), std::max(oRange[1], span.high)};
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::GetPowderBedLayerZRange");
}

ZylQevErrorTypes ZylQevScenarioImpl::GetPowderBedTrajectoriesFromLayerInterval(const ZRange& iRange,
                                                                               TrajectoriesByTool& ioMap) try {
  const Layer::Interval range(iRange[0], iRange[1]);
  const auto [lowest, highest] = std::ranges::minmax(iRange);
  const std::vector<Layer>& layers = Layers();
  // A trajectory may belong to several layers. Layers with identifiers {1, 2} and {2, 3} give
  // trajectories 1, 2 and 3, each once and in ascending order.
  std::set<unsigned> ids;
  // The binary search needs layers in ascending order of their upper bound. The walk starts at the
  // first layer that ends at or above the lowest height.
  for (auto layer = std::ranges::lower_bound(layers, lowest, {}, &Layer::high);
       layer != layers.end() && layer->low <= highest; ++layer) {
    // Both limits of the walk are inclusive, so a layer that merely touches the range gets here
    // and the strict test decides on it.
    if (!range.Intersects(*layer, /*iStrict=*/true)) continue;
    ids.insert(layer->ids.begin(), layer->ids.end());
    // A layer that differs from the requested range is reported, but its trajectories are kept.
    if (range != *layer) {
      PrintLine("ZylQevScenarioImpl::GetPowderBedTrajectoriesFromLayerInterval::<lambda_1>::operator ()",
                " : unfair z-overlapping !!!");
    }
  }
  for (const unsigned id : ids) {
    const TrajectoryEntry& entry = m_Trajectories[id - 1];
    ioMap[FindTool(entry.toolID)].push_back(entry.trajectory.get());
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::GetPowderBedTrajectoriesFromLayerInterval");
}

void ZylQevScenarioImpl::GetPowderbedAdditiveTrajectoryIterator(PowderbedAdditiveTrajectoryIterator*& oIterator) {
  // A failed allocation gives a null pointer instead of an exception. The caller owns the
  // iterator.
  oIterator = new (std::nothrow) PowderbedAdditiveTrajectoryIteratorImpl(*this);
}
