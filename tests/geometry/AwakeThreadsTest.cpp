#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "geometry/AwakeThreads.h"
#include "geometry/Parallel.h"

using namespace zyl;
using namespace std::chrono_literals;

namespace {

/// Whether `holds` comes true within the time, polled.
template <class Condition>
bool ComesTrue(const Condition& holds, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

bool HasOtherThreads() { return tbb::this_task_arena::max_concurrency() > 1 && !ZylQevIsParallelismDisabled(); }

bool NoThreadSpins() { return CountSpins().now == 0; }

/// Whether a thread begins to spin, now or soon, after so many spins begun.
bool SpinsAfter(unsigned long long begun) {
  return ComesTrue([&] { return CountSpins().begun > begun; }, std::chrono::milliseconds(2000));
}

}  // namespace

TEST(AwakeThreadsTest, LoopsVisitEveryItemOnceWhileTheThreadsAreKeptAwake) {
  constexpr std::size_t kCount = 5000;
  constexpr int kRounds = 20;
  std::vector<std::atomic<int>> visits(kCount);
  {
    const ThreadsKeptAwake awake;
    for (int round = 0; round < kRounds; ++round) {
      const unsigned long long begun = CountSpins().begun;
      ForEachIndex(kCount, 1, [&](std::size_t i) { ++visits[i]; });
      // Steps side by side, one of them a loop of its own, and a step with work aside.
      RunSideBySide([&] { ForEachIndex(kCount / 2, 1, [&](std::size_t i) { ++visits[i]; }); },
                    [&] {
                      for (std::size_t i = kCount / 2; i < kCount; ++i) ++visits[i];
                    });
      RunWithAside([&] { ++visits[0]; }, [&] { ++visits[kCount - 1]; });
      if (HasOtherThreads()) {
        EXPECT_TRUE(SpinsAfter(begun)) << round;
      }
    }
  }
  for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(visits[i], 2 * kRounds + (i == 0 || i == kCount - 1) * kRounds);
  EXPECT_TRUE(ComesTrue(NoThreadSpins, 2000ms));
}

TEST(AwakeThreadsTest, SpinningEndsByItselfAndAfterAFailedLoop) {
  if (!HasOtherThreads()) GTEST_SKIP() << "no other thread to keep awake";
  const ThreadsKeptAwake awake;
  ForEachIndex(64, 1, [](std::size_t) {});
  ASSERT_TRUE(SpinsAfter(0));
  // A stretch far longer than the spinners' bound, with no loop begun to stop them.
  EXPECT_TRUE(ComesTrue(NoThreadSpins, 2000ms));

  const unsigned long long begun = CountSpins().begun;
  EXPECT_THROW(ForEachIndex(64, 1,
                            [](std::size_t i) {
                              if (i == 7) throw std::runtime_error("fails");
                            }),
               std::runtime_error);
  // The failed loop still ended as the outermost one, and handed out spinners.
  EXPECT_TRUE(SpinsAfter(begun));
}

TEST(AwakeThreadsTest, NoThreadSpinsOutsideAScope) {
  const unsigned long long begun = CountSpins().begun;
  ForEachIndex(64, 1, [](std::size_t) {});
  RunSideBySide([] {}, [] {});
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(CountSpins().begun, begun);
}
