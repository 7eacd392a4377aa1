/*
 * Measures the time from Start to Stop and gathers the count, shortest, longest and total
 * duration, plus a log if asked for.
 */
#include <zyl/diagnostics/ZylQevPerfoTimer.h>

#include <algorithm>

ZylQevPerfoTimer::~ZylQevPerfoTimer() = default;

void ZylQevPerfoTimer::Start() { m_Start = Clock::now(); }

void ZylQevPerfoTimer::Stop() {
  const float duration = std::chrono::duration<float>(Clock::now() - m_Start).count();
  ++m_NbCalls;
  m_Min = std::min(m_Min, duration);
  // Among equally long calls the first one stays in m_CallOfMax, which counts from 1.
  if (duration > m_Max) {
    m_Max = duration;
    m_CallOfMax = m_NbCalls;
  }
  m_Total += duration;
  if (m_LogMode != 0) m_Log.push_back(duration);
}
