#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

/// A list whose positions run from 1 to `Size()`, as the host counts them.
template <class T>
class ZylRawColl {
 public:
  ZylRawColl() = default;
  explicit ZylRawColl(int iSize) : m_Items(static_cast<std::size_t>(iSize)) {}
  ZylRawColl(std::initializer_list<T> iItems) : m_Items(iItems) {}

  int Size() const { return static_cast<int>(m_Items.size()); }
  T& operator[](int iPosition) { return m_Items[static_cast<std::size_t>(iPosition - 1)]; }
  const T& operator[](int iPosition) const { return m_Items[static_cast<std::size_t>(iPosition - 1)]; }

  void Append(const T& iItem) { m_Items.push_back(iItem); }
  void RemoveAll() { m_Items.clear(); }

  /// The first position of the item, or 0.
  int Locate(const T& iItem) const {
    const auto found = std::find(begin(), end(), iItem);
    return found == end() ? 0 : static_cast<int>(found - begin()) + 1;
  }

  auto begin() { return m_Items.begin(); }
  auto end() { return m_Items.end(); }
  auto begin() const { return m_Items.begin(); }
  auto end() const { return m_Items.end(); }

  bool operator==(const ZylRawColl&) const = default;

 private:
  std::vector<T> m_Items;
};

using ZylRawCollint = ZylRawColl<int>;
using ZylRawCollfloat = ZylRawColl<float>;
/// Untyped pointers: each operation that fills such a list says what they point to and who owns it.
using ZylRawCollPV = ZylRawColl<void*>;
