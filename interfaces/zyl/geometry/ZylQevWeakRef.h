#pragma once

#include <zyl/geometry/ZylQevBase.h>

class ZylQevWeakRefBase;

/// Points to an object without keeping it alive.
class ZYL_API ZylQevWeakRef : public ZylQevBase {
 public:
  /// Null once the object has died or withdrawn this reference.
  ZylQevWeakRefBase* GetTarget() const { return m_Target; }

 private:
  friend class ZylQevWeakRefBase;

  explicit ZylQevWeakRef(ZylQevWeakRefBase* target) : m_Target(target) {}

  ZylQevWeakRefBase* m_Target;
};
