#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

#include "geometry/InternTable.h"

namespace zyl {

/// What a factory reports of a compaction, to be written to a line.
struct Compaction {
  std::string_view factory;
  std::string_view objects;  ///< "Planes" or "Points".
  std::size_t before;
  std::size_t after;
};

std::ostream& operator<<(std::ostream& out, const Compaction& compaction);

/// The block that a factory prints when it dies.
void PrintFactoryStatistics(std::string_view factory, std::string_view objects, const InternStatistics& statistics);

}  // namespace zyl
