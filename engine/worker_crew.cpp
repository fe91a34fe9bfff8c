#include "engine/worker_crew.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CREW_PAUSE() _mm_pause()
#else
#define CREW_PAUSE() std::this_thread::yield()
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Waiting on the spot pays while the other side is about to answer: a helper's item takes a few
// microseconds, and the engine's thread opens the next batch soon after closing one. Beyond
// this the waiter sleeps, so that a thread that is not running (the machine busy, or fewer
// processors than threads) never costs the waiter its time slice.
//
// A helper waits on the spot for the next batch only while batches follow each other closely (as
// they do where the engine's thread judges the items as they come); where the engine's thread
// works on its own for longer between batches, it waits only a moment and sleeps.
//
// Between those, a helper whose batches follow closely keeps looking for a while, giving its
// processor up between looks: where nothing else wants the processor this answers the next batch
// as fast as waiting on the spot, and a machine that has other work runs it. Waking a sleeping
// thread costs tens of microseconds, more in a virtual machine, at every batch: the preview at
// zoom 100 % took a fifth longer when its helpers slept between batches.
constexpr auto kHelperSpin = std::chrono::microseconds(50);
constexpr auto kHelperYield = std::chrono::microseconds(300);
constexpr auto kHelperSpinShort = std::chrono::microseconds(5);
// The engine's thread asleep in Await looks up at least this often (its idle step pumps events).
constexpr auto kIdleEvery = std::chrono::milliseconds(5);
// Helpers without a batch for this long end; the next batch that asks for them starts them again.
constexpr auto kRetireAfter = std::chrono::seconds(3);

}  // namespace

void (*WorkerCrewStartProbe)(int helper) = nullptr;

struct alignas(64) WorkerCrew::Helper {
  std::thread thread;
  std::mutex sleep;
  std::condition_variable wake;
  bool woken = false;  // under `sleep`
  std::atomic<bool> asleep{false};
  std::atomic<bool> ended{false};
};

WorkerCrew::WorkerCrew(int most) : most_(std::clamp(most, 0, kMostHelpers)) {
  // Room for every helper's place now: a helper reads the places of the others to wake them,
  // so they never move.
  try {
    helpers_.reserve(std::size_t(most_));
  } catch (...) {
    most_ = 0;
  }
}

WorkerCrew::~WorkerCrew() {
  quit_.store(true, std::memory_order_seq_cst);
  Close();
  for (const std::unique_ptr<Helper>& h : helpers_) {
    {
      std::lock_guard<std::mutex> lock(h->sleep);
      h->woken = true;
      h->wake.notify_one();
    }
    if (h->thread.joinable()) h->thread.join();
  }
}

namespace {
std::atomic<bool> sharedHeld{false};
}

WorkerCrew::Lease::Lease() {
  static WorkerCrew shared(kMostHelpers);
  if (!sharedHeld.exchange(true)) {
    crew_ = &shared;
  } else {
    own_ = std::make_unique<WorkerCrew>(kMostHelpers);
    crew_ = own_.get();
  }
}

WorkerCrew::Lease::~Lease() {
  if (!own_) sharedHeld.store(false);
}

int WorkerCrew::Helpers() const {
  int n = 0;
  for (const std::unique_ptr<Helper>& h : helpers_) n += h->thread.joinable() && !h->ended.load();
  return n;
}

int WorkerCrew::Enlist(int count) {
  count = std::min(count, most_);
  int running = 0;
  for (; running < count; ++running) {
    try {
      if (std::size_t(running) == helpers_.size()) helpers_.push_back(std::make_unique<Helper>());
      Helper& h = *helpers_[std::size_t(running)];
      if (h.thread.joinable()) {
        if (!h.ended.load(std::memory_order_acquire)) continue;
        h.thread.join();
      }
      h.ended.store(false, std::memory_order_relaxed);
      {
        std::lock_guard<std::mutex> lock(h.sleep);
        h.woken = false;
      }
      const int index = running;
      if (WorkerCrewStartProbe) WorkerCrewStartProbe(index);
      h.thread = std::thread([this, index] { Work(index); });
    } catch (...) {
      // No thread (or no memory for one): the batch goes to fewer helpers.
      break;
    }
  }
  return running;
}

void WorkerCrew::Open(int count, const std::function<void(int)>& item, int helpers) {
  // The items' index must fit its field: a caller waiting for an item never handed out would wait
  // for ever.
  if (std::uint64_t(std::max(count, 0)) > kMask) throw std::length_error("too many items for one batch");
  const int enlisted = count > 0 && helpers > 0 ? Enlist(std::min(helpers, count)) : 0;
  item_.store(&item, std::memory_order_relaxed);
  enlisted_.store(enlisted, std::memory_order_release);
  const std::uint64_t batch = (state_.load(std::memory_order_relaxed) >> (2 * kBits)) + 1;
  const std::uint64_t size = std::uint64_t(std::max(count, 0));
  state_.store((batch << (2 * kBits)) | (size << kBits), std::memory_order_seq_cst);
  Wake(0, false);
}

