/*
 * Counts how many cutting points of a scenario share a plane, each plane being made from a point
 * and the axis of its trajectory. `Run` expands the scenario into parts, feeds their cutter
 * trajectories to one `Tally`, then sorts the planes by falling count for the statistics and for
 * `GetResult`. Planes are the same when the factory answers the same object, so all the points of
 * a run go through one factory.
 */
#include <zyl/stock/ZylQevCountAllSamePlanesOpe.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iomanip>
#include <iterator>
#include <memory>
#include <string_view>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/scenario/ZylQevScenario.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "stock/Parts.h"
#include "sweep/SweepPath.h"

using namespace zyl;

namespace {

constexpr std::string_view kWho = "ZylQevCountAllSamePlanesOpe::Run";
constexpr int kPrintedDigits = 4;

/// Counts planes in order of first appearance.
class Tally {
 public:
  using Entry = std::pair<Ref<ZylQevBSPPlane>, int>;

  explicit Tally(ZylQevBSPObjectFactory& factory) : m_Factory(factory) {}

  /// False when the trajectory's axis or one of its points makes no plane.
  bool Add(const ZylJuvTrajectory& trajectory) {
    // All the points take the axis at index 0. `all_of` stops at the first point that makes no
    // plane; those before it stay counted.
    const SweepPath path(&trajectory);
    return std::ranges::all_of(path.Points(), [&](const ZylMathPoint& point) { return Add(point, path.Axis(0)); });
  }

  int Total() const { return m_Total; }
  std::vector<Entry>& Entries() { return m_Entries; }

 private:
  bool Add(const ZylMathPoint& point, const ZylMathVector& axis) {
    // Needed by the call but not read afterwards: a plane answered for either orientation counts
    // as one.
    bool reversed = false;
    Ref<ZylQevBSPPlane> plane = Adopt(
        m_Factory.GetPlane(ZylQevBSPPlaneNS::CreatePlaneEquation(point, axis), reversed, kQuantize | kReuseOpposite));
    if (!plane) return false;
    // The key is the address of the plane, which stays valid because the entry holds a reference.
    // Planes A, B, A give the entries (A, 2) and (B, 1), and a total of 3.
    const auto [place, isNew] = m_Places.try_emplace(plane.get(), m_Entries.size());
    if (isNew) m_Entries.emplace_back(std::move(plane), 0);
    ++m_Entries[place->second].second;
    ++m_Total;
    return true;
  }

  ZylQevBSPObjectFactory& m_Factory;
  boost::unordered_flat_map<const ZylQevBSPPlane*, std::size_t> m_Places;
  std::vector<Entry> m_Entries;
  int m_Total = 0;
};

void PrintStatistics(int total, std::size_t distinct, const std::vector<Tally::Entry>& sorted) {
  // Guards the division as well as `front` and `back`, which need at least one entry. Otherwise 8
  // points on 2 planes print 25 %.
  if (total == 0) return;
  PrintLine(std::setprecision(kPrintedDigits), " [I:] nb of initial planes = ", total,
            ", nb and % of distinct planes = ", distinct, " and ", static_cast<double>(distinct) * 100.0 / total, " %");
  PrintLine(" [I:] MAX and MIN occurence of same plane = ", sorted.front().second, " and ", sorted.back().second);
}

}  // namespace

ZylQevErrorTypes ZylQevCountAllSamePlanesOpe::Run() try {
  if (!m_Scenario) return kFailure;
  const int nbPoints = m_Scenario->GetNbCuttingPoints();
  PrintLine(" [I:] TOTAL_NB_FUSION_POINTS=", nbPoints);
  std::vector<Part> parts;
  if (ExpandRange(*m_Scenario, 0, static_cast<unsigned>(nbPoints), /*withHeads=*/false, parts)) {
    return FailPlainly(kCheckFailed, kWho, " : error in GenerateTrajectoriesFrom !!!");
  }

  PrintLine(m_Factory ? " [I:] Plane Factory is given in Input of ZylQevCountAllSamePlanesOpe"
                      : " [I:] Plane Factory is Internal to ZylQevCountAllSamePlanesOpe");
  const std::unique_ptr<ZylQevBSPObjectFactory> own(m_Factory ? nullptr
                                                              : ZylQevCreateObjectFactory(/*iUseCoincidence=*/true));
  // A given factory serves one run: the member is null afterwards.
  ZylQevBSPObjectFactory* factory = m_Factory ? std::exchange(m_Factory, nullptr) : own.get();
  if (!factory) return FailPlainly(kCheckFailed, kWho, " : error in ZylQevCreatePlaneFactory !!!");

  Tally tally(*factory);
  for (const Part& part : parts) {
    if (!tally.Add(*part.cutter.trajectory)) return FailPlainly(kInvalidTrajectory, kWho, " : bad trajectory !!!");
  }
  std::ranges::copy(tally.Entries(), std::back_inserter(m_Result));
  // Stable, so that equal counts keep the order of first appearance: A, B, C with 1, 3, 1 become
  // B, A, C. `PrintStatistics` relies on the falling order for its maximum and minimum.
  std::ranges::stable_sort(m_Result, std::greater(), &Tally::Entry::second);
  PrintStatistics(tally.Total(), tally.Entries().size(), m_Result);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevCountAllSamePlanesOpe::Run");
}

// The pointers are borrowed from the references in `m_Result`; a caller that needs a plane for
// longer must take its own reference.
std::vector<std::pair<ZylQevBSPPlane*, int>> ZylQevCountAllSamePlanesOpe::GetResult() const {
  std::vector<std::pair<ZylQevBSPPlane*, int>> result;
  result.reserve(m_Result.size());
  for (const auto& [plane, count] : m_Result) result.emplace_back(plane.get(), count);
  return result;
}
