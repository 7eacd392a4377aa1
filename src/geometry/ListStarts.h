#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// Where each of a sequence of lists starts among the entries of them all, which are counted with 32 bits.
class ListStarts {
 public:
  using Number = std::uint32_t;

  ListStarts() = default;

  /// `listOf(i)` answers a span of pointers, or a reference to a list of them. It is called from many threads. Throws
  /// `std::length_error` when the lists hold more entries than a `Number` can count.
  template <class ListOf>
  ListStarts(std::size_t nbLists, const ListOf& listOf) : m_Starts(nbLists + 1) {
    ForEachIndex(nbLists, kParallelFrom, [&](std::size_t i) {
      // One list's length fits, since every list that the library keeps counts its items with 32 bits.
      m_Starts[i] = static_cast<Number>(std::size(listOf(i)));
    });
    std::size_t nbEntries = 0;
    for (Number& start : m_Starts.first(nbLists)) nbEntries += std::exchange(start, ToNumber(nbEntries));
    m_Starts[nbLists] = ToNumber(nbEntries);
  }

  std::size_t NbLists() const { return m_Starts.empty() ? 0 : m_Starts.size() - 1; }
  std::size_t NbEntries() const { return m_Starts.empty() ? 0 : m_Starts[NbLists()]; }

  /// Where the list starts; that of `NbLists()` is where the last one ends.
  Number operator[](std::size_t list) const { return m_Starts[list]; }

  static Number ToNumber(std::size_t count) {
    if (count > std::numeric_limits<Number>::max()) throw std::length_error("too many entries to number");
    return static_cast<Number>(count);
  }

  /// Which list holds an entry. For each page of entries, and for the end, it keeps the list that holds the page's
  /// first entry: an entry's list is then searched among the few starts between its page's and the next page's, which
  /// share a cache line or two.
  class Finder {
   public:
    explicit Finder(const ListStarts& starts) : m_Starts(starts), m_PageLists((starts.NbEntries() >> kPageShift) + 2) {
      const std::size_t nbPages = m_PageLists.size() - 1;
      const std::size_t nbLists = starts.NbLists();
      std::size_t page = 0;
      for (std::size_t list = 0; list < nbLists; ++list) {
        for (; page < nbPages && (page << kPageShift) < starts[list + 1]; ++page) m_PageLists[page] = ToNumber(list);
      }
      const Number lastList = ToNumber(nbLists > 0 ? nbLists - 1 : 0);
      for (; page <= nbPages; ++page) m_PageLists[page] = lastList;
    }

    /// The list that holds the entry, which lies below `NbEntries()`.
    Number ListOf(Number entry) const {
      const Number* const starts = m_Starts.m_Starts.data();
      const std::size_t page = entry >> kPageShift;
      const Number* const found =
          std::upper_bound(starts + m_PageLists[page], starts + m_PageLists[page + 1] + 1, entry);
      return static_cast<Number>(found - starts) - 1;
    }

   private:
    /// Pages of 16 entries: the index of pages takes a quarter of a byte for each entry.
    static constexpr std::size_t kPageShift = 4;

    const ListStarts& m_Starts;
    ScratchArray<Number> m_PageLists;
  };

  /// The object of each entry, for tables that compare entries by their objects. Lists of few entries, such as a small
  /// boundary's, are copied into one flat array, so that an entry's object is one load away; longer lists are read
  /// where they are kept, and an entry's list is found by `Finder`.
  template <class Object, class ListOf>
  class EntryObjects {
   public:
    EntryObjects(const ListStarts& starts, const ListOf& listOf) : m_Starts(starts), m_ListOf(listOf) {
      if (starts.NbEntries() >= kCopiedBelowEntries) {
        m_Finder.emplace(starts);
        return;
      }
      m_Copy = ScratchArray<Object*>(starts.NbEntries());
      ForEachIndex(starts.NbLists(), kParallelFrom, [&](std::size_t i) {
        const auto& list = listOf(i);
        std::copy(std::begin(list), std::end(list), m_Copy.begin() + starts[i]);
      });
    }

    /// The object of an entry below `NbEntries()`.
    Object* operator()(Number entry) const {
      if (!m_Finder) return m_Copy[entry];
      const Number list = m_Finder->ListOf(entry);
      return m_ListOf(list)[entry - m_Starts[list]];
    }

   private:
    /// So many pointers fill 256 KB, from which the pool maps a block of its own, whose pages are touched fresh: the
    /// copies of mesh_stock's lists took 630 page faults.
    static constexpr std::size_t kCopiedBelowEntries = std::size_t{1} << 15;

    const ListStarts& m_Starts;
    const ListOf& m_ListOf;
    ScratchArray<Object*> m_Copy;
    std::optional<Finder> m_Finder;
  };

 private:
  static constexpr std::size_t kParallelFrom = 8192;

  ScratchArray<Number> m_Starts;
};

}  // namespace zyl
