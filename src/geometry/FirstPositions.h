#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "geometry/ListStarts.h"
#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// Which entries of a run are the first of their objects, a bit for each in words of 64, with the count of first
/// entries before each word. An object numbered in order of first appearance has the count of first entries before its
/// own: two loads answer it, so that many entries are numbered on the threads, and only the counts run on one.
class FirstPositions {
 public:
  using Number = ListStarts::Number;
  static constexpr int kWordBits = 64;

  /// Marks the first of `nbPositions` entries where `isFirst(position)` holds, on the threads from so many words.
  template <class IsFirst>
  static FirstPositions Where(std::size_t nbPositions, std::size_t parallelFromWords, const IsFirst& isFirst) {
    FirstPositions positions(nbPositions);
    ForEachIndex(positions.m_IsFirst.size(), parallelFromWords, [&](std::size_t word) {
      std::uint64_t bits = 0;
      const std::size_t end = std::min(nbPositions, (word + 1) * kWordBits);
      for (std::size_t i = word * kWordBits; i < end; ++i) bits |= std::uint64_t{isFirst(i)} << (i % kWordBits);
      positions.m_IsFirst[word] = bits;
    });
    positions.Count();
    return positions;
  }

  /// Marks the positions that `forEachFirst(mark)` hands to `mark`, in any order, on the calling thread; the words are
  /// cleared on the threads from so many.
  template <class ForEachFirst>
  static FirstPositions Of(std::size_t nbPositions, std::size_t parallelFromWords, const ForEachFirst& forEachFirst) {
    FirstPositions positions(nbPositions);
    ForEach(positions.m_IsFirst, parallelFromWords, [](std::uint64_t& word) { word = 0; });
    forEachFirst([&](std::size_t position) { positions.m_IsFirst[position / kWordBits] |= Bit(position); });
    positions.Count();
    return positions;
  }

  bool IsFirst(std::size_t position) const { return (m_IsFirst[position / kWordBits] & Bit(position)) != 0; }
  /// The number of the object whose first entry this is.
  Number NumberOf(std::size_t position) const {
    const std::uint64_t word = m_IsFirst[position / kWordBits];
    return m_Before[position / kWordBits] + static_cast<Number>(CountBits(word & (Bit(position) - 1)));
  }
  std::size_t NbFirsts() const { return m_NbFirsts; }
  /// A bit for each position, in words of 64.
  ScratchArray<std::uint64_t> TakeBits() && { return std::move(m_IsFirst); }

 private:
  explicit FirstPositions(std::size_t nbPositions)
      : m_IsFirst(nbPositions / kWordBits + 1), m_Before(m_IsFirst.size()) {}

  void Count() {
    for (std::size_t word = 0; word < m_IsFirst.size(); ++word) {
      m_Before[word] = ListStarts::ToNumber(m_NbFirsts);
      m_NbFirsts += static_cast<std::size_t>(CountBits(m_IsFirst[word]));
    }
  }

  static std::uint64_t Bit(std::size_t position) { return std::uint64_t{1} << (position % kWordBits); }

  /// `std::popcount`, in line: built for processors without an instruction that counts bits, the library's own is a
  /// call for each of the many entries numbered.
  static int CountBits(std::uint64_t word) {
    word -= (word >> 1) & 0x5555'5555'5555'5555;
    word = (word & 0x3333'3333'3333'3333) + ((word >> 2) & 0x3333'3333'3333'3333);
    word = (word + (word >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;
    return static_cast<int>((word * 0x0101'0101'0101'0101) >> 56);
  }

  ScratchArray<std::uint64_t> m_IsFirst;
  ScratchArray<Number> m_Before;
  std::size_t m_NbFirsts = 0;
};

}  // namespace zyl
