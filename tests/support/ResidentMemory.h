#pragma once

#include <cstddef>
#include <fstream>

#include <unistd.h>

namespace zyl::test {

/// The bytes of the process that are in memory now.
inline std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace zyl::test
