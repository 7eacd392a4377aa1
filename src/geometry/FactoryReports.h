#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "geometry/InternTable.h"

namespace zyl {

/// The text of a factory's line about a compaction; `objects` is "Planes" or "Points".
std::string DescribeCompaction(std::string_view factory, std::string_view objects, std::size_t before,
                               std::size_t after);

/// The block that a factory prints when it dies.
void PrintFactoryStatistics(std::string_view factory, std::string_view objects, const InternStatistics& statistics);

}  // namespace zyl
