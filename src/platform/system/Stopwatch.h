#pragma once

#include <chrono>
#include <utility>

namespace zyl {

/// Wall time for the lines that report a duration. It runs from its construction.
class Stopwatch {
 public:
  float Seconds() const { return std::chrono::duration<float>(Clock::now() - m_Start).count(); }

  /// Answers the seconds so far and starts again.
  float Lap() { return std::exchange(*this, Stopwatch()).Seconds(); }

 private:
  using Clock = std::chrono::steady_clock;

  Clock::time_point m_Start = Clock::now();
};

}  // namespace zyl
