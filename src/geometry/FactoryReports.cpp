/*
 * Formats what a factory reports: one line for a compaction, and a block between two banners for
 * its reuse statistics, both with percentages from one helper.
 */
#include "geometry/FactoryReports.h"

#include <ostream>

#include "platform/system/Messages.h"

namespace zyl {
namespace {

// An empty whole answers 0, where the division would give NaN.
double Percentage(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0 : static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Compaction& compaction) {
  const auto& [factory, objects, before, after] = compaction;
  // The difference is unsigned, so `after` must not exceed `before`: 200 and 150 give 25 %.
  return out << factory << "::Tass : Nb " << objects << " In Factory before Tass= " << before << " After Tass=" << after
             << " Reduction : " << Percentage(before - after, before) << '%';
}

void PrintFactoryStatistics(std::string_view factory, std::string_view objects, const InternStatistics& statistics) {
  const auto printBanner = [&] { PrintLine("======= ~ ", factory, " Stats ~ =================="); };
  printBanner();
  PrintLine("Nb ", objects, " Required for New : ", statistics.requests);
  PrintLine("Nb ", objects, " Reused : ", statistics.reuses);
  if (statistics.reuses != 0) {
    PrintLine("Re-Use Percentage : ", Percentage(statistics.reuses, statistics.requests), '%');
  }
  PrintLine("Factory Size : ", statistics.size);
  printBanner();
}

}  // namespace zyl
