#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/FirstAppearances.h"
#include "geometry/FirstMetNumbers.h"
#include "geometry/FirstPositions.h"
#include "geometry/InternTable.h"
#include "geometry/ListStarts.h"
#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// The distinct objects of lists, such as the vertices of polygons, numbered in order of first appearance as
/// `NumberedLists` numbers them, but without a number for each entry: an object's number is looked up from the object,
/// in a table of about two numbers for each entry that lets go of the entries' positions once it is filled. It serves a
/// caller that reads the lists again where they are kept, and needs the room more than the time of a lookup. The
/// objects are borrowed.
template <class Object>
class ObjectNumbers {
 public:
  using Number = ListStarts::Number;

  ObjectNumbers() = default;

  /// `listOf(i)` answers a span of pointers, or a reference to a list of them, the same at each call. It is called from
  /// many threads. Throws `std::length_error` when the lists hold more entries than a `Number` can count.
  template <class ListOf>
  ObjectNumbers(std::size_t nbLists, const ListOf& listOf) {
    ListStarts starts(nbLists, listOf);
    const std::size_t nbEntries = starts.NbEntries();
    if (nbEntries < kOnOneThreadBelowEntries) {
      NumberOnOneThread(std::move(starts), listOf);
      return;
    }
    {
      const ListStarts::EntryObjects<Object, ListOf> objectAt(starts, listOf);
      // Vertices are mostly shared by three faces or more. Lists whose objects are more often apart fill the smaller
      // table, which then gives up early, and take one with room for every entry.
      if (nbEntries >= kSharedFrom) m_Table.emplace(nbEntries / 2, kMostProbes);
      if (!m_Table || !EnterAll(starts, listOf, objectAt)) {
        m_Table.emplace(nbEntries);
        std::ignore = EnterAll(starts, listOf, objectAt);
      }
    }
    NumberInOrder(starts, listOf);
  }

  /// Numbers found already for lists that `starts` divides, kept as those of few entries are: the number of each entry,
  /// and the object of each number, which its first entry holds. The table from each object to its number is made at
  /// the first lookup, since a writer that reads the entries' numbers never looks an object up.
  ObjectNumbers(ListStarts starts, ScratchArray<Number> entryNumbers, ScratchArray<Object*> objects)
      : m_Starts(std::move(starts)),
        m_EntryNumbers(std::move(entryNumbers)),
        m_Objects(std::move(objects)),
        m_SmallMade(std::make_unique<std::once_flag>()) {}

  /// Numbers of the entries kept as above, which another numbering gave, so that they are not in order of first
  /// appearance: `RanksOfFirstAppearance` gives that order. Several numbers may stand for one object, which a lookup
  /// then answers with the least of them; the entries hold numbers below the count of `objects`.
  static ObjectNumbers Unordered(ListStarts starts, ScratchArray<Number> entryNumbers, ScratchArray<Object*> objects) {
    ObjectNumbers numbers(std::move(starts), std::move(entryNumbers), std::move(objects));
    numbers.m_InOrder = false;
    return numbers;
  }

  /// Whether the numbers follow the order in which the lists first hold their objects.
  bool IsInOrder() const { return m_InOrder; }

  /// Marks a number that no entry holds, for `RanksOfFirstAppearance`.
  static constexpr Number kNotHeld = std::numeric_limits<Number>::max();

  /// For each number, its place in the order in which the entries first hold it, or `kNotHeld`: where the entries hold
  /// one number for each object, the number that `NumberedLists` would give it. Reads the entries, where they are
  /// kept, once, and writes nothing else, so that it may run beside other readers.
  ScratchArray<Number> RanksOfFirstAppearance() const {
    ScratchArray<Number> ranks(m_Objects.size());
    std::ranges::fill(ranks, kNotHeld);
    Number next = 0;
    for (const Number number : m_EntryNumbers) {
      if (ranks[number] == kNotHeld) ranks[number] = next++;
    }
    return ranks;
  }

  /// The objects, by their numbers: distinct but where the numbers are `Unordered`.
  std::span<Object* const> Objects() const { return m_Objects; }

  /// The number of one of the objects.
  Number operator()(const Object* object) const {
    if (m_SmallMade) std::call_once(*m_SmallMade, [&] { MakeSmallTable(); });
    if (m_Small) return m_InOrder ? m_Small->NumberOf(object) : m_LeastNumbers[m_Small->NumberOf(object)];
    return m_Table->Find(HashOf(object), [&](Number held) { return m_Objects[held] == object; });
  }

  /// Whether the numbers of the lists' entries are kept, as they are for lists of few entries, which take little room.
  bool KeepsEntries() const { return !m_EntryNumbers.empty(); }

  /// The numbers of a list's objects, in its order, where `KeepsEntries()`.
  std::span<const Number> operator[](std::size_t list) const {
    return std::span<const Number>(m_EntryNumbers).subspan(m_Starts[list], m_Starts[list + 1] - m_Starts[list]);
  }

