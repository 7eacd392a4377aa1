#pragma once

#include <zyl/geometry/ZylQevBase.h>
#include <zyl/geometry/ZylQevWeakRef.h>

/// A counted object that hands out weak references to itself, to one thread at a time.
class ZYL_API ZylQevWeakRefBase : public ZylQevBase {
 public:
  ZylQevWeakRefBase(const ZylQevWeakRefBase&) = delete;
  ZylQevWeakRefBase& operator=(const ZylQevWeakRefBase&) = delete;

  /// The object's weak reference, which the caller releases.
  ZylQevWeakRef* GetWeakRef();

 protected:
  ZylQevWeakRefBase() = default;
  ~ZylQevWeakRefBase() override;

  /// Leaves the current weak reference without a target.
  void KillWeakRef();

 private:
  zyl::Ref<ZylQevWeakRef> m_WeakRef;
};
