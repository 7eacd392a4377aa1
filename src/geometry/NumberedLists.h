#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "geometry/FirstAppearances.h"
#include "geometry/FirstMetNumbers.h"
#include "geometry/FirstPositions.h"
#include "geometry/InternTable.h"
#include "geometry/ListStarts.h"
#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// Lists of objects, such as the vertices of polygons, rewritten as lists of numbers: one for each distinct address,
/// in order of first appearance. Lists and objects lie scattered over the heap, so only parallel loops reach into
/// them; the serial steps run over flat arrays. The entries are not copied, since they are twice as many as the objects
/// and each takes two numbers' room: a position's object is read from its list. The objects are borrowed.
template <class Object>
class NumberedLists {
 public:
  using Number = ListStarts::Number;

  /// Whether most objects are held by several lists, as the vertices of a boundary's polygons are: their entries may
  /// then be compared in a table that has room for half of them.
  enum class Sharing : bool { kMostlyApart, kMostlyShared };

  /// `listOf(i)` answers a span of pointers, or a reference to a list of them, the same at each call. It is called from
  /// many threads. Throws `std::length_error` when the lists hold more entries than a `Number` can count.
  template <class ListOf>
  NumberedLists(std::size_t nbLists, const ListOf& listOf, Sharing sharing = Sharing::kMostlyApart)
      : m_Starts(nbLists, listOf) {
    if (m_Starts.NbEntries() < kOnOneThreadBelowEntries) {
      NumberOnOneThread(listOf);
      return;
    }
    if (const std::size_t nbSlots = SlotsByAddress(m_Starts.NbEntries(), sharing)) {
      m_Numbers = FindFirstsByAddress(listOf, nbSlots);
    }
    if (m_Numbers.empty()) m_Numbers = FindFirsts(listOf);
    const ScratchArray<std::uint64_t> isFirst = NumberInOrder();
    ForEachIndex(nbLists, kParallelFrom, [&](std::size_t i) {
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) {
        const std::size_t position = m_Starts[i] + k;
        if (isFirst[position / kWordBits] & Bit(position)) m_Objects[m_Numbers[position]] = list[k];
      }
    });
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

  /// Gives up the lists' starts, the entries' numbers and the objects, for a caller that keeps them in another form.
  std::tuple<ListStarts, ScratchArray<Number>, ScratchArray<Object*>> Release() && {
    return {std::move(m_Starts), std::move(m_Numbers), std::move(m_Objects)};
  }

 private:
  static constexpr std::size_t kParallelFrom = 1024;
  /// A loop that only reads a flat array repays waking the threads only over so many entries.
  static constexpr std::size_t kParallelFromReads = std::size_t{1} << 16;

  /// Lists of fewer entries are numbered in one pass on the calling thread, by a table of the objects met so far that
  /// stays in its caches: waking the threads and the parallel steps' passes over the lists cost them more.
  static constexpr std::size_t kOnOneThreadBelowEntries = std::size_t{1} << 15;
  /// Fewer shared entries are compared in a table that holds the objects' addresses beside 20 bits of their positions:
  /// a word for every two entries, two thirds of the room of the table of positions alone, so that the pages touched
  /// fresh cost no more.
  static constexpr std::size_t kByAddressBelowEntries = std::size_t{1} << 20;
  /// Fewer entries of objects mostly apart are compared in a table of their addresses with room for every entry and a
  /// half: at most 1.5 MB, below the 2 MB from which the pool maps a block in huge pages that the threads touch fresh.
  /// The table of positions reads the list of each position that a probe meets, scattered over the heap, and a table
  /// two thirds full meets several.
  static constexpr std::size_t kApartByAddressBelowEntries = std::size_t{1} << 17;
  /// Searched no further, a table of shared objects gives up only where it is nearly full.
  static constexpr std::size_t kMostProbes = 1024;

  /// The slots of the table of addresses for so many entries, or 0 where they are compared in the table of positions.
  static std::size_t SlotsByAddress(std::size_t nbEntries, Sharing sharing) {
    if (sharing == Sharing::kMostlyShared) return nbEntries < kByAddressBelowEntries ? nbEntries / 2 : 0;
    return nbEntries < kApartByAddressBelowEntries ? nbEntries + nbEntries / 2 : 0;
  }

