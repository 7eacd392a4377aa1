/*
 * Hands out one shared weak reference, created on first demand, and nulls its target when the
 * object dies, since holders may outlive it.
 */
#include <zyl/geometry/ZylQevWeakRefBase.h>

using namespace zyl;

ZylQevWeakRefBase::~ZylQevWeakRefBase() { KillWeakRef(); }

ZylQevWeakRef* ZylQevWeakRefBase::GetWeakRef() {
  if (!m_WeakRef) m_WeakRef = Adopt(new ZylQevWeakRef(this));
  return Ref<ZylQevWeakRef>(m_WeakRef).detach();
}

void ZylQevWeakRefBase::KillWeakRef() {
  if (m_WeakRef) m_WeakRef->m_Target = nullptr;
  m_WeakRef.reset();
}
