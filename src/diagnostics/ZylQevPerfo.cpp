/*
 * Records timers, counters and memory samples under names, and writes the report when the object
 * is destroyed. The constructor settles the base name of the files, time stamp included, so that
 * all files of one object share it. Each update finds its entry in a map or creates it on first
 * use. Nothing here takes a lock, so threads that share an object must take turns.
 */
#include <zyl/diagnostics/ZylQevPerfo.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

#include "diagnostics/TextFile.h"
#include "platform/system/Environment.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

std::string VariableOr(const char* name, const std::string& fallback) {
  const char* value = ZylGetEnv(name);
  // Any value that is not null wins over the fallback, even an empty one.
  return value ? value : fallback;
}

std::string TemporaryFolder() {
  std::error_code error;
  // With an error code the call reports a missing temporary folder instead of throwing.
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : folder.string();
}

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream text = NewText();
  text << std::put_time(&local, "%Y-%m-%d-%H-%M-%S");
  return text.str();
}

// BREM_KEST_OUT decides the folder, then QEVAUTOSPY, then the temporary folder.
std::string ReportBaseName() {
  return VariableOr("BREM_KEST_OUT", VariableOr("QEVAUTOSPY", TemporaryFolder())) + VariableOr("BREM_KEST_SLASH", "/") +
         "ZylQevPerfoAutoSpy-" + VariableOr("KEST_LOG_NAME", "CurrentTest") + "-" + LocalTimeStamp();
}

/// Cuts toward zero, and stops at the ends of the range.
int SaturatedInt(double value) {
  using Limits = std::numeric_limits<int>;
  // Converting NaN or a number out of range to int is undefined, so both are dealt with before the
  // cast: 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
  return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

}  // namespace

ZylQevPerfo::ZylQevPerfo() : m_BaseName(ReportBaseName()) {}

// The name keeps apart the files of objects created within the same second.
ZylQevPerfo::ZylQevPerfo(const std::string& iName) : m_BaseName(ReportBaseName() + "-" + AsFileNamePart(iName)) {}

ZylQevPerfo::~ZylQevPerfo() {
  PrintLine("PerfSpy Result will be dump in Files :", m_BaseName);
  std::ofstream report = CreateTextFile(m_BaseName + ".txt");
  DumpTimers(&report);
}

// The log mode counts only when the timer is created; later calls keep the first one. Starting a
// timer that is already running restarts its current measurement.
void ZylQevPerfo::StartTimer(const std::string& iCategory, const std::string& iName, int iLogMode) {
  m_Timers[iCategory].try_emplace(iName, iLogMode).first->second.Start();
}

void ZylQevPerfo::StopTimer(const std::string& iCategory, const std::string& iName) {
  auto& timers = m_Timers[iCategory];
  // A name that was never started, or was dropped by ResetAllTimers, is ignored.
  if (const auto found = timers.find(iName); found != timers.end()) found->second.Stop();
}

// Counters, value lists and memory records are kept.
void ZylQevPerfo::ResetAllTimers() { m_Timers.clear(); }

// Keeps every value in order instead of combining them; they end up in a log file of their own.
void ZylQevPerfo::AddCounterValue(const std::string& iCategory, const std::string& iName, int iValue) {
  m_ValueLists[{iCategory, iName}].push_back(iValue);
}

// The first value is stored as it is, and iCombine is called from the second on, with the stored
// value first. If it adds up in double, 2000000000 twice makes 4e9, which is stored as 2147483647.
void ZylQevPerfo::UpdateCounterInt(const std::string& iCategory, const std::string& iName, int iValue,
                                   const std::function<double(const int&, const int&)>& iCombine) {
  const auto [counter, isNew] = m_IntCounters.try_emplace({iCategory, iName}, iValue);
  if (!isNew) counter->second = SaturatedInt(iCombine(counter->second, iValue));
}

void ZylQevPerfo::UpdateCounterDouble(const std::string& iCategory, const std::string& iName, double iValue,
                                      const std::function<double(const double&, const double&)>& iCombine) {
  const auto [counter, isNew] = m_DoubleCounters.try_emplace({iCategory, iName}, iValue);
  if (!isNew) counter->second = iCombine(counter->second, iValue);
}

void ZylQevPerfo::UpdateMaxMemUsed(const std::string& iName, int iLogMode) {
  const std::uint64_t sample = GetUsedMem();
  MemoryRecord& record = m_Memory[iName];
  // Counted before the comparison, so sampleOfMax starts at 1. Only a strictly larger sample
  // replaces the maximum: after 10, 30, 30 it is 2.
  ++record.nbSamples;
  if (sample > record.max) {
    record.max = sample;
    record.sampleOfMax = record.nbSamples;
  }
  if (iLogMode != 0) record.history.push_back(sample);
}

std::uint64_t ZylQevPerfo::GetUsedMem() {
  constexpr std::uint64_t kBytesPerKilobyte = 1024;
  // The private pages that the process has written to, in memory or swapped out. Address space that is only reserved,
  // such as the stacks of idle threads, costs nothing until it is touched, and shared files are not ours.
  std::uint64_t kilobytes = 0;
  // Where this file cannot be opened, the loop does not run and the result is 0.
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    std::uint64_t size = 0;
    // The number is read only after a matching label. With 2048 kB and 512 kB the sum is 2560, or
    // 2621440 bytes.
    if ((word == "RssAnon:" || word == "VmSwap:") && status >> size) kilobytes += size;
  }
  return kilobytes * kBytesPerKilobyte;
}
