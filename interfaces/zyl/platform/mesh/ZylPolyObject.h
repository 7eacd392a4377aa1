#pragma once

#include <atomic>

#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>

/// Base of meshes and of what they hand out. The count is the number of holders, so 1 while the creator is alone.
class ZYL_API ZylPolyObject {
 public:
  ZylPolyObject(const ZylPolyObject&) = delete;
  ZylPolyObject& operator=(const ZylPolyObject&) = delete;

  void AddRef() const noexcept;
  /// Deletes the object when the caller was its last holder.
  void Release() const noexcept;
  int GetRefCount() const noexcept;

 protected:
  ZylPolyObject() = default;
  virtual ~ZylPolyObject();

 private:
  friend void intrusive_ptr_add_ref(const ZylPolyObject* iObject) noexcept { iObject->AddRef(); }
  friend void intrusive_ptr_release(const ZylPolyObject* iObject) noexcept { iObject->Release(); }

  mutable std::atomic<int> m_Holders{1};
};
