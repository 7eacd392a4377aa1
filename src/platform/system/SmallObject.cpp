#include <zyl/platform/system/SmallObject.h>

#include <new>

#include <tbb/scalable_allocator.h>

namespace zyl {
namespace {

// The sanitizers watch only the standard heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUseStandardHeap = true;
#else
constexpr bool kUseStandardHeap = false;
#endif

}  // namespace

void* SmallObject::operator new(std::size_t iSize) {
  void* memory = kUseStandardHeap ? ::operator new(iSize) : scalable_malloc(iSize);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void SmallObject::operator delete(void* iMemory) noexcept {
  kUseStandardHeap ? ::operator delete(iMemory) : scalable_free(iMemory);
}

}  // namespace zyl
