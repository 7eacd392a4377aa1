/*
 * Turns the recorded measurements into text. DumpTimers writes the memory, timer and counter
 * tables to one stream and, on the way, puts logged values into CSV files of their own. DumpResume
 * is separate: it writes a CSV file with one heading line and one line of values for the columns
 * asked for. The maps are only read, and their order gives the order of the rows.
 */
#include <functional>
#include <iomanip>
#include <ostream>
#include <string_view>
#include <utility>

#include <zyl/diagnostics/ZylQevPerfo.h>

#include "diagnostics/TextFile.h"

using namespace zyl;

namespace {

// Significant digits, as no fixed notation is set here: 12.3456 is shown as 12.35.
constexpr int kReportPrecision = 4;
// One more than the widest row, that of a timer: 1 + 18 + 2 for the name and 4 * 13 for the cells
// make 73.
constexpr int kRuleWidth = 74;
constexpr int kCategoryWidth = 24;
// Widths are minimums: a longer name is not cut but pushes the rest of its row to the right.
constexpr int kNameWidth = 18;
constexpr int kCellWidth = 11;
constexpr std::string_view kCsvSeparator = " , ";

std::uint32_t Megabytes(std::uint64_t bytes) {
  constexpr int kBitsPerMegabyte = 20;
  // Shifting by 20 bits divides by 1048576 and drops the rest, so 3000000 bytes count as 2.
  return static_cast<std::uint32_t>(bytes >> kBitsPerMegabyte);
}

void WriteRule(std::ostream& out, char mark = '-') { out << std::string(kRuleWidth, mark) << '\n'; }

void WriteTitle(std::ostream& out, std::string_view title) {
  out << "\n=============== " << title << " ======================\n";
}

void WriteCategory(std::ostream& out, const std::string& category) {
  out << "\n\n";
  WriteRule(out, '*');
  out << std::setw(kCategoryWidth) << category << '\n';
  WriteRule(out, '*');
  out << '\n';
  // This rule is the upper edge of the table that the caller writes next.
  WriteRule(out);
}

// The width is set anew for each cell because the stream forgets it after one output.
template <class... Cells>
void WriteRow(std::ostream& out, const std::string& name, const Cells&... cells) {
  out << '|' << std::setw(kNameWidth) << name << " |";
  ((out << std::setw(kCellWidth) << cells << " |"), ...);
  out << '\n';
  WriteRule(out);
}

// The keys are sorted by category first, so the counters of a category follow each other and a
// heading is due only where the category changes.
template <class Value>
void WriteCounters(std::ostream& out, const std::map<ZylQevPerfo::Key, Value>& counters) {
  // A view is enough, since it points into a key of the map, which does not change meanwhile.
  std::string_view openCategory;
  for (const auto& [key, value] : counters) {
    const auto& [category, name] = key;
    if (category != openCategory) WriteCategory(out, category);
    openCategory = category;
    out << '|' << std::setw(kNameWidth) << name << '|' << std::setw(kNameWidth) << value << " |\n";
    WriteRule(out);
  }
}

template <class Value, class Unit = std::identity>
void WriteLog(const std::string& path, const std::vector<Value>& values, Unit inUnit = {}) {
  std::ofstream file = CreateTextFile(path);
  std::size_t number = 0;
  // Lines are numbered from 1, so a first value of 25 gives `1 , 25`. The unit conversion applies
  // to the value only.
  for (const Value& value : values) file << ++number << kCsvSeparator << inUnit(value) << '\n';
}

/// Writes what `read` takes from the entry, or that there is no such entry.
template <class Map, class Read = std::identity>
void WriteEntry(std::ostream& out, const Map& map, const typename Map::key_type& key, Read read = {}) {
  // A lookup with find leaves the map as it is, so asking for an unknown entry does not create
  // one.
  if (const auto found = map.find(key); found != map.end()) {
    // std::invoke lets `read` be a member function pointer, as for the total time, or a lambda, as
    // for the memory.
    out << std::invoke(read, found->second);
  } else {
    out << "NA";
  }
}

}  // namespace

// A null stream is ignored, and then no log files are written either.
void ZylQevPerfo::DumpTimers(std::ostream* ioStream) const {
  if (!ioStream) return;
  WriteTitle(*ioStream, "QEV MINI MIPMIP");
  // Stays set on the caller's stream after the report.
  ioStream->precision(kReportPrecision);
  DumpMemorySection(*ioStream);
  DumpTimerSection(*ioStream);
  DumpCounterSection(*ioStream);
  *ioStream << '\n';
}

