#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// The positions of a list that hold one item meet in one slot, which ends up holding the least of them, whatever the
/// threads do. Any number of threads may enter positions at once.
class FirstAppearanceTable {
 public:
  using Position = std::uint32_t;

  /// Room for `count` positions, numbered from 0.
  explicit FirstAppearanceTable(std::size_t count) : m_Slots(count + count / 2) {
    if (m_Slots.size() >= kVacant) throw std::length_error("too many items to compare");
    ForEach(m_Slots, kParallelFrom, [](Position& slot) { slot = kVacant; });
  }

  /// Answers the slot of the position's item. `hash` is well mixed, and `holdsSame(held)` tells whether an entered
  /// position holds the item of this one.
  template <class HoldsSame>
  Position Enter(Position position, std::uint32_t hash, const HoldsSame& holdsSame) {
    const std::size_t nbSlots = m_Slots.size();
    for (std::size_t place = std::uint64_t{hash} * nbSlots >> std::numeric_limits<Position>::digits;;
         place = place + 1 == nbSlots ? 0 : place + 1) {
      const std::atomic_ref slot(m_Slots[place]);
      Position held = slot.load(std::memory_order_relaxed);
      while (held == kVacant || holdsSame(held)) {
        if (held < position || slot.compare_exchange_weak(held, position, std::memory_order_relaxed)) {
          return static_cast<Position>(place);
        }
      }
    }
  }

  /// The first position of the item of a slot, once all positions are entered.
  Position FirstIn(Position slot) const { return m_Slots[slot]; }

 private:
  static constexpr std::size_t kParallelFrom = 1024;
  static constexpr Position kVacant = std::numeric_limits<Position>::max();

  ScratchArray<Position> m_Slots;
};

/// For each position of a list, the first one that holds the same item. `hashOf(i)` is well mixed in its low 32 bits,
/// and `areSame(i, j)` is an equivalence; both are called from many threads. Items that are the same but hash apart may
/// each be taken for a first.
template <class HashAt, class AreSame>
ScratchArray<std::uint32_t> FindFirstAppearances(std::size_t count, const HashAt& hashOf, const AreSame& areSame) {
  using Position = FirstAppearanceTable::Position;
  constexpr std::size_t kParallelFrom = 1024;
  FirstAppearanceTable table(count);
  ScratchArray<Position> firsts(count);
  ForEachIndex(count, kParallelFrom, [&](std::size_t i) {
    const auto position = static_cast<Position>(i);
    firsts[i] = table.Enter(position, static_cast<std::uint32_t>(hashOf(position)),
                            [&](Position held) { return areSame(held, position); });
  });
  ForEach(firsts, kParallelFrom, [&](Position& place) { place = table.FirstIn(place); });
  return firsts;
}

}  // namespace zyl
