#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "geometry/Parallel.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// For each position of a list, the first one that holds the same item. `hashOf(i)` is well mixed in its low 32 bits,
/// and `areSame(i, j)` is an equivalence; both are called from many threads. Items that are the same but hash apart may
/// each be taken for a first.
template <class HashAt, class AreSame>
ScratchArray<std::uint32_t> FindFirstAppearances(std::size_t count, const HashAt& hashOf, const AreSame& areSame) {
  using Position = std::uint32_t;
  constexpr std::size_t kParallelFrom = 1024;
  constexpr Position kVacant = std::numeric_limits<Position>::max();

  const std::size_t nbSlots = count + count / 2;
  if (nbSlots >= kVacant) throw std::length_error("too many items to compare");
  const ScratchArray<Position> table(nbSlots);
  ForEach(table, kParallelFrom, [](Position& slot) { slot = kVacant; });

  // An item keeps the slot that it first takes, and the least of its positions ends up there, whatever the threads do.
  const auto enter = [&](Position position) {
    const std::uint64_t hash = static_cast<Position>(hashOf(position));
    for (std::size_t place = hash * nbSlots >> std::numeric_limits<Position>::digits;;
         place = place + 1 == nbSlots ? 0 : place + 1) {
      const std::atomic_ref slot(table[place]);
      Position held = slot.load(std::memory_order_relaxed);
      while (held == kVacant || areSame(held, position)) {
        if (held < position || slot.compare_exchange_weak(held, position, std::memory_order_relaxed)) {
          return static_cast<Position>(place);
        }
      }
    }
  };
  ScratchArray<Position> firsts(count);
  ForEachIndex(count, kParallelFrom, [&](std::size_t i) { firsts[i] = enter(static_cast<Position>(i)); });
  ForEach(firsts, kParallelFrom, [&](Position& place) { place = table[place]; });
  return firsts;
}

}  // namespace zyl
