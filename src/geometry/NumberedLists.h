#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>

#include "geometry/FirstAppearances.h"
#include "geometry/InternTable.h"
#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// Lists of objects, such as the vertices of polygons, rewritten as lists of numbers: one for each distinct address,
/// in order of first appearance. Lists and objects lie scattered over the heap, so only parallel loops reach into
/// them; the serial steps run over flat arrays. The objects are borrowed.
template <class Object>
class NumberedLists {
 public:
  using Number = std::uint32_t;

  /// `listOf(i)` answers a span of pointers, or a reference to a list of them. It is called from many threads.
  template <class ListOf>
  NumberedLists(std::size_t nbLists, const ListOf& listOf) : m_Starts(nbLists + 1) {
    m_Starts[0] = 0;
    ForEachIndex(nbLists, kParallelFrom, [&](std::size_t i) { m_Starts[i + 1] = listOf(i).size(); });
    std::partial_sum(m_Starts.begin(), m_Starts.end(), m_Starts.begin());

    m_Entries = ScratchArray<Object*>(m_Starts.back());
    ForEachIndex(nbLists, kParallelFrom,
                 [&](std::size_t i) { std::ranges::copy(listOf(i), m_Entries.data() + m_Starts[i]); });
    NumberInOrder();
  }

  /// The distinct objects, by their numbers.
  std::span<Object* const> Objects() const { return m_Entries.first(m_NbObjects); }

  std::span<const Number> operator[](std::size_t list) const {
    return m_Numbers.subspan(m_Starts[list], m_Starts[list + 1] - m_Starts[list]);
  }

  /// The sum of the lists' lengths.
  std::size_t NbEntries() const { return m_Numbers.size(); }

 private:
  static constexpr std::size_t kParallelFrom = 1024;

  void NumberInOrder() {
    m_Numbers = FindFirstAppearances(
        m_Entries.size(), [&](Number i) { return HashOf(m_Entries[i]); },
        [&](Number i, Number j) { return m_Entries[i] == m_Entries[j]; });
    for (std::size_t i = 0; i < m_Numbers.size(); ++i) {
      const bool isNew = m_Numbers[i] == i;
      m_Numbers[i] = isNew ? m_NbObjects : m_Numbers[m_Numbers[i]];
      m_Entries[m_NbObjects] = m_Entries[i];
      m_NbObjects += isNew;
    }
  }

  ScratchArray<std::size_t> m_Starts;  ///< Where each list starts, and where the last one ends.
  ScratchArray<Object*> m_Entries;     ///< All lists end to end; once they are numbered, it starts with `Objects`.
  ScratchArray<Number> m_Numbers;
  Number m_NbObjects = 0;
};

}  // namespace zyl
