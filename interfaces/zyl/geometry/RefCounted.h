#pragma once

#include <atomic>
#include <cstdint>

#include <zyl/platform/system/Ref.h>
#include <zyl/platform/system/SmallObject.h>

namespace zyl {

/// The reference count of planes, points, polygons, polyhedra, nodes and trees: the number of holders minus one, so 0
/// while the creator is alone. Any thread may take and give back references. A class whose destructor is not public
/// names this base as its friend.
template <class Derived>
class RefCounted : public SmallObject {
 public:
  void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

  /// Deletes the object when the caller was its last holder.
  void Release() const noexcept {
    // A sole holder races with nobody, which spares short-lived objects the locked instruction.
    if (m_RefCount.load(std::memory_order_acquire) == 0 || m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 0) {
      Destroy();
    }
  }

  std::int32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

  /// `Release` that accepts null.
  static void ReleaseObject(const Derived* iObject) noexcept {
    if (iObject) iObject->Release();
  }

  /// Makes the slot hold a reference on `iObject` in place of the one that it held. Either may be null.
  static void Replace(Derived*& ioSlot, Derived* iObject) noexcept {
    if (iObject) iObject->AddRef();
    ReleaseObject(std::exchange(ioSlot, iObject));
  }

 protected:
  RefCounted() = default;
  /// A copy is a new object with holders of its own.
  RefCounted(const RefCounted&) noexcept : SmallObject() {}
  RefCounted& operator=(const RefCounted&) noexcept { return *this; }
  ~RefCounted() = default;

 private:
  [[gnu::noinline]] void Destroy() const noexcept { delete static_cast<const Derived*>(this); }

  friend void intrusive_ptr_add_ref(const RefCounted* iObject) noexcept { iObject->AddRef(); }
  friend void intrusive_ptr_release(const RefCounted* iObject) noexcept { iObject->Release(); }

  mutable std::atomic<std::int32_t> m_RefCount{0};
};

}  // namespace zyl
