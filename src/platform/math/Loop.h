#pragma once

#include <cstddef>

// The neighbours of an index in a closed loop of `count` items.

namespace zyl {

constexpr std::size_t Next(std::size_t index, std::size_t count) { return index + 1 == count ? 0 : index + 1; }
constexpr std::size_t Previous(std::size_t index, std::size_t count) { return (index == 0 ? count : index) - 1; }

}  // namespace zyl
