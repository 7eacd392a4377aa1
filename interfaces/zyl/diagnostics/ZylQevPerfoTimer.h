#pragma once

#include <chrono>
#include <vector>

#include <zyl/platform/system/Export.h>

/// A stopwatch that keeps statistics of what it measured. All durations are in seconds.
class ZYL_API ZylQevPerfoTimer {
 public:
  /// A mode other than 0 also keeps every single duration. The timer starts at once.
  explicit ZylQevPerfoTimer(int iLogMode = 0) : m_LogMode(iLogMode) {}
  ZylQevPerfoTimer(const ZylQevPerfoTimer&) = default;
  ZylQevPerfoTimer& operator=(const ZylQevPerfoTimer&) = default;
  virtual ~ZylQevPerfoTimer();

  void Start();
  /// Measures from the last start, even when that start has been stopped before.
  void Stop();

  const std::vector<float>& GetLogTime() const { return m_Log; }
  int GetLogTimeMode() const { return m_LogMode; }
  /// A thousand days until something has been measured.
  float GetMinTime() const { return m_Min; }
  float GetMaxTime() const { return m_Max; }
  float GetTotalTime() const { return m_Total; }
  int GetNbCall() const { return m_NbCalls; }
  /// The first call that took the longest time, counted from 1.
  int GetCallNumOfMaxTime() const { return m_CallOfMax; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr float kThousandDays = 8.64e7F;

  std::vector<float> m_Log;
  Clock::time_point m_Start = Clock::now();
  float m_Min = kThousandDays;
  float m_Max = 0;
  float m_Total = 0;
  int m_NbCalls = 0;
  int m_CallOfMax = 0;
  int m_LogMode;
};
