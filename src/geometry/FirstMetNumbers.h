#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/ScratchArray.h"

namespace zyl {

/// Numbers objects by their addresses in the order in which they are first met, for one thread that meets a few
/// thousand entries. Its table holds only 32-bit numbers, so that for a small boundary it stays in the first caches: a
/// probe compares the address that the number stands for, which the list of objects met so far holds. The objects are
/// borrowed.
template <class Object>
class FirstMetNumbers {
 public:
  using Number = std::uint32_t;

  /// Room for up to `nbEntries` meetings: the table is at most two thirds full, whatever the objects.
  explicit FirstMetNumbers(std::size_t nbEntries)
      : m_Slots(std::bit_ceil(std::max<std::size_t>(nbEntries + nbEntries / 2 + 1, kFewestSlots))),
        m_Shift(kAddressBits - std::countr_zero(m_Slots.size())) {
    std::ranges::fill(m_Slots, kEmpty);
    m_Objects.reserve(nbEntries);
  }

  /// The object's number, the next one where it is met for the first time.
  Number operator()(Object* object) {
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t slot = SlotOf(object);; slot = (slot + 1) & mask) {
      const Number held = m_Slots[slot];
      if (held == kEmpty) {
        m_Slots[slot] = static_cast<Number>(m_Objects.size());
        m_Objects.push_back(object);
        return m_Slots[slot];
      }
      if (m_Objects[held] == object) return held;
    }
  }

  /// The number of an object met already. Reads only, so that several threads may ask at once.
  Number NumberOf(const Object* object) const {
    const std::size_t mask = m_Slots.size() - 1;
    std::size_t slot = SlotOf(object);
    while (m_Objects[m_Slots[slot]] != object) slot = (slot + 1) & mask;
    return m_Slots[slot];
  }

  /// The objects met, by their numbers.
  std::span<Object* const> Objects() const { return m_Objects; }

 private:
  static constexpr Number kEmpty = ~Number{0};
  static constexpr std::size_t kFewestSlots = 16;
  static constexpr int kAddressBits = 64;

  /// The upper bits of the address times the golden ratio, which every bit of the address stirs: objects from one
  /// block of the pool lie a few dozen bytes apart, and their low bits are mostly alike.
  std::size_t SlotOf(const Object* object) const {
    constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15;
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(object) * kGoldenRatio) >> m_Shift);
  }

  ScratchArray<Number> m_Slots;
  int m_Shift;
  std::vector<Object*> m_Objects;
};

}  // namespace zyl
