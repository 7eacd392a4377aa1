#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <zyl/platform/system/Export.h>

/// The interface of an instrument of the host's own. The library only reports a scenario's statistics to it.
class ZYL_API ZylQevSpy {
 public:
  virtual ~ZylQevSpy() = default;

  virtual void Reset() = 0;
  /// Chooses the category of the timers and counters that are named from now on.
  virtual void SetCategory(const std::string& iCategory) = 0;

  virtual void StartTimer(const std::string& iName, int iLogMode) = 0;
  virtual void StopTimer(const std::string& iName) = 0;
  virtual double GetTotalTime(const std::string& iName) const = 0;

  virtual void SetCounterInt(const std::string& iName, int iValue, int iLogMode) = 0;
  virtual void SetCounterDouble(const std::string& iName, double iValue, int iLogMode) = 0;
  virtual void AddCounterValue(const std::string& iName, int iValue, int iLogMode) = 0;

  virtual void UpdateMaxMemUsed(const std::string& iName, int iLogMode) = 0;
  virtual std::uint64_t GetMaxMemUsed(const std::string& iName) const = 0;

  virtual void DumpTimers(std::ostream* ioStream) const = 0;
  virtual void DumpCounters(std::ostream* ioStream) const = 0;

 protected:
  ZylQevSpy() = default;
  ZylQevSpy(const ZylQevSpy&) = default;
  ZylQevSpy& operator=(const ZylQevSpy&) = default;
};
