#pragma once

namespace zyl {

/// While one lives on a thread, the other threads of its arena are kept looking for work between the parallel
/// constructs that this thread begins, and beside those that give them nothing to do, so that the next loop finds them
/// awake: a thread of the library that has fallen asleep takes tens of µs to wake, and the thread that wakes it pays
/// for it, more than a small loop's work. They are kept so by tasks that only spin with a pause, and that end as soon
/// as any parallel construct begins, when the scope ends, or at most a few hundred µs after they were handed out: no
/// thread spins once the scope is gone. Nothing is handed out when parallelism is disabled. Scopes may nest on one
/// thread, and end on the thread that began them, in the reverse order.
class ThreadsKeptAwake {
 public:
  ThreadsKeptAwake();
  ~ThreadsKeptAwake();
  ThreadsKeptAwake(const ThreadsKeptAwake&) = delete;
  ThreadsKeptAwake& operator=(const ThreadsKeptAwake&) = delete;

 private:
  bool m_Keeps;
};

/// Lives around every parallel construct of the library, on the thread that begins it, any thread. While a
/// `ThreadsKeptAwake` lives, its beginning stops the threads that spin, so that they take up its tasks. On the thread
/// of the scope, the outermost section that runs only `nbTasks` tasks side by side hands spinners to the threads that
/// they leave idle, which a nested construct stops in turn, and as it ends it hands one to every other thread.
class ParallelSection {
 public:
  /// `nbTasks` is 0 for a loop, which gives work to every thread.
  explicit ParallelSection(int nbTasks = 0);
  ~ParallelSection();
  ParallelSection(const ParallelSection&) = delete;
  ParallelSection& operator=(const ParallelSection&) = delete;

 private:
  bool m_Outermost;
};

/// For the tests: the threads that spin at this moment, and the spins begun since the process started.
struct Spins {
  int now = 0;
  unsigned long long begun = 0;
};
Spins CountSpins();

}  // namespace zyl
