#pragma once

#include <atomic>

#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>

/// Base of the long-lived objects that the host shares with the library: tools, trajectories, scenarios and stocks. The
/// count is the number of holders, so 1 while the creator is alone. Any thread may take and give back references.
class ZYL_API ZylQevBase {
 public:
  /// Answers the new count.
  int AddRef() const noexcept;
  /// Deletes the object when the caller was its last holder.
  void Release() const noexcept;
  int GetRefCount() const noexcept;

  /// Releases the object, if any, and clears the pointer.
  static void ReleaseQevBaseObject(ZylQevBase*& ioObject) noexcept;
  /// Makes the slot hold a reference on `iObject` in place of the one that it held. Either may be null.
  static void Replace(ZylQevBase*& ioSlot, ZylQevBase* iObject) noexcept;

 protected:
  ZylQevBase() = default;
  /// A copy is a new object with holders of its own.
  ZylQevBase(const ZylQevBase&) noexcept {}
  ZylQevBase& operator=(const ZylQevBase&) noexcept { return *this; }
  virtual ~ZylQevBase();

 private:
  friend void intrusive_ptr_add_ref(const ZylQevBase* iObject) noexcept { iObject->AddRef(); }
  friend void intrusive_ptr_release(const ZylQevBase* iObject) noexcept { iObject->Release(); }

  mutable std::atomic<int> m_RefCount{1};
};
