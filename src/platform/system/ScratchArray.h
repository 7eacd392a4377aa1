#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include <zyl/platform/system/PoolAllocator.h>

namespace zyl {

/// An array of plain values that starts uninitialised, so that the threads of the loop which fills it share the cost of
/// touching fresh memory.
template <class Item>
class ScratchArray : public std::span<Item> {
  static_assert(std::is_trivially_copyable_v<Item>);

 public:
  ScratchArray() = default;
  explicit ScratchArray(std::size_t size) : std::span<Item>(PoolAllocator<Item>().allocate(size), size) {}
  ScratchArray(ScratchArray&& other) noexcept { *this = std::move(other); }
  ScratchArray& operator=(ScratchArray&& other) noexcept {
    std::swap<std::span<Item>>(*this, other);
    return *this;
  }
  ~ScratchArray() { PoolAllocator<Item>().deallocate(this->data(), this->size()); }
};

}  // namespace zyl
