#pragma once

#include <cstddef>
#include <iterator>
#include <limits>
#include <mutex>
#include <type_traits>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_group.h>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/geometry/ZylQevIsParallelismDisabled.h>

#include "geometry/AwakeThreads.h"

namespace zyl {

/// The threshold of a loop that stays on the calling thread.
inline constexpr std::size_t kNeverParallel = std::numeric_limits<std::size_t>::max();

/// Keeps the failure of the lowest index among those that the tasks of a loop report, so that the answer repeats.
class FirstFailure {
 public:
  void Note(ZylQevErrorTypes code, std::size_t index = 0) {
    if (code == kSuccess) return;
    const std::lock_guard lock(m_Mutex);
    if (m_Code == kSuccess || index < m_Index) {
      m_Code = code;
      m_Index = index;
    }
  }

  /// To be read once the tasks are joined.
  ZylQevErrorTypes Code() const { return m_Code; }

 private:
  std::mutex m_Mutex;
  ZylQevErrorTypes m_Code = kSuccess;
  std::size_t m_Index = 0;
};

/// Calls `body(i)` for every i below `count`: in parallel from `parallelFrom` items on, unless parallelism is disabled.
/// When the body answers result codes, all items are still visited and the loop answers the first failure.
template <class Body>
auto ForEachIndex(std::size_t count, std::size_t parallelFrom, Body&& body) {
  if constexpr (!std::is_void_v<std::invoke_result_t<Body&, std::size_t>>) {
    FirstFailure failure;
    ForEachIndex(count, parallelFrom, [&](std::size_t i) { failure.Note(body(i), i); });
    return failure.Code();
  } else if (count < parallelFrom || ZylQevIsParallelismDisabled()) {
    for (std::size_t i = 0; i < count; ++i) body(i);
  } else {
    const ParallelSection section;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& range) {
      for (std::size_t i = range.begin(); i < range.end(); ++i) body(i);
    });
  }
}

/// `ForEachIndex` over the items of a container with random access.
template <class Items, class Body>
auto ForEach(Items&& items, std::size_t parallelFrom, Body&& body) {
  return ForEachIndex(std::size(items), parallelFrom, [&](std::size_t i) { return body(items[i]); });
}

/// Runs the steps on the threads, or one after the other when parallelism is disabled. Each must write apart from the
/// others.
template <class... Steps>
void RunSideBySide(const Steps&... steps) {
  if (ZylQevIsParallelismDisabled()) {
    (steps(), ...);
  } else {
    const ParallelSection section(sizeof...(Steps));
    tbb::parallel_invoke(steps...);
  }
}

/// Runs `aside` for another thread to take up while the calling thread runs `step`, and waits for both; one after the
/// other when parallelism is disabled. `step` keeps the calling thread's caches, and `aside` must write apart from it.
template <class Step, class Aside>
void RunWithAside(const Step& step, const Aside& aside) {
  if (ZylQevIsParallelismDisabled()) {
    step();
    aside();
    return;
  }
  const ParallelSection section(2);
  tbb::task_group group;
  group.run(aside);
  try {
    step();
  } catch (...) {
    group.wait();
    throw;
  }
  group.wait();
}

}  // namespace zyl