// The sleeping helpers from `from` on that the open batch enlists wake: only the first when
// `all` is false. The engine's thread wakes the first, which wakes the others, so that the
// engine's thread makes one system call at most.
void WorkerCrew::Wake(int from, bool all) {
  const std::uint64_t s = state_.load(std::memory_order_seq_cst);
  if (Next(s) >= Count(s)) return;
  // (Acquired: the places of the helpers it counts were made before it was set.)
  const int enlisted = enlisted_.load(std::memory_order_acquire);
  for (int i = from; i < enlisted; ++i) {
    Helper& h = *helpers_[std::size_t(i)];
    // A helper marks itself asleep before its last look at the word, under the lock it sleeps
    // with: either it sees the batch or it is seen here.
    if (!h.asleep.load(std::memory_order_seq_cst)) continue;
    std::lock_guard<std::mutex> lock(h.sleep);
    h.woken = true;
    h.wake.notify_one();
    if (!all) return;
  }
}

int WorkerCrew::Take(std::uint64_t s) {
  while (Next(s) < Count(s))
    if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      return int(Next(s));
  return -1;
}

bool WorkerCrew::WorkFor(int index, std::uint64_t s) const {
  return Next(s) < Count(s) && index < enlisted_.load(std::memory_order_relaxed);
}

void WorkerCrew::Pause() {
  CREW_PAUSE();
}

bool WorkerCrew::RunOne() {
  const int i = Take(state_.load(std::memory_order_acquire));
  if (i < 0) return false;
  (*item_.load(std::memory_order_relaxed))(i);
  return true;
}

int WorkerCrew::Close() {
  std::uint64_t s = state_.load(std::memory_order_acquire);
  while (!state_.compare_exchange_weak(s, (s & ~kMask) | Count(s), std::memory_order_seq_cst,
                                       std::memory_order_acquire)) {
  }
  return int(Next(s));
}

// A helper finished an item: the engine's thread may be asleep waiting for it. (The item's result
// was published before; the fence orders it before the look, as Await's orders its mark before
// its look at the result.)
void WorkerCrew::Finished() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!engineAsleep_.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(engineSleep_);
  engineWake_.notify_one();
}

bool WorkerCrew::SpinUntil(const std::function<bool()>& done, std::chrono::nanoseconds limit,
                           std::chrono::nanoseconds yielding) const {
  const auto start = Clock::now();
  for (int spin = 1;; ++spin) {
    if (done()) return true;
    CREW_PAUSE();
    if (spin % 32 == 0 && Clock::now() >= start + limit) break;
  }
  while (Clock::now() < start + limit + yielding) {
    if (done()) return true;
    sched_yield();
  }
  return done();
}

bool WorkerCrew::SleepUntil(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(engineSleep_);
  engineAsleep_.store(true, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const auto until = Clock::now() + kIdleEvery;
  bool ready = done();
  while (!ready && engineWake_.wait_until(lock, until) != std::cv_status::timeout) ready = done();
  if (!ready) ready = done();
  engineAsleep_.store(false, std::memory_order_relaxed);
  return ready;
}

void WorkerCrew::Work(int index) {
  Helper& me = *helpers_[std::size_t(index)];
  Clock::duration gap{};  // the last wait for work
  for (;;) {
    if (quit_.load(std::memory_order_acquire)) return;
    const std::uint64_t s = state_.load(std::memory_order_acquire);
    if (index < enlisted_.load(std::memory_order_relaxed)) {
      const int i = Take(s);
      if (i >= 0) {
        (*item_.load(std::memory_order_relaxed))(i);
        Finished();
        continue;
      }
    }
    // Nothing to take: a short wait on the spot, then sleep until a batch asks for this helper.
    // The wait is worth it only when the next batch comes soon, as it did last time.
    const std::function<bool()> work = [&] {
      return quit_.load(std::memory_order_relaxed) || WorkFor(index, state_.load(std::memory_order_relaxed));
    };
    const auto idleFrom = Clock::now();
    const bool close = gap <= kHelperSpin + kHelperYield;
    if (close ? SpinUntil(work, kHelperSpin, kHelperYield) : SpinUntil(work, kHelperSpinShort)) {
      gap = Clock::now() - idleFrom;
      continue;
    }
    std::unique_lock<std::mutex> lock(me.sleep);
    me.asleep.store(true, std::memory_order_seq_cst);
    bool retire = false;
    auto wanted = [&] {
      return me.woken || quit_.load(std::memory_order_seq_cst) ||
             WorkFor(index, state_.load(std::memory_order_seq_cst));
    };
    while (!wanted())
      if (me.wake.wait_for(lock, kRetireAfter) == std::cv_status::timeout && !wanted()) {
        retire = true;
        break;
      }
    me.woken = false;
    me.asleep.store(false, std::memory_order_relaxed);
    gap = Clock::now() - idleFrom;
    if (retire) {
      me.ended.store(true, std::memory_order_release);
      return;
    }
    lock.unlock();
    // Whether woken by the engine's thread or on its own just as a batch opened (the engine's
    // thread then woke no one else), the helpers after it are woken from here.
    Wake(index + 1, true);
  }
}

// The processors of the affinity mask.
static int AffinityProcessors() {
  for (int size = 1024; size <= 1 << 16; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const int got = sched_getaffinity(0, bytes, set);
    const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (got == 0) return std::max(count, 1);
    if (errno != EINVAL) break;
  }
  return std::max(int(std::thread::hardware_concurrency()), 1);
}

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Words(const std::string& line, char separator) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(line);
  while (std::getline(in, word, separator))
    if (separator != ' ' || !word.empty()) words.push_back(word);
  return words;
}

