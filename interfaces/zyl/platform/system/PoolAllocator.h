#pragma once

#include <cstddef>

#include <zyl/platform/system/SmallObject.h>

namespace zyl {

/// Gives a standard container the memory of `SmallObject`, which has often been touched before.
template <class Item>
struct PoolAllocator {
  using value_type = Item;
  static constexpr std::size_t kItemSize = sizeof(Item);  // NOLINT(bugprone-sizeof-expression): items may be pointers

  PoolAllocator() = default;
  template <class Other>
  PoolAllocator(const PoolAllocator<Other>&) noexcept {}

  Item* allocate(std::size_t iCount) { return static_cast<Item*>(SmallObject::operator new(iCount * kItemSize)); }
  void deallocate(Item* iItems, std::size_t iCount) noexcept {
    SmallObject::operator delete(static_cast<void*>(iItems), iCount * kItemSize);
  }

  bool operator==(const PoolAllocator&) const = default;
};

}  // namespace zyl
