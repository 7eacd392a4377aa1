/*
 * Keeps its own copies of the category and name, with the spy, and starts the timer under them.
 */
#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>

void ZylQevPerfoScopedTimer::Start(ZylQevPerfo& ioSpy, std::string_view iCategory, std::string_view iName,
                                   int iLogMode) {
  m_Timer = RunningTimer{&ioSpy, std::string(iCategory), std::string(iName)};
  ioSpy.StartTimer(m_Timer->category, m_Timer->name, iLogMode);
}
