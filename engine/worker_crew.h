#pragma once
// A few helper threads that share the independent items of a loop with the thread running it.
// The engine's thread opens a batch of items, takes items itself while it waits for a result it
// needs next, and closes the batch before it changes anything the items read. An item reads
// only what stays fixed while its batch is open and writes only its own result, so which thread
// ran it never shows; windows, pictures and the generator stay with the engine's thread.
//
// Helpers start when a batch first asks for them and then serve one batch after another: they
// wait on the spot only a few tens of microseconds, then (while batches follow closely) look a
// little longer giving their processor up between looks, then sleep until a batch asks for them, and
// end after a few seconds without one (a render keeps them, so do the preview's ticks while a
// slider moves). A system that refuses a thread, or the memory for one, leaves the work to
// fewer helpers, or to the engine's thread alone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WorkerCrew {
 public:
  // Up to `most` helpers (none start before a batch asks for them).
  explicit WorkerCrew(int most);
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  static constexpr int kMostHelpers = 64;
  // The crew that the engine's runs share (its helpers outlive a run, so that the preview's
  // ticks find them started), held for one run. A run started while another holds it (events
  // pumped inside a run may start one) gets a crew of its own.
  class Lease {
   public:
    Lease();
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    WorkerCrew* operator->() const { return crew_; }
    WorkerCrew& operator*() const { return *crew_; }

   private:
    WorkerCrew* crew_;
    std::unique_ptr<WorkerCrew> own_;
  };

  // A new batch of items 0..count - 1 (at most about a million), handed out in order;
  // `item(i)` works out item i and publishes its result (each item its own ready flag,
  // released). Up to `helpers` helpers share it (none: the calling thread runs every item); the
  // previous batch must be closed and its items finished, and `item` must live until this one's
  // are.
  void Open(int count, const std::function<void(int)>& item, int helpers);
  // The calling thread runs the next item not yet handed out; false when none is left.
  bool RunOne();
  // No more items are handed out; returns how many were (the caller waits for their results
  // before it changes what they read).
  int Close();
  // Until `ready()` holds: runs items of the open batch while any is left, then waits a few tens
  // of microseconds on the spot and sleeps until a helper finishes an item; `idle()` runs every
  // few milliseconds of sleep (a helper may hold a long item, or not be running at all).
  template <class Ready, class Idle>
  void Await(Ready&& ready, Idle&& idle);
  template <class Ready>
  void Await(Ready&& ready) {
    Await(ready, [] {});
  }
  // Items 0..count - 1 in a batch of their own, shared with up to `helpers` helpers; all are
  // done on return. `idle` as Await's. An item must not throw: helpers may still hold others.
  template <class Idle>
  void RunAll(int count, const std::function<void(int)>& item, int helpers, Idle&& idle) {
    std::atomic<int> finished{0};
    const std::function<void(int)> counted = [&](int i) {
      item(i);
      finished.fetch_add(1, std::memory_order_release);
    };
    Open(count, counted, helpers);
    Await([&] { return finished.load(std::memory_order_acquire) == count; }, idle);
    Close();
  }

  // The helpers running now.
  int Helpers() const;
  // One look of a wait on the spot (for an item whose input its caller is still making).
  static void Pause();

  // The processors this process may run on: those of its affinity mask, fewer when its control
  // groups' processor quota allows less time; at least 1.
  static int UsableProcessors();
  // The processors' worth of time that the control groups' quota (cgroup v2 cpu.max, v1
  // cpu.cfs_quota_us per cpu.cfs_period_us, rounded up) gives the process; 0 when none limits
  // it. `root` prefixes the /proc and /sys paths read (for tests).
  static int QuotaProcessors(const std::string& root = "");
  // One fewer than the usable processors (the engine's thread works too), at most seven.
  static int DefaultHelpers();

 private:
  struct Helper;
  // The batch's number, its size and the next item in one word, so that a helper still holding
  // a closed batch's word can take nothing from the next batch.
  static constexpr int kBits = 20;
  static constexpr std::uint64_t kMask = (std::uint64_t(1) << kBits) - 1;
  static std::uint64_t Next(std::uint64_t s) { return s & kMask; }
  static std::uint64_t Count(std::uint64_t s) { return (s >> kBits) & kMask; }
  // Claims the next item of the batch in `s` (as last read); -1 when none is left.
  int Take(std::uint64_t s);
  // Helper `index` has items to take in the batch of `s`.
  bool WorkFor(int index, std::uint64_t s) const;
  // Starts helpers 0..count - 1 where not running; returns how many run.
  int Enlist(int count);
  void Wake(int from, bool all);
  void Work(int index);
  void Finished();
  // Waits on the spot for `limit`, then for `yielding` more giving the processor up between looks.
  bool SpinUntil(const std::function<bool()>& done, std::chrono::nanoseconds limit,
                 std::chrono::nanoseconds yielding = {}) const;
  // The engine's thread waits this long on the spot for a helper's item before it sleeps.
  static constexpr std::chrono::nanoseconds kSpin = std::chrono::microseconds(20);
  bool SleepUntil(const std::function<bool()>& done);

  int most_;
  std::atomic<std::uint64_t> state_{0};
  std::atomic<const std::function<void(int)>*> item_{nullptr};
  std::atomic<int> enlisted_{0};  // helpers 0..enlisted_ - 1 serve the open batch
  std::atomic<bool> quit_{false};
  std::vector<std::unique_ptr<Helper>> helpers_;  // engine's thread only
  // The engine's thread asleep in Await: a helper that finishes an item wakes it.
  std::atomic<bool> engineAsleep_{false};
  std::mutex engineSleep_;
  std::condition_variable engineWake_;
};

// For tests: runs before a helper's thread starts and may throw as a system that refuses the
// thread, or its memory, would.
extern void (*WorkerCrewStartProbe)(int helper);

template <class Ready, class Idle>
void WorkerCrew::Await(Ready&& ready, Idle&& idle) {
  for (;;) {
    if (ready()) return;
    if (RunOne()) continue;
    // What is waited for is some helper's: it is usually done within microseconds.
    const std::function<bool()> done = [&] { return bool(ready()); };
    if (SpinUntil(done, kSpin) || SleepUntil(done)) return;
    idle();
  }
}
