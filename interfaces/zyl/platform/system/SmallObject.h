#pragma once

#include <cstddef>

#include <zyl/platform/system/Export.h>

namespace zyl {

/// Base of the objects that are made by the million, on any thread: their memory comes from a scalable allocator.
class ZYL_API SmallObject {
 public:
  static void* operator new(std::size_t iSize);
  static void operator delete(void* iMemory, std::size_t iSize) noexcept;
};

}  // namespace zyl
