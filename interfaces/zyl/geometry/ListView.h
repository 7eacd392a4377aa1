#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

#include <boost/container/small_vector.hpp>

namespace zyl {

/// A parameter that takes any contiguous list: a `std::vector`, an array, a span, a `small_vector` or a list in braces.
template <class Item>
class ListView : public std::span<const Item> {
 public:
  using std::span<const Item>::span;

  template <std::size_t Capacity>
  ListView(const boost::container::small_vector<Item, Capacity>& iItems)
      : std::span<const Item>(iItems.data(), iItems.size()) {}
  ListView(std::initializer_list<Item> iItems) : std::span<const Item>(iItems.begin(), iItems.size()) {}
  ListView(std::span<const Item> iItems) : std::span<const Item>(iItems) {}
};

}  // namespace zyl