  template <class ListOf>
  void NumberOnOneThread(const ListOf& listOf) {
    m_Numbers = ScratchArray<Number>(m_Starts.NbEntries());
    FirstMetNumbers<Object> numberOf(m_Starts.NbEntries());
    for (std::size_t i = 0; i < m_Starts.NbLists(); ++i) {
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) m_Numbers[m_Starts[i] + k] = numberOf(list[k]);
    }
    m_Objects = ScratchArray<Object*>(numberOf.Objects().size());
    std::ranges::copy(numberOf.Objects(), m_Objects.begin());
  }

  /// As `FindFirsts`, in a table of `nbSlots` that holds the objects' addresses, so that an entry is compared without
  /// reading the list of the position that the table holds, which lies scattered over the heap with its polygon. Empty
  /// where the table is full, or cannot hold an address.
  template <class ListOf>
  ScratchArray<Number> FindFirstsByAddress(const ListOf& listOf, std::size_t nbSlots) const {
    const std::size_t nbEntries = m_Starts.NbEntries();
    AddressFirstAppearanceTable<Object> table(nbEntries, nbSlots, kMostProbes);
    ScratchArray<Number> firsts(nbEntries);
    std::atomic<bool> isFull = false;
    ForEachIndex(m_Starts.NbLists(), kParallelFrom, [&](std::size_t i) {
      if (isFull.load(std::memory_order_relaxed)) return;
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) {
        const auto position = static_cast<Number>(m_Starts[i] + k);
        firsts[position] = table.Enter(position, list[k], static_cast<std::uint32_t>(HashOf(list[k])));
        if (firsts[position] == table.kFull) return isFull.store(true, std::memory_order_relaxed);
      }
    });
    if (isFull.load()) return {};
    ForEach(firsts, kParallelFromReads, [&](Number& place) { place = table.FirstIn(place); });
    return firsts;
  }

  /// For each position, the first that holds the same object.
  template <class ListOf>
  ScratchArray<Number> FindFirsts(const ListOf& listOf) const {
    const ListStarts::EntryObjects<Object, ListOf> objectAt(m_Starts, listOf);
    const std::size_t nbEntries = m_Starts.NbEntries();
    FirstAppearanceTable table(nbEntries);
    ScratchArray<Number> firsts(nbEntries);
    ForEachIndex(m_Starts.NbLists(), kParallelFrom, [&](std::size_t i) {
      const auto& list = listOf(i);
      for (std::size_t k = 0; k < std::size(list); ++k) {
        Object* const object = list[k];
        const auto position = static_cast<Number>(m_Starts[i] + k);
        firsts[position] = table.Enter(position, static_cast<std::uint32_t>(HashOf(object)),
                                       [&](Number held) { return objectAt(held) == object; });
      }
    });
    ForEach(firsts, kParallelFromReads, [&](Number& place) { place = table.FirstIn(place); });
    return firsts;
  }

  /// Numbers the objects in order of first appearance, and answers which positions are first, a bit for each in words
  /// of 64. An object's number is the count of first positions before its own, so that many entries are numbered on
  /// the threads from the bits and the counts of the words before, and only the counts run on the calling thread.
  ScratchArray<std::uint64_t> NumberInOrder() {
    const std::size_t nbEntries = m_Numbers.size();
    if (nbEntries < kNumberedOnThreadsFromEntries) {
      ScratchArray<std::uint64_t> isFirst(nbEntries / kWordBits + 1);
      std::ranges::fill(isFirst, 0);
      Number nbObjects = 0;
      for (std::size_t i = 0; i < nbEntries; ++i) {
        const bool first = m_Numbers[i] == i;
        isFirst[i / kWordBits] |= std::uint64_t{first} << (i % kWordBits);
        m_Numbers[i] = first ? nbObjects++ : m_Numbers[m_Numbers[i]];
      }
      m_Objects = ScratchArray<Object*>(nbObjects);
      return isFirst;
    }
    FirstPositions firsts =
        FirstPositions::Where(nbEntries, kParallelFrom, [&](std::size_t i) { return m_Numbers[i] == i; });
    // Each entry reads the bits alone, and writes its own number only.
    ForEach(m_Numbers, kParallelFromReads, [&](Number& number) { number = firsts.NumberOf(number); });
    m_Objects = ScratchArray<Object*>(firsts.NbFirsts());
    return std::move(firsts).TakeBits();
  }

  static constexpr int kWordBits = 64;
  /// Fewer entries are numbered in one pass on the calling thread, which costs about a third of the three passes that
  /// the threads share: so few do not repay waking them.
  static constexpr std::size_t kNumberedOnThreadsFromEntries = std::size_t{1} << 17;

  static std::uint64_t Bit(std::size_t position) { return std::uint64_t{1} << (position % kWordBits); }

  ListStarts m_Starts;
  ScratchArray<Object*> m_Objects;
  ScratchArray<Number> m_Numbers;
};

}  // namespace zyl
