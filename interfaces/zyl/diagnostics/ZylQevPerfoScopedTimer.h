#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <zyl/diagnostics/ZylQevPerfo.h>
#include <zyl/platform/system/Export.h>

/// Runs one of a spy's timers for as long as it lives. Without a spy it costs one test and builds no string.
class ZYL_API ZylQevPerfoScopedTimer {
 public:
  /// The spy may be null, else it must outlive this object. The names are copied.
  ZylQevPerfoScopedTimer(ZylQevPerfo* iSpy, std::string_view iCategory, std::string_view iName, int iLogMode = 0) {
    if (iSpy) Start(*iSpy, iCategory, iName, iLogMode);
  }
  ZylQevPerfoScopedTimer(const ZylQevPerfoScopedTimer&) = default;
  ZylQevPerfoScopedTimer& operator=(const ZylQevPerfoScopedTimer&) = default;
  ~ZylQevPerfoScopedTimer() {
    if (m_Timer) m_Timer->spy->StopTimer(m_Timer->category, m_Timer->name);
  }

 private:
  struct RunningTimer {
    ZylQevPerfo* spy;
    std::string category;
    std::string name;
  };

  void Start(ZylQevPerfo& ioSpy, std::string_view iCategory, std::string_view iName, int iLogMode);

  std::optional<RunningTimer> m_Timer;
};
