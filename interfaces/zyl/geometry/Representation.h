#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

namespace zyl {

/// The four numbers (a, b, c, d) of a plane or (X, Y, Z, W) of a point in one kind of arithmetic, or none when that
/// kind cannot hold them. Owned numbers die with this handle; the others live as long as their plane or point.
template <class Number>
class Representation {
 public:
  using Numbers = std::array<Number, 4>;

  Representation() = default;
  explicit Representation(std::optional<Numbers> iOwned) : m_Owned(std::move(iOwned)) {}
  explicit Representation(const Numbers* iBorrowed) : m_Borrowed(iBorrowed) {}

  const Numbers* Get() const { return m_Owned ? &*m_Owned : m_Borrowed; }
  bool IsOwned() const { return m_Owned.has_value(); }

  explicit operator bool() const { return Get() != nullptr; }
  const Number& operator[](std::size_t iIndex) const { return (*Get())[iIndex]; }

 private:
  std::optional<Numbers> m_Owned;
  const Numbers* m_Borrowed = nullptr;
};

/// A representation that is stored once it has been asked for, by any thread, and costs one word until then.
template <class Number>
class StoredRepresentation {
 public:
  using Numbers = std::array<Number, 4>;

  StoredRepresentation() = default;
  ~StoredRepresentation() { delete m_Numbers.load(std::memory_order_acquire); }

  /// Lends the stored numbers, which `iCompute` supplies, or denies, when there are none yet.
  template <class Compute>
  Representation<Number> Lend(Compute iCompute) const {
    const Numbers* stored = m_Numbers.load(std::memory_order_acquire);
    if (stored) return Representation<Number>(stored);
    const std::optional<Numbers> computed = iCompute();
    if (!computed) return {};
    auto fresh = std::make_unique<const Numbers>(*computed);
    if (m_Numbers.compare_exchange_strong(stored, fresh.get())) stored = fresh.release();
    return Representation<Number>(stored);
  }

  void Forget() { delete m_Numbers.exchange(nullptr); }

 private:
  mutable std::atomic<const Numbers*> m_Numbers{nullptr};
};

}  // namespace zyl
