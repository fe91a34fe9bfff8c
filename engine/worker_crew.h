#pragma once
// A few helper threads that share the independent items of a loop with the thread running it.
// The engine's thread opens a batch of items, takes items itself while it waits for a result it
// needs next, and closes the batch before it changes anything the items read. An item reads
// only what stays fixed while its batch is open and writes only its own result, so which thread
// ran it never shows; windows, pictures and the generator stay with the engine's thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerCrew {
 public:
  // `item(i)` works out item i of the open batch and publishes its result (each item its own
  // ready flag, released). With no helpers (or none the system gives) the calling thread runs
  // every item.
  WorkerCrew(int helpers, std::function<void(int)> item);
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  // A new batch of items 0..count - 1 (at most about a million), handed out in order. The
  // previous one must be closed.
  void Open(int count);
  // The calling thread runs the next item not yet handed out; false when none is left.
  bool RunOne();
  // No more items are handed out; returns how many were (the caller waits for their results
  // before it changes what they read).
  int Close();

  // One fewer than the processors (the engine's thread works too), at most seven.
  static int DefaultHelpers();
  int Helpers() const { return int(threads_.size()); }
  // A short wait inside a loop that waits for another thread.
  static void Pause();

 private:
  // The batch's number, its size and the next item in one word, so that a helper still holding
  // a closed batch's word can take nothing from the next batch.
  static constexpr int kBits = 20;
  static constexpr std::uint64_t kMask = (std::uint64_t(1) << kBits) - 1;
  static std::uint64_t Next(std::uint64_t s) { return s & kMask; }
  static std::uint64_t Count(std::uint64_t s) { return (s >> kBits) & kMask; }
  // Claims the next item of the batch in `s` (as last read); -1 when none is left.
  int Take(std::uint64_t s);
  void Work();

  std::function<void(int)> item_;
  std::atomic<std::uint64_t> state_{0};
  std::atomic<bool> quit_{false};
  std::atomic<int> sleepers_{0};  // helpers asleep, or about to be
  std::mutex sleep_;
  std::condition_variable wake_;
  std::vector<std::thread> threads_;
};