void ZylQevPerfo::DumpMemorySection(std::ostream& ioStream) const {
  WriteTitle(ioStream, "MEMORY");
  WriteRule(ioStream);
  ioStream << "|                   | MaxMemUsed | CallNumOfMaxMem | TotalCall |\n";
  WriteRule(ioStream);
  for (const auto& [name, record] : m_Memory) {
    WriteRow(ioStream, name, Megabytes(record.max), record.sampleOfMax, record.nbSamples);
    // The history holds only samples taken with a log mode other than 0, so a name without any
    // gets no file.
    if (!record.history.empty()) WriteLog(GetLogPath(name, "MemoryLog"), record.history, Megabytes);
  }
}

void ZylQevPerfo::DumpTimerSection(std::ostream& ioStream) const {
  WriteTitle(ioStream, "TIMERS");
  for (const auto& [category, timers] : m_Timers) {
    WriteCategory(ioStream, category);
    ioStream << "|                   |     NbCall |  TotalTime |    MaxTime |   MinTime |\n";
    WriteRule(ioStream);
    for (const auto& [name, timer] : timers) {
      // The order of the cells must match the heading above.
      WriteRow(ioStream, name, timer.GetNbCall(), timer.GetTotalTime(), timer.GetMaxTime(), timer.GetMinTime());
      if (timer.GetLogTimeMode() > 0) WriteLog(GetLogPath(category, name), timer.GetLogTime());
    }
  }
}

void ZylQevPerfo::DumpCounterSection(std::ostream& ioStream) const {
  WriteTitle(ioStream, "COUNTERS");
  WriteCounters(ioStream, m_IntCounters);
  WriteCounters(ioStream, m_DoubleCounters);
  // Value lists appear only as files and have no rows in the report.
  for (const auto& [key, values] : m_ValueLists) WriteLog(GetLogPath(key.first, key.second), values);
}

// A column without a recorded value still gets a cell, so both lines have the same number of
// cells.
void ZylQevPerfo::DumpResume(const std::vector<std::pair<LogType, Key>>& iColumns) const {
  if (iColumns.empty()) return;
  std::ofstream file = CreateTextFile(m_BaseName + "_Resume.csv");
  const auto writeLine = [&](auto writeCell) {
    std::string_view separator;
    for (const auto& [type, key] : iColumns) {
      // The first column gets the empty separator and leaves the real one for the next, so three
      // columns have two separators.
      file << std::exchange(separator, kCsvSeparator);
      writeCell(type, key);
    }
    file << '\n';
  };
  writeLine([&](LogType, const Key& key) { file << key.first << '-' << key.second; });
  writeLine([&](LogType type, const Key& key) { DumpSummaryCell(file, type, key); });
}

void ZylQevPerfo::DumpSummaryCell(std::ostream& ioStream, LogType iType, const Key& iKey) const {
  switch (iType) {
    case kTotalTime: {
      // Stands in for an unknown category, so that WriteEntry writes NA for it as for an unknown
      // timer. Both choices are const maps of one type, so no map is copied.
      const std::map<std::string, ZylQevPerfoTimer> noTimers;
      const auto category = m_Timers.find(iKey.first);
      return WriteEntry(ioStream, category == m_Timers.end() ? noTimers : category->second, iKey.second,
                        &ZylQevPerfoTimer::GetTotalTime);
    }
    case kMaxMemory:
      // Memory is recorded under a single name, so the second half of the key shows up only in the
      // heading.
      return WriteEntry(ioStream, m_Memory, iKey.first,
                        [](const MemoryRecord& record) { return Megabytes(record.max); });
    case kIntCounter:
      return WriteEntry(ioStream, m_IntCounters, iKey);
    case kDoubleCounter:
      return WriteEntry(ioStream, m_DoubleCounters, iKey);
  }
  // Reached only by a type that has no case above, since each case returns.
  ioStream << "UnknownType";
}

// The two names are converted but the base name is not, because its folder separators must
// survive: the names `a/b` and `c` end in `_a_b_c.csv`.
std::string ZylQevPerfo::GetLogPath(const std::string& iFirst, const std::string& iSecond) const {
  return m_BaseName + "_" + AsFileNamePart(iFirst) + "_" + AsFileNamePart(iSecond) + ".csv";
}
