#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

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

  /// `listOf(i)` answers a span of pointers, or a reference to a list of them. It is called from many threads. Throws
  /// `std::length_error` when the lists hold more entries than a `Number` can count.
  template <class ListOf>
  NumberedLists(std::size_t nbLists, const ListOf& listOf) : m_Starts(nbLists + 1) {
    ForEachIndex(nbLists, kParallelFrom, [&](std::size_t i) {
      // One list's length fits, since every list that the library keeps counts its items with 32 bits.
      m_Starts[i] = static_cast<Number>(listOf(i).size());
    });
    std::size_t nbEntries = 0;
    for (Number& start : m_Starts.first(nbLists)) nbEntries += std::exchange(start, ToNumber(nbEntries));
    m_Starts[nbLists] = ToNumber(nbEntries);

    ScratchArray<Object*> entries(nbEntries);
    ForEachIndex(nbLists, kParallelFrom,
                 [&](std::size_t i) { std::ranges::copy(listOf(i), entries.data() + m_Starts[i]); });
    NumberInOrder(entries);
  }

  /// The distinct objects, by their numbers.
  std::span<Object* const> Objects() const { return m_Objects; }

  std::span<const Number> operator[](std::size_t list) const {
    return m_Numbers.subspan(m_Starts[list], m_Starts[list + 1] - m_Starts[list]);
  }

  /// The sum of the lists' lengths.
  std::size_t NbEntries() const { return m_Numbers.size(); }

  /// Lets the lists go, for a caller that needs only the objects from now on: `Objects` alone answers afterwards.
  void KeepObjectsOnly() {
    m_Starts = {};
    m_Numbers = {};
  }

 private:
  static constexpr std::size_t kParallelFrom = 1024;

  static Number ToNumber(std::size_t count) {
    if (count > std::numeric_limits<Number>::max()) throw std::length_error("too many entries to number");
    return static_cast<Number>(count);
  }

  /// Keeps the distinct objects alone, since the lists may repeat each several times.
  void NumberInOrder(std::span<Object*> entries) {
    m_Numbers = FindFirstAppearances(
        entries.size(), [&](Number i) { return HashOf(entries[i]); },
        [&](Number i, Number j) { return entries[i] == entries[j]; });
    Number nbObjects = 0;
    for (std::size_t i = 0; i < m_Numbers.size(); ++i) {
      const bool isNew = m_Numbers[i] == i;
      m_Numbers[i] = isNew ? nbObjects : m_Numbers[m_Numbers[i]];
      entries[nbObjects] = entries[i];
      nbObjects += isNew;
    }
    m_Objects = ScratchArray<Object*>(nbObjects);
    std::ranges::copy(entries.first(nbObjects), m_Objects.begin());
  }

  ScratchArray<Number> m_Starts;  ///< Where each list starts, and where the last one ends.
  ScratchArray<Object*> m_Objects;
  ScratchArray<Number> m_Numbers;
};

}  // namespace zyl
