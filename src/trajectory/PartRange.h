#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zyl {

/// The points and intervals that a part takes of a path. A part between equal positions covers no interval of the path,
/// yet has one of its own, from a point to the same point.
struct PartRange {
  std::size_t lowestPoint = 0;
  std::size_t nbPoints = 0;
  std::size_t lowestInterval = 0;
  std::size_t nbIntervals = 0;
  bool isReversed = false;
  bool isDuplicated = false;

  /// The part's share of a list that has one item for each point of the path.
  template <class Item>
  std::vector<Item> PickPerPoint(const std::vector<Item>& items) const {
    if (nbIntervals == 0) return {items[lowestPoint], items[lowestPoint]};
    return Pick(items, lowestPoint, nbPoints);
  }

  /// The same for a list by interval. An interval of the part's own gets 0.
  template <class Item>
  std::vector<Item> PickPerInterval(const std::vector<Item>& items) const {
    if (nbIntervals == 0) return {Item{0}};
    return Pick(items, lowestInterval, nbIntervals);
  }

 private:
  template <class Item>
  std::vector<Item> Pick(const std::vector<Item>& items, std::size_t from, std::size_t count) const {
    std::vector<Item> picked(items.data() + from, items.data() + from + count);
    if (isReversed) std::ranges::reverse(picked);
    return picked;
  }
};

}  // namespace zyl
