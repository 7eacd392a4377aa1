/*
 * Counts holders atomically and deletes the object on the last release, whose acquire-release
 * order makes the other holders' writes visible first.
 */
#include <zyl/platform/mesh/ZylPolyObject.h>

ZylPolyObject::~ZylPolyObject() = default;

void ZylPolyObject::AddRef() const noexcept { m_Holders.fetch_add(1, std::memory_order_relaxed); }

void ZylPolyObject::Release() const noexcept {
  if (m_Holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int ZylPolyObject::GetRefCount() const noexcept { return m_Holders.load(std::memory_order_acquire); }
