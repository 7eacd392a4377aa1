#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <zyl/diagnostics/ZylQevPerfoTimer.h>
#include <zyl/platform/system/Export.h>

/// The performance spy: timers, counters and memory samples, which the host lends to long operations and which are
/// written out when the spy dies. It takes no lock and looks names up, so it is for whole phases on the calling thread.
///
/// Every report's path starts with `<folder><separator>ZylQevPerfoAutoSpy-<log name>-<time>`. The folder is
/// `BREM_KEST_OUT`, else `QEVAUTOSPY`, else the temporary folder; the separator `BREM_KEST_SLASH`, else "/"; the log
/// name `KEST_LOG_NAME`, else "CurrentTest". Reports that cannot be written are dropped in silence.
class ZYL_API ZylQevPerfo {
 public:
  /// What a column of the summary shows.
  enum LogType : std::int32_t { kTotalTime, kMaxMemory, kIntCounter, kDoubleCounter };
  /// A category and a name. A memory record is named by the first alone.
  using Key = std::pair<std::string, std::string>;

  ZylQevPerfo();
  /// The name ends the reports' common path, each character but letters, digits, '-', '_', '.' and spaces made '_'.
  explicit ZylQevPerfo(const std::string& iName);
  /// Copies write to the same files.
  ZylQevPerfo(const ZylQevPerfo&) = default;
  ZylQevPerfo& operator=(const ZylQevPerfo&) = default;
  /// Writes the text report and the logs.
  ~ZylQevPerfo();

  /// A timer keeps the mode of its first start; one above 0 gets a log of every duration.
  void StartTimer(const std::string& iCategory, const std::string& iName, int iLogMode = 0);
  /// A timer that was never started is ignored.
  void StopTimer(const std::string& iCategory, const std::string& iName);
  void ResetAllTimers();

  /// Appends to a list of values, which gets a log of its own.
  void AddCounterValue(const std::string& iCategory, const std::string& iName, int iValue);
  /// The first update stores the value, later ones `iCombine(stored, iValue)` cut toward zero.
  void UpdateCounterInt(const std::string& iCategory, const std::string& iName, int iValue,
                        const std::function<double(const int&, const int&)>& iCombine);
  void UpdateCounterDouble(const std::string& iCategory, const std::string& iName, double iValue,
                           const std::function<double(const double&, const double&)>& iCombine);

  /// Samples `GetUsedMem`. A mode other than 0 also keeps the sample for a log.
  void UpdateMaxMemUsed(const std::string& iName, int iLogMode = 0);
  /// The bytes of private memory that the process uses: the pages it has written to, in memory or swapped out.
  /// Address space that is only reserved, such as the stacks of idle threads, does not count.
  static std::uint64_t GetUsedMem();

  /// Writes the text report to the stream, whose precision stays at 4, and the logs to their CSV files. Null: nothing.
  void DumpTimers(std::ostream* ioStream) const;
  /// Writes a CSV file of one header line and one line of values, to compare runs by.
  void DumpResume(const std::vector<std::pair<LogType, Key>>& iColumns) const;

 private:
  struct MemoryRecord {
    std::vector<std::uint64_t> history;
    std::uint64_t max = 0;
    int nbSamples = 0;
    int sampleOfMax = 0;
  };

  void DumpMemorySection(std::ostream& ioStream) const;
  void DumpTimerSection(std::ostream& ioStream) const;
  void DumpCounterSection(std::ostream& ioStream) const;
  void DumpSummaryCell(std::ostream& ioStream, LogType iType, const Key& iKey) const;
  /// The names, which come from the host, are made safe for a file name.
  std::string GetLogPath(const std::string& iFirst, const std::string& iSecond) const;

  std::string m_BaseName;
  std::map<std::string, std::map<std::string, ZylQevPerfoTimer>> m_Timers;
  std::map<std::string, MemoryRecord> m_Memory;
  std::map<Key, double> m_DoubleCounters;
  std::map<Key, int> m_IntCounters;
  std::map<Key, std::vector<int>> m_ValueLists;
};
