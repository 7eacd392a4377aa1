#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include <zyl/platform/system/SmallObject.h>

namespace zyl {

/// A growing array of plain values, kept in blocks of 64 bytes from the pool, through a directory of the blocks. A
/// point's record takes 64 bytes too, and when points are merged or let go, their slots stay free in the pool, where
/// only records of that size can take them: the thread that fills the array takes its blocks from those slots first,
/// so that an array which is short-lived beside them costs little fresh memory where there are such slots, and never
/// more than one block beyond its items where there are none. The directory takes an eighth of the items' room, and an
/// item costs one more load.
template <class Item>
class BlockArray {
  static_assert(std::is_trivially_copyable_v<Item>);

 public:
  BlockArray() = default;
  /// `count` copies of `value`.
  BlockArray(std::size_t count, const Item& value) {
    m_Blocks.reserve(NbBlocksFor(count));
    for (std::size_t i = 0; i < count; ++i) push_back(value);
  }
  BlockArray(BlockArray&& other) noexcept { *this = std::move(other); }
  BlockArray& operator=(BlockArray&& other) noexcept {
    std::swap(m_Blocks, other.m_Blocks);
    std::swap(m_Size, other.m_Size);
    std::swap(m_First, other.m_First);
    return *this;
  }
  BlockArray(const BlockArray&) = delete;
  BlockArray& operator=(const BlockArray&) = delete;
  ~BlockArray() { LetGoFrom(m_First); }

  std::size_t size() const { return m_Size; }
  bool empty() const { return m_Size == 0; }

  Item& operator[](std::size_t index) { return m_Blocks[index / kPerBlock][index % kPerBlock]; }
  const Item& operator[](std::size_t index) const { return m_Blocks[index / kPerBlock][index % kPerBlock]; }

  void push_back(const Item& item) {
    if (m_Size % kPerBlock == 0) m_Blocks.push_back(NewBlock());
    m_Blocks.back()[m_Size % kPerBlock] = item;
    ++m_Size;
  }

  /// Keeps the first `count` items, and lets the blocks after them go.
  void Shrink(std::size_t count) {
    if (count >= m_Size) return;
    const std::size_t nbKept = NbBlocksFor(count);
    LetGoFrom(nbKept);
    m_Blocks.resize(nbKept);
    m_Blocks.shrink_to_fit();
    m_Size = count;
  }

  /// Lets the blocks go that hold only items before `index`, which must not be read again: an array that is copied
  /// from its front into another one then never needs twice its room.
  void LetGoBefore(std::size_t index) {
    for (const std::size_t end = std::min(index, m_Size) / kPerBlock; m_First < end; ++m_First) {
      FreeBlock(std::exchange(m_Blocks[m_First], nullptr));
    }
  }

 private:
  static constexpr std::size_t kBlockBytes = 64;
  static_assert(sizeof(Item) <= kBlockBytes);
  /// A power of two, so that an item's place is a shift and a mask.
  static constexpr std::size_t kPerBlock = std::bit_floor(kBlockBytes / sizeof(Item));

  static std::size_t NbBlocksFor(std::size_t count) { return (count + kPerBlock - 1) / kPerBlock; }

  static Item* NewBlock() { return static_cast<Item*>(SmallObject::operator new(kBlockBytes)); }
  static void FreeBlock(Item* block) { SmallObject::operator delete(block, kBlockBytes); }

  void LetGoFrom(std::size_t first) {
    for (std::size_t block = std::max(first, m_First); block < m_Blocks.size(); ++block) FreeBlock(m_Blocks[block]);
  }

  std::vector<Item*> m_Blocks;
  std::size_t m_Size = 0;
  std::size_t m_First = 0;  ///< The blocks before it are let go.
};

}  // namespace zyl
