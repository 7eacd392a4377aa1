#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

namespace zyl {

inline std::vector<unsigned> CountUpFrom(unsigned start, std::size_t count) {
  std::vector<unsigned> indices(count);
  std::iota(indices.begin(), indices.end(), start);
  return indices;
}

/// One index for each interval, out of a single start or a full list. Empty for any other count.
inline std::vector<unsigned> ExpandCuttingIndices(const unsigned* indices, int count, int nbIntervals) {
  if (count == 1) return CountUpFrom(indices[0], static_cast<std::size_t>(nbIntervals));
  if (count == nbIntervals) return {indices, indices + count};
  return {};
}

}  // namespace zyl
