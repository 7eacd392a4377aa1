#pragma once

#include <cstddef>

namespace zyl {

/// What one core takes from the others when it writes a byte. A variable that every thread writes goes on a line of
/// its own, away from those that every thread reads.
inline constexpr std::size_t kCacheLineSize = 64;

}  // namespace zyl
