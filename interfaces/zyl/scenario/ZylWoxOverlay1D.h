#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include <zyl/scenario/ZylWoxDecoratedInterval1D.h>

/// Cuts an axis at the ends of a set of intervals, and tells which of them cover each piece.
template <class Id, class Value>
class ZylWoxOverlay1D {
 public:
  using Interval = ZylWoxDecoratedInterval1D<Id, Value>;

  void AddInterval(Interval iInterval) { m_Inputs.push_back(std::move(iInterval)); }

  /// Finds the covered pieces between consecutive ends, in ascending order, each with the identifiers of the intervals
  /// over it. An interval without length covers nothing and cuts nothing.
  void ComputeIntervals() {
    m_Outputs.clear();
    std::multiset<Id> activeIds;
    int nbActive = 0;
    Value previous{};
    for (const auto& [value, isStart, interval] : SortedEnds()) {
      if (nbActive > 0 && previous < value) {
        std::ranges::unique_copy(activeIds, std::back_inserter(m_Outputs.emplace_back(previous, value).ids));
      }
      for (const Id& id : interval->ids) {
        if (isStart) {
          activeIds.insert(id);
        } else {
          activeIds.erase(activeIds.find(id));
        }
      }
      nbActive += isStart ? 1 : -1;
      previous = value;
    }
  }

  /// Drops the pieces shorter than the tolerance, then stretches each of the others up to the next.
  void RemoveShortIntervals(Value iTolerance) {
    std::erase_if(m_Outputs, [&](const Interval& piece) { return piece.high - piece.low < iTolerance; });
    for (std::size_t i = 1; i < m_Outputs.size(); ++i) m_Outputs[i - 1].high = m_Outputs[i].low;
  }

  const std::vector<Interval>& GetIntervals() const { return m_Outputs; }

 private:
  struct End {
    Value value;
    bool isStart;
    const Interval* interval;
  };

  std::vector<End> SortedEnds() const {
    std::vector<End> ends;
    for (const Interval& interval : m_Inputs) {
      if (!(interval.low < interval.high)) continue;
      ends.push_back({interval.low, true, &interval});
      ends.push_back({interval.high, false, &interval});
    }
    std::ranges::sort(ends, {}, &End::value);
    return ends;
  }

  std::vector<Interval> m_Inputs;
  std::vector<Interval> m_Outputs;
};
