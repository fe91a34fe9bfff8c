#include "engine/worker_crew.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CREW_PAUSE() _mm_pause()
#else
#define CREW_PAUSE() std::this_thread::yield()
#endif

WorkerCrew::WorkerCrew(int helpers, std::function<void(int)> item) : item_(std::move(item)) {
  // A system that gives no more threads leaves the work to fewer helpers, or to the caller alone.
  // (Room for all is made first: a helper once started must be joined.)
  threads_.reserve(std::size_t(std::max(helpers, 0)));
  try {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
  }
}

WorkerCrew::~WorkerCrew() {
  quit_.store(true);
  Close();
  {
    std::lock_guard<std::mutex> lock(sleep_);
    wake_.notify_all();
  }
  for (std::thread& t : threads_) t.join();
}

void WorkerCrew::Pause() { CREW_PAUSE(); }

int WorkerCrew::DefaultHelpers() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 7);
}

void WorkerCrew::Open(int count) {
  // The items' index must fit its field: a caller waiting for an item never handed out would wait
  // for ever.
  if (std::uint64_t(std::max(count, 0)) > kMask) throw std::length_error("too many items for one batch");
  const std::uint64_t batch = (state_.load(std::memory_order_relaxed) >> (2 * kBits)) + 1;
  const std::uint64_t size = std::uint64_t(std::max(count, 0));
  state_.store((batch << (2 * kBits)) | (size << kBits), std::memory_order_seq_cst);
  // A helper counts itself before its last look at the word, under the lock it sleeps with:
  // either it sees this batch or it is counted here and woken.
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    std::lock_guard<std::mutex> lock(sleep_);
    wake_.notify_all();
  }
}

int WorkerCrew::Take(std::uint64_t s) {
  while (Next(s) < Count(s))
    if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      return int(Next(s));
  return -1;
}

bool WorkerCrew::RunOne() {
  const int i = Take(state_.load(std::memory_order_acquire));
  if (i < 0) return false;
  item_(i);
  return true;
}

int WorkerCrew::Close() {
  std::uint64_t s = state_.load(std::memory_order_acquire);
  while (!state_.compare_exchange_weak(s, (s & ~kMask) | Count(s), std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
  }
  return int(Next(s));
}

void WorkerCrew::Work() {
  for (;;) {
    std::uint64_t s = state_.load(std::memory_order_acquire);
    if (quit_.load(std::memory_order_relaxed)) return;
    const int i = Take(s);
    if (i >= 0) {
      item_(i);
      continue;
    }
    // Batches follow each other within a fraction of a millisecond while a loop runs: wait a
    // millisecond on the spot (waking a sleeping thread costs the engine's thread a system call
    // and the helper far longer), then sleep until the word changes.
    s = state_.load(std::memory_order_acquire);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    bool changed = false;
    for (int spin = 1; !changed; ++spin) {
      CREW_PAUSE();
      changed = state_.load(std::memory_order_relaxed) != s || Next(s) < Count(s);
      if (spin % 256 == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    if (changed) continue;
    std::unique_lock<std::mutex> lock(sleep_);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    while (state_.load(std::memory_order_seq_cst) == s && !quit_.load()) wake_.wait(lock);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }
}
