#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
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

  /// Answered by `Enter` where the table has no room for one more item.
  static constexpr Position kFull = std::numeric_limits<Position>::max();

  /// Room for `count` positions, numbered from 0, whatever their items.
  explicit FirstAppearanceTable(std::size_t count) : FirstAppearanceTable(count + count / 2, kAllSlots) {}

  /// Room for fewer items than positions, for positions that share their items: the table is then searched no
  /// further than `mostProbes` slots from where an item's hash points, so that it gives up before it slows down.
  FirstAppearanceTable(std::size_t nbSlots, std::size_t mostProbes)
      : m_Slots(nbSlots), m_MostProbes(std::min(nbSlots, mostProbes)) {
    if (m_Slots.size() >= kVacant) throw std::length_error("too many items to compare");
    ForEach(m_Slots, kParallelFromSlots, [](Position& slot) { slot = kVacant; });
  }

  /// Answers the slot of the position's item, or `kFull` where it finds none. `hash` is well mixed, and
  /// `holdsSame(held)` tells whether an entered position holds the item of this one.
  template <class HoldsSame>
  Position Enter(Position position, std::uint32_t hash, const HoldsSame& holdsSame) {
    const std::size_t nbSlots = m_Slots.size();
    std::size_t place = PlaceOf(hash);
    for (std::size_t nbProbed = 0; nbProbed < m_MostProbes; ++nbProbed, place = place + 1 == nbSlots ? 0 : place + 1) {
      const std::atomic_ref slot(m_Slots[place]);
      Position held = slot.load(std::memory_order_relaxed);
      while (held == kVacant || holdsSame(held)) {
        if (held < position || slot.compare_exchange_weak(held, position, std::memory_order_relaxed)) {
          return static_cast<Position>(place);
        }
      }
    }
    return kFull;
  }

  /// The first position of the item of a slot, once all positions are entered.
  Position FirstIn(Position slot) const { return m_Slots[slot]; }

  /// Calls `visit(position)` with the first position of each item, once all positions are entered.
  template <class Visit>
  void ForEachFirst(Visit&& visit) const {
    for (const Position held : m_Slots) {
      if (held != kVacant) visit(held);
    }
  }

  /// Replaces the first position of each item by `renumber(position)`, which `Find` then answers.
  template <class NumberOf>
  void Renumber(const NumberOf& renumber) {
    ForEach(m_Slots, kParallelFromSlots, [&](Position& held) {
      if (held != kVacant) held = renumber(held);
    });
  }

  /// What the slot of an entered item holds, found as `Enter` finds it; `kVacant` for an item never entered.
  template <class HoldsSame>
  Position Find(std::uint32_t hash, const HoldsSame& holdsSame) const {
    const std::size_t nbSlots = m_Slots.size();
    std::size_t place = PlaceOf(hash);
    for (std::size_t nbProbed = 0; nbProbed < m_MostProbes; ++nbProbed, place = place + 1 == nbSlots ? 0 : place + 1) {
      const Position held = m_Slots[place];
      if (held == kVacant || holdsSame(held)) return held;
    }
    return kVacant;
  }

  static constexpr Position kVacant = std::numeric_limits<Position>::max();

 private:
  /// Filling a slot costs so little that only a large table repays waking the threads.
  static constexpr std::size_t kParallelFromSlots = std::size_t{1} << 16;
  static constexpr std::size_t kAllSlots = std::numeric_limits<std::size_t>::max();

  std::size_t PlaceOf(std::uint32_t hash) const {
    return std::uint64_t{hash} * m_Slots.size() >> std::numeric_limits<Position>::digits;
  }

  ScratchArray<Position> m_Slots;
  std::size_t m_MostProbes;
};

/// As `FirstAppearanceTable`, for items that are addresses, in a word for each slot that holds the item's address
/// beside the least position entered for it: a probe compares the address in the slot and reads nothing else, where a
/// probe of `FirstAppearanceTable` reads the entered position's item where the caller keeps it. The positions take the
/// upper bits, so that of two words of one item the lesser holds the lesser position; an address whose upper bits the
/// positions would take, or that is not a multiple of 8, is not entered.
template <class Item>
class AddressFirstAppearanceTable {
 public:
  using Position = std::uint32_t;

