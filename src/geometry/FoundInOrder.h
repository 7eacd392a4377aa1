#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include <tbb/parallel_invoke.h>
#include <tbb/task_arena.h>

#include "geometry/Parallel.h"

namespace zyl {

/// Waits a little for what another thread is writing: the first waits pause the core, which lets its other thread run,
/// and later ones give the thread's time up, since on a busy machine the thread that it waits for may not be running.
inline void SpinPause(std::size_t& ioWaits) {
  constexpr std::size_t kPausesBeforeYielding = 64;
#if defined(__x86_64__) || defined(__i386__)
  if (ioWaits++ < kPausesBeforeYielding) return __builtin_ia32_pause();
#endif
  std::this_thread::yield();
}

/// Calls `find(i)` for every i below `count`, and `take(i)` for each, in order and one at a time, once its `find(i)` is
/// done. From `parallelFrom` items on, the threads find while one of them takes what is found, so that the serial work
/// of taking runs beside the finding in place of after it. Every thread claims the next item that nobody has begun, so
/// that the items are found about in order, and the taker does so too while the item that it waits for is being found:
/// it only ever waits for an item that another thread is finding. `find(i)` must write apart from the other items and
/// from what `take` writes, and neither may start parallel work: a thread waiting inside it could take up the taker,
/// which would then wait for the item beneath it. An exception of either is handed on once the threads are done.
template <class Find, class Take>
void FindInOrder(std::size_t count, std::size_t parallelFrom, const Find& find, const Take& take) {
  if (count < parallelFrom || ZylQevIsParallelismDisabled()) {
    for (std::size_t i = 0; i < count; ++i) {
      find(i);
      take(i);
    }
    return;
  }
  enum class State : std::uint8_t { kPending, kFound, kFailed };
  const auto states = std::make_unique<std::atomic<State>[]>(count);  // Each item pending, the first state.
  std::atomic<std::size_t> next = 0;
  // Finds the next item that nobody has begun; false when there is none.
  const auto findNext = [&] {
    const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
    if (i >= count) return false;
    try {
      find(i);
    } catch (...) {
      states[i].store(State::kFailed, std::memory_order_release);
      throw;
    }
    states[i].store(State::kFound, std::memory_order_release);
    return true;
  };
  const auto nbFinders = static_cast<std::size_t>(std::max(tbb::this_task_arena::max_concurrency() - 1, 1));
  constexpr std::size_t kAlways = 2;
  const ParallelSection section;
  tbb::parallel_invoke(
      [&] {
        ForEachIndex(nbFinders, kAlways, [&](std::size_t) {
          while (findNext()) {
          }
        });
      },
      [&] {
        for (std::size_t i = 0; i < count; ++i) {
          State state = states[i].load(std::memory_order_acquire);
          for (std::size_t waits = 0; state == State::kPending; state = states[i].load(std::memory_order_acquire)) {
            if (!findNext()) SpinPause(waits);
          }
          // The finder's exception reaches the caller through the threads.
          if (state == State::kFailed) return;
          take(i);
        }
      });
}

}  // namespace zyl
