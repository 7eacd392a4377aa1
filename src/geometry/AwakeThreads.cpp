#include "geometry/AwakeThreads.h"

#include <atomic>
#include <chrono>
#include <cstdint>

#include <tbb/task_arena.h>

#include <zyl/geometry/ZylQevIsParallelismDisabled.h>

#include "platform/system/CacheLine.h"

namespace zyl {
namespace {

using Clock = std::chrono::steady_clock;

/// A thread handed a spinner looks for work again at the latest so long after: longer than the serial stretches of a
/// small boundary's export, 50 to 200 µs, and short enough that a longer stretch wastes little of the cores.
constexpr auto kSpinAtMost = std::chrono::microseconds(400);

/// The spinners read `beginnings` over and over, and stop as soon as it differs from its count when they were handed
/// out: it counts the parallel constructs begun while a scope lives, and the scopes' ends. It fills a cache line of its
/// own, away from what the loops write.
struct alignas(kCacheLineSize) Shared {
  std::atomic<std::uint64_t> beginnings = 0;
  std::atomic<int> nbScopes = 0;
  std::atomic<int> nbSpinning = 0;
  std::atomic<unsigned long long> nbBegun = 0;
};
constinit Shared gShared;

/// What the thread of a scope knows of its own.
struct OwnScopes {
  int nbScopes = 0;
  int depth = 0;  ///< Of the parallel sections that this thread is in.
};
constinit thread_local OwnScopes tOwn;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

void Begin() { gShared.beginnings.fetch_add(1, std::memory_order_relaxed); }

/// Keeps this thread busy until another construct begins or a scope ends, or the time runs out.
void Spin(std::uint64_t handed, Clock::time_point until) {
  constexpr int kPausesBetweenClocks = 8;
  gShared.nbSpinning.fetch_add(1, std::memory_order_relaxed);
  gShared.nbBegun.fetch_add(1, std::memory_order_relaxed);
  while (gShared.beginnings.load(std::memory_order_relaxed) == handed) {
    for (int i = 0; i < kPausesBetweenClocks; ++i) Pause();
    if (Clock::now() >= until) break;
  }
  gShared.nbSpinning.fetch_sub(1, std::memory_order_relaxed);
}

/// Hands a spinner to `nbSpinners` threads. Keeping the threads awake only spares time: where there is no room for the
/// tasks, the threads are left asleep.
void HandOutTheOthers(std::uint64_t handed, Clock::time_point until, int nbSpinners) noexcept {
  try {
    for (int i = 0; i < nbSpinners; ++i) tbb::this_task_arena::enqueue([handed, until] { Spin(handed, until); });
  } catch (...) {
    return;
  }
}

/// Hands a spinner to each thread of the arena but `nbBusy`. The first thread to take one hands out the others, so
/// that the calling thread enqueues one task only.
void HandOutSpinners(int nbBusy) noexcept {
  const int nbSpinners = tbb::this_task_arena::max_concurrency() - nbBusy;
  if (nbSpinners <= 0) return;
  const std::uint64_t handed = gShared.beginnings.load(std::memory_order_relaxed);
  const Clock::time_point until = Clock::now() + kSpinAtMost;
  try {
    tbb::this_task_arena::enqueue([handed, until, nbSpinners] {
      if (gShared.beginnings.load(std::memory_order_relaxed) != handed) return;
      HandOutTheOthers(handed, until, nbSpinners - 1);
      Spin(handed, until);
    });
  } catch (...) {
    return;
  }
}

}  // namespace

ThreadsKeptAwake::ThreadsKeptAwake() : m_Keeps(!ZylQevIsParallelismDisabled()) {
  if (!m_Keeps) return;
  ++tOwn.nbScopes;
  gShared.nbScopes.fetch_add(1, std::memory_order_relaxed);
  // The threads have been asleep since this thread's last loop: they wake while it prepares the first.
  if (tOwn.depth == 0) HandOutSpinners(1);
}

ThreadsKeptAwake::~ThreadsKeptAwake() {
  if (!m_Keeps) return;
  --tOwn.nbScopes;
  gShared.nbScopes.fetch_sub(1, std::memory_order_relaxed);
  Begin();
}

ParallelSection::ParallelSection(int nbTasks) : m_Outermost(tOwn.nbScopes > 0 && tOwn.depth == 0) {
  if (gShared.nbScopes.load(std::memory_order_relaxed) > 0) Begin();
  if (tOwn.nbScopes == 0) return;
  ++tOwn.depth;
  if (m_Outermost && nbTasks > 0) HandOutSpinners(nbTasks);
}

ParallelSection::~ParallelSection() {
  if (tOwn.nbScopes == 0) return;
  --tOwn.depth;
  if (!m_Outermost) return;
  Begin();
  HandOutSpinners(1);
}

Spins CountSpins() {
  return {gShared.nbSpinning.load(std::memory_order_relaxed), gShared.nbBegun.load(std::memory_order_relaxed)};
}

}  // namespace zyl