  /// Answered by `Enter` where the table has no room for one more item, or cannot hold the item's address.
  static constexpr Position kFull = std::numeric_limits<Position>::max();

  /// Room for `nbSlots` items among positions below `count`, searched no further than `mostProbes` slots from where an
  /// item's hash points.
  AddressFirstAppearanceTable(std::size_t count, std::size_t nbSlots, std::size_t mostProbes)
      : m_Slots(nbSlots),
        m_MostProbes(std::min(nbSlots, mostProbes)),
        m_AddressBits(kWordBits - std::bit_width(count)) {
    if (m_Slots.size() >= kFull) throw std::length_error("too many items to compare");
    ForEach(m_Slots, kParallelFromSlots, [](std::uint64_t& slot) { slot = kVacant; });
  }

  /// Answers the slot of the position's item, or `kFull`. `hash` is well mixed.
  Position Enter(Position position, const Item* item, std::uint32_t hash) {
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(item);
    const std::uint64_t key = address >> kAlignmentBits;
    if (address % (std::uint64_t{1} << kAlignmentBits) != 0 || key >> m_AddressBits != 0) return kFull;
    const std::uint64_t entered = std::uint64_t{position} << m_AddressBits | key;
    const std::uint64_t keyMask = (std::uint64_t{1} << m_AddressBits) - 1;
    const std::size_t nbSlots = m_Slots.size();
    std::size_t place = PlaceOf(hash);
    for (std::size_t nbProbed = 0; nbProbed < m_MostProbes; ++nbProbed, place = place + 1 == nbSlots ? 0 : place + 1) {
      const std::atomic_ref slot(m_Slots[place]);
      std::uint64_t held = slot.load(std::memory_order_relaxed);
      // A failed exchange reloads the word, which another thread may have taken for this item or for another one.
      while (held == kVacant || (held & keyMask) == key) {
        if ((held != kVacant && held <= entered) ||
            slot.compare_exchange_weak(held, entered, std::memory_order_relaxed))
          return static_cast<Position>(place);
      }
    }
    return kFull;
  }

  /// The first position of the item of a slot, once all positions are entered.
  Position FirstIn(Position slot) const { return static_cast<Position>(m_Slots[slot] >> m_AddressBits); }

 private:
  static constexpr std::uint64_t kVacant = std::numeric_limits<std::uint64_t>::max();
  static constexpr int kWordBits = 64;
  static constexpr int kAlignmentBits = 3;
  /// Filling a slot costs so little that only a large table repays waking the threads.
  static constexpr std::size_t kParallelFromSlots = std::size_t{1} << 16;

  std::size_t PlaceOf(std::uint32_t hash) const {
    return std::uint64_t{hash} * m_Slots.size() >> std::numeric_limits<Position>::digits;
  }

  ScratchArray<std::uint64_t> m_Slots;
  std::size_t m_MostProbes;
  int m_AddressBits;
};

/// For each position of a list, the first one that holds the same item. `hashOf(i)` is well mixed in its low 32 bits,
/// and `areSame(i, j)` is an equivalence; both are called from many threads. Items that are the same but hash apart may
/// each be taken for a first.
template <class HashAt, class AreSame>
ScratchArray<std::uint32_t> FindFirstAppearances(std::size_t count, const HashAt& hashOf, const AreSame& areSame) {
  using Position = FirstAppearanceTable::Position;
  constexpr std::size_t kParallelFrom = 1024;
  constexpr std::size_t kParallelFromReads = std::size_t{1} << 16;
  FirstAppearanceTable table(count);
  ScratchArray<Position> firsts(count);
  ForEachIndex(count, kParallelFrom, [&](std::size_t i) {
    const auto position = static_cast<Position>(i);
    firsts[i] = table.Enter(position, static_cast<std::uint32_t>(hashOf(position)),
                            [&](Position held) { return areSame(held, position); });
  });
  ForEach(firsts, kParallelFromReads, [&](Position& place) { place = table.FirstIn(place); });
  return firsts;
}

}  // namespace zyl