// Processors' worth of time a quota of `quota` per `period` gives (0: no limit).
int QuotaWorth(double quota, double period) {
  if (!(quota > 0) || !(period > 0)) return 0;
  return std::max(int(std::ceil(quota / period - 1e-9)), 1);
}

// The least limit found in `file` (read by `limit`) from `dir` up to `top` (0: none).
template <class Limit>
int LeastUpward(std::string dir, const std::string& top, Limit&& limit) {
  int least = 0;
  for (;;) {
    const int here = limit(dir);
    if (here > 0 && (least == 0 || here < least)) least = here;
    if (dir.size() <= top.size()) break;
    const std::size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos || slash < top.size()) break;
    dir.erase(std::max(slash, top.size()));
  }
  return least;
}

}  // namespace

// The mounts of the cgroup file systems from mountinfo, the process's groups from
// /proc/self/cgroup, and the least limit from its group up to the mount's top (a parent's limit
// holds for its children).
int WorkerCrew::QuotaProcessors(const std::string& root) {
  struct Mount {
    std::string top, point;  // the hierarchy's path mounted, and where
    bool v2;
  };
  std::vector<Mount> mounts;
  std::istringstream info(ReadText(root + "/proc/self/mountinfo"));
  for (std::string line; std::getline(info, line);) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    const std::vector<std::string> left = Words(line.substr(0, dash), ' ');
    const std::vector<std::string> right = Words(line.substr(dash + 3), ' ');
    if (left.size() < 5 || right.size() < 3) continue;
    if (right[0] == "cgroup2") {
      mounts.push_back({left[3], left[4], true});
    } else if (right[0] == "cgroup") {
      const std::vector<std::string> options = Words(right[2], ',');
      if (std::find(options.begin(), options.end(), "cpu") != options.end())
        mounts.push_back({left[3], left[4], false});
    }
  }
  int least = 0;
  std::istringstream groups(ReadText(root + "/proc/self/cgroup"));
  for (std::string line; std::getline(groups, line);) {
    const std::size_t a = line.find(':'), b = line.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::vector<std::string> controllers = Words(line.substr(a + 1, b - a - 1), ',');
    const bool v2 = line.substr(0, a) == "0" && controllers.empty();
    const bool cpu = std::find(controllers.begin(), controllers.end(), "cpu") != controllers.end();
    if (!v2 && !cpu) continue;
    const std::string path = line.substr(b + 1);
    for (const Mount& m : mounts) {
      if (m.v2 != v2) continue;
      const std::string top = root + (m.point == "/" ? "" : m.point);
      // A group outside what is mounted (another namespace's view) is read at the mount's top.
      std::string dir = top;
      if (m.top == "/" || path.compare(0, m.top.size(), m.top) == 0)
        dir += (m.top == "/" ? path : path.substr(m.top.size()));
      while (dir.size() > top.size() && dir.back() == '/') dir.pop_back();
      const int here = LeastUpward(dir, top, [&](const std::string& d) {
        if (v2) {
          const std::vector<std::string> max = Words(ReadText(d + "/cpu.max"), ' ');
          if (max.size() < 2 || max[0] == "max") return 0;
          return QuotaWorth(std::atof(max[0].c_str()), std::atof(max[1].c_str()));
        }
        return QuotaWorth(std::atof(ReadText(d + "/cpu.cfs_quota_us").c_str()),
                          std::atof(ReadText(d + "/cpu.cfs_period_us").c_str()));
      });
      if (here > 0 && (least == 0 || here < least)) least = here;
    }
  }
  return least;
}

int WorkerCrew::UsableProcessors() {
  const int affinity = AffinityProcessors();
  // Reading the groups' files takes a few hundred microseconds, and a quota rarely changes: read
  // at most once a second (the preview asks at every tick).
  static std::mutex readMutex;
  static Clock::time_point readAt;
  static int lastQuota = -1;
  int quota;
  {
    std::lock_guard<std::mutex> lock(readMutex);
    if (lastQuota < 0 || Clock::now() - readAt > std::chrono::seconds(1)) {
      lastQuota = QuotaProcessors();
      readAt = Clock::now();
    }
    quota = lastQuota;
  }
  return quota > 0 ? std::min(affinity, quota) : affinity;
}

int WorkerCrew::DefaultHelpers() { return std::clamp(UsableProcessors() - 1, 0, 7); }
