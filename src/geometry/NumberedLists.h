#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <stdexcept>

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
    if (m_Starts.back() >= kVacant) throw std::length_error("too many objects to number");

    m_Entries = ScratchArray<Object*>(m_Starts.back());
    ForEachIndex(nbLists, kParallelFrom,
                 [&](std::size_t i) { std::ranges::copy(listOf(i), m_Entries.data() + m_Starts[i]); });
    FindFirstAppearances();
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
  static constexpr Number kVacant = std::numeric_limits<Number>::max();

  /// Makes each entry's number the position at which its object first appears.
  void FindFirstAppearances() {
    const ScratchArray<Number> table(m_Entries.size() + m_Entries.size() / 4);
    ForEach(table, kParallelFrom, [](Number& slot) { slot = kVacant; });
    m_Numbers = ScratchArray<Number>(m_Entries.size());
    ForEachIndex(m_Entries.size(), kParallelFrom,
                 [&](std::size_t i) { m_Numbers[i] = Enter(table, static_cast<Number>(i)); });
    ForEach(m_Numbers, kParallelFrom, [&](Number& number) { number = table[number]; });
  }

  /// Answers the slot of the entry's object in a hash table of positions, where the least one stays.
  Number Enter(std::span<Number> table, Number position) const {
    const Object* const object = m_Entries[position];
    const std::size_t nbSlots = std::min<std::size_t>(table.size(), kVacant);
    const std::uint64_t hash = static_cast<Number>(HashOf(object));
    std::size_t place = hash * nbSlots >> std::numeric_limits<Number>::digits;
    for (;; place = place + 1 == nbSlots ? 0 : place + 1) {
      const std::atomic_ref slot(table[place]);
      Number held = slot.load(std::memory_order_relaxed);
      while (held == kVacant || m_Entries[held] == object) {
        if (held < position || slot.compare_exchange_weak(held, position, std::memory_order_relaxed)) {
          return static_cast<Number>(place);
        }
      }
    }
  }

  void NumberInOrder() {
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