  /// Lets the table go, for a caller that needs only the objects from now on: `Objects` alone answers afterwards.
  void KeepObjectsOnly() {
    m_Table.reset();
    m_Small.reset();
    m_SmallMade.reset();
    m_LeastNumbers = {};
    m_Starts = {};
    m_EntryNumbers = {};
  }

 private:
  static constexpr std::size_t kParallelFrom = 1024;
  /// Clearing a word costs so little that only a long array repays waking the threads.
  static constexpr std::size_t kParallelFromWords = std::size_t{1} << 16;
  static constexpr std::size_t kSharedFrom = std::size_t{1} << 12;
  /// Searched no further, a table that is at most two thirds full gives up for hardly any list.
  static constexpr std::size_t kMostProbes = 1024;
  /// Lists of fewer entries are numbered in one pass on the calling thread, by a table of the objects met so far that
  /// stays in its caches: waking the threads and the parallel steps' passes over the lists cost them more.
  static constexpr std::size_t kOnOneThreadBelowEntries = std::size_t{1} << 15;

  /// The numbers of the entries are kept as well, so that a caller reads a list's numbers without a lookup.
  template <class ListOf>
  void NumberOnOneThread(ListStarts starts, const ListOf& listOf) {
    m_Starts = std::move(starts);
    m_EntryNumbers = ScratchArray<Number>(m_Starts.NbEntries());
    m_Small.emplace(m_Starts.NbEntries());
    for (std::size_t i = 0; i < m_Starts.NbLists(); ++i) {
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) m_EntryNumbers[m_Starts[i] + k] = (*m_Small)(list[k]);
    }
    m_Objects = ScratchArray<Object*>(m_Small->Objects().size());
    std::ranges::copy(m_Small->Objects(), m_Objects.begin());
  }

  /// Enters the position of every entry; false when the table is full.
  template <class ListOf>
  bool EnterAll(const ListStarts& starts, const ListOf& listOf,
                const ListStarts::EntryObjects<Object, ListOf>& objectAt) {
    std::atomic<bool> isFull = false;
    ForEachIndex(starts.NbLists(), kParallelFrom, [&](std::size_t i) {
      if (isFull.load(std::memory_order_relaxed)) return;
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) {
        Object* const object = list[k];
        const auto position = static_cast<Number>(starts[i] + k);
        const Number slot = m_Table->Enter(position, static_cast<std::uint32_t>(HashOf(object)),
                                           [&](Number held) { return objectAt(held) == object; });
        if (slot == FirstAppearanceTable::kFull) return isFull.store(true, std::memory_order_relaxed);
      }
    });
    return !isFull.load();
  }

  /// Numbers the objects in the order of their first positions, which the table then holds in place of them.
  template <class ListOf>
  void NumberInOrder(const ListStarts& starts, const ListOf& listOf) {
    const FirstPositions firsts = FirstPositions::Of(starts.NbEntries(), kParallelFromWords, [&](const auto& mark) {
      m_Table->ForEachFirst([&](Number position) { mark(position); });
    });
    const auto numberOf = [&](Number position) { return firsts.NumberOf(position); };
    m_Objects = ScratchArray<Object*>(firsts.NbFirsts());
    ForEachIndex(starts.NbLists(), kParallelFrom, [&](std::size_t i) {
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) {
        const auto position = static_cast<Number>(starts[i] + k);
        if (firsts.IsFirst(position)) m_Objects[numberOf(position)] = list[k];
      }
    });
    m_Table->Renumber(numberOf);
  }

  /// The table of numbers found already, from their objects, which are distinct unless the numbers are in another
  /// order: it then keeps the least number of each object.
  void MakeSmallTable() const {
    m_Small.emplace(m_Objects.size());
    for (std::size_t number = 0; number < m_Objects.size(); ++number) {
      const Number met = (*m_Small)(m_Objects[number]);
      if (!m_InOrder && met == m_LeastNumbers.size()) m_LeastNumbers.push_back(static_cast<Number>(number));
    }
  }

  std::optional<FirstAppearanceTable> m_Table;
  /// In place of the table, for few entries; for numbers found already, made at the first lookup.
  mutable std::optional<FirstMetNumbers<Object>> m_Small;
  /// For numbers in another order, the least number of each object that the small table met, by its own number.
  mutable std::vector<Number> m_LeastNumbers;
  ListStarts m_Starts;                  ///< Of the lists whose entries' numbers are kept.
  ScratchArray<Number> m_EntryNumbers;  ///< Those of few entries only.
  ScratchArray<Object*> m_Objects;
  std::unique_ptr<std::once_flag> m_SmallMade;  ///< For numbers found already, until the table is let go.
  bool m_InOrder = true;
};

}  // namespace zyl
