/*
 * Counts references in an atomic, deletes the object when the last one goes, and swaps counted
 * pointers through Replace.
 */
#include <zyl/geometry/ZylQevBase.h>

#include <utility>

ZylQevBase::~ZylQevBase() = default;

int ZylQevBase::AddRef() const noexcept { return m_RefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

void ZylQevBase::Release() const noexcept {
  if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int ZylQevBase::GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

void ZylQevBase::ReleaseQevBaseObject(ZylQevBase*& ioObject) noexcept { Replace(ioObject, nullptr); }

void ZylQevBase::Replace(ZylQevBase*& ioSlot, ZylQevBase* iObject) noexcept {
  // Counted before the release, so that replacing an object by itself cannot delete it.
  if (iObject) iObject->AddRef();
  if (const ZylQevBase* previous = std::exchange(ioSlot, iObject)) previous->Release();
}
