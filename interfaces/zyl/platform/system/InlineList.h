/*
 * Stores a short run of trivial values inside the object and moves them to a pool block once they
 * outgrow it. The capacity alone tells which of the two is in use, so the accessors go through
 * `data()`, which tests it. Adding items first passes through `MakeRoom`, which calls `Spill` when
 * the capacity is too small. A spilled list stays spilled until it is swapped, moved from or
 * destroyed, and growth invalidates pointers to its items.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <zyl/platform/system/PoolAllocator.h>

namespace zyl {

/// A vector of plain values that holds its first few in place. It takes 8 bytes besides those, where Boost's
/// `small_vector` takes 24: a workpiece has five such lists for each of its millions of polygons.
template <class Item, std::size_t InlineCapacity>
class InlineList {
  static_assert(std::is_trivial_v<Item>);

 public:
  using value_type = Item;
  using iterator = Item*;
  using const_iterator = const Item*;

  InlineList() noexcept { m_Storage.spilled = nullptr; }
  // Delegating to the default constructor first means that the destructor still frees the block if
  // `append` throws.
  template <std::forward_iterator Iterator>
  InlineList(Iterator iFirst, Iterator iLast) : InlineList() {
    append(iFirst, iLast);
  }
  InlineList(std::initializer_list<Item> iItems) : InlineList(iItems.begin(), iItems.end()) {}
  InlineList(const InlineList& iOther) : InlineList(iOther.begin(), iOther.end()) {}
  InlineList(InlineList&& ioOther) noexcept : InlineList() { swap(ioOther); }
  // The copy is made in the caller, so a failed allocation leaves this list as it was. The old
  // items die with the parameter.
  InlineList& operator=(InlineList iOther) noexcept {
    swap(iOther);
    return *this;
  }
  ~InlineList() { FreeSpilled(); }

  static constexpr std::size_t max_size() { return std::numeric_limits<Count>::max(); }
  std::size_t size() const { return m_Size; }
  std::size_t capacity() const { return m_Capacity; }
  bool empty() const { return m_Size == 0; }

  Item* data() { return IsSpilled() ? m_Storage.spilled : m_Storage.items; }
  const Item* data() const { return IsSpilled() ? m_Storage.spilled : m_Storage.items; }
  Item* begin() { return data(); }
  Item* end() { return data() + m_Size; }
  const Item* begin() const { return data(); }
  const Item* end() const { return data() + m_Size; }
  auto rbegin() const { return std::reverse_iterator(end()); }
  auto rend() const { return std::reverse_iterator(begin()); }

  Item& operator[](std::size_t iIndex) { return data()[iIndex]; }
  const Item& operator[](std::size_t iIndex) const { return data()[iIndex]; }
  const Item& front() const { return *begin(); }
  const Item& back() const { return end()[-1]; }

  void reserve(std::size_t iCapacity) {
    if (iCapacity > m_Capacity) Spill(iCapacity);
  }
  void resize(std::size_t iSize, Item iFiller = {}) {
    MakeRoom(iSize);
    if (iSize > m_Size) std::fill(end(), begin() + iSize, iFiller);
    m_Size = static_cast<Count>(iSize);
  }
  // Keeps the capacity, and with it a spilled block.
  void clear() { m_Size = 0; }

  // Taken by value, so an item of this same list survives the move to a new block.
  void push_back(Item iItem) {
    MakeRoom(size() + 1);
    data()[m_Size++] = iItem;
  }
  void pop_back() { --m_Size; }

  /// The items must be those of another list.
  template <std::forward_iterator Iterator>
  void append(Iterator iFirst, Iterator iLast) {
    MakeRoom(size() + static_cast<std::size_t>(std::distance(iFirst, iLast)));
    for (; iFirst != iLast; ++iFirst) data()[m_Size++] = *iFirst;
  }
  // Appends, then swaps the item down to its place: 9 at index 1 of 1 2 3 goes through 1 2 3 9 and
  // 1 2 9 3 to 1 9 2 3. The index may equal the size.
  void insert_at(std::size_t iIndex, Item iItem) {
    push_back(iItem);
    for (Item* item = end() - 1; item != begin() + iIndex; --item) std::swap(item[-1], *item);
  }
  void erase_at(std::size_t iIndex) {
    std::copy(begin() + iIndex + 1, end(), begin() + iIndex);
    pop_back();
  }

  // Items held in place change lists, so pointers to them then see the other list's values;
  // spilled blocks only change owner.
  void swap(InlineList& ioOther) noexcept {
    std::swap(m_Size, ioOther.m_Size);
    std::swap(m_Capacity, ioOther.m_Capacity);
    std::swap(m_Storage, ioOther.m_Storage);
  }

  friend bool operator==(const InlineList& iA, const InlineList& iB) { return std::ranges::equal(iA, iB); }

 private:
  using Count = std::uint32_t;

  union Storage {
    Item items[InlineCapacity];
    Item* spilled;
  };

  bool IsSpilled() const { return m_Capacity > InlineCapacity; }

  // Grows by half, or to the size asked for if that is more: a ninth item takes 8 to 12, a second
  // one takes 1 to 2.
  void MakeRoom(std::size_t size) {
    if (size > m_Capacity) [[unlikely]] {
      Spill(std::max(size, std::min(capacity() + capacity() / 2, max_size())));
    }
  }

  // Allocates first, so a throw changes nothing. The copy must precede the pointer, which
  // overwrites the items in place, and the capacity comes last because `begin()` and `FreeSpilled`
  // still need the old one.
  [[gnu::noinline]] void Spill(std::size_t capacity) {
    if (capacity > max_size()) throw std::length_error("too many items");
    auto* const spilled = PoolAllocator<Item>().allocate(capacity);
    std::copy(begin(), end(), spilled);
    FreeSpilled();
    m_Storage.spilled = spilled;
    m_Capacity = static_cast<Count>(capacity);
  }

  // Leaves the pointer and capacity stale, so the caller must replace both or be the destructor.
  void FreeSpilled() noexcept {
    if (IsSpilled()) PoolAllocator<Item>().deallocate(m_Storage.spilled, m_Capacity);
  }

  Count m_Size = 0;
  Count m_Capacity = InlineCapacity;
  Storage m_Storage;
};

}  // namespace zyl
