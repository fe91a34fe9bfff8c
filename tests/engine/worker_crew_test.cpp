// The helper crew: every item of every batch runs exactly once whatever the number of helpers,
// closing a batch hands out nothing more, helpers that fell asleep between batches wake for the
// next one and let the crew end, a batch too large for the crew is refused, a helper the system
// refuses leaves the work to fewer, the engine's thread sleeps while a helper holds what it
// waits for, and the helper count follows the processors the process may use.
#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/worker_crew.h"

namespace {

TEST(WorkerCrewTest, EveryItemRunsOnceWhateverTheHelpers) {
  for (int helpers : {0, 1, 3}) {
    std::vector<std::atomic<int>> runs(300);
    std::vector<std::atomic<int>> done(300);
    const std::function<void(int)> item = [&](int i) {
      runs[std::size_t(i)].fetch_add(1);
      done[std::size_t(i)].store(1, std::memory_order_release);
    };
    WorkerCrew crew(helpers);
    for (int batch = 0; batch < 400; ++batch) {
      const int count = (batch * 37) % 300;
      for (int i = 0; i < count; ++i) runs[std::size_t(i)] = 0, done[std::size_t(i)] = 0;
      crew.Open(count, item, helpers);
      // As the engine uses it: each result in order, taking items itself while it waits.
      for (int i = 0; i < count; ++i)
        crew.Await([&] { return done[std::size_t(i)].load(std::memory_order_acquire) != 0; });
      EXPECT_EQ(crew.Close(), count);
      for (int i = 0; i < count; ++i) ASSERT_EQ(runs[std::size_t(i)].load(), 1) << helpers << " " << batch << " " << i;
    }
    EXPECT_LE(crew.Helpers(), helpers);
  }
}

TEST(WorkerCrewTest, AClosedBatchHandsOutNothingMore) {
  for (int helpers : {0, 2}) {
    std::vector<std::atomic<int>> runs(1000);
    const std::function<void(int)> item = [&](int i) { runs[std::size_t(i)].fetch_add(1); };
    WorkerCrew crew(helpers);
    crew.Open(1000, item, helpers);
    crew.RunOne();
    const int handedOut = crew.Close();
    EXPECT_GE(handedOut, 1);
    EXPECT_FALSE(crew.RunOne());
    // Items handed out finish; none after them starts.
    for (int i = 0; i < handedOut; ++i)
      while (runs[std::size_t(i)].load() == 0) std::this_thread::yield();
    for (int i = handedOut; i < 1000; ++i) EXPECT_EQ(runs[std::size_t(i)].load(), 0) << i;
    if (helpers == 0) {
      EXPECT_EQ(handedOut, 1);
    }
  }
  WorkerCrew crew(1);
  const std::function<void(int)> nothing = [](int) {};
  EXPECT_THROW(crew.Open(1 << 21, nothing, 1), std::length_error);
}

TEST(WorkerCrewTest, SleepingHelpersWakeForTheNextBatchAndForTheEnd) {
  std::atomic<int> runs{0};
  const std::function<void(int)> item = [&](int) { runs.fetch_add(1); };
  {
    WorkerCrew crew(3);
    for (int batch = 1; batch <= 5; ++batch) {
      // Long enough for every helper to stop waiting on the spot and sleep.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      crew.Open(4, item, 3);
      // Only the helpers run these: the test waits instead of taking items itself.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (runs.load() < 4 * batch && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      ASSERT_EQ(runs.load(), 4 * batch);
      crew.Close();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }  // ends with every helper asleep
  EXPECT_EQ(runs.load(), 20);
}

// A system that refuses a thread, or the memory for one, leaves the batch to fewer helpers (the
// caller alone at worst); the next batch asks again.
TEST(WorkerCrewTest, ARefusedHelperLeavesTheWorkToFewer) {
  struct Refusal {
    int at;  // the helper whose start fails
    bool memory;
  };
  for (const Refusal& r : {Refusal{0, true}, Refusal{2, true}, Refusal{1, false}}) {
    static Refusal now;
    now = r;
    WorkerCrewStartProbe = [](int helper) {
      if (helper != now.at) return;
      if (now.memory) throw std::bad_alloc();
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    std::vector<std::atomic<int>> runs(200);
    const std::function<void(int)> item = [&](int i) { runs[std::size_t(i)].fetch_add(1, std::memory_order_release); };
    WorkerCrew crew(4);
    auto batch = [&] {
      for (std::atomic<int>& n : runs) n = 0;
      crew.Open(200, item, 4);
      for (int i = 0; i < 200; ++i)
        crew.Await([&] { return runs[std::size_t(i)].load(std::memory_order_acquire) != 0; });
      crew.Close();
      for (int i = 0; i < 200; ++i) ASSERT_EQ(runs[std::size_t(i)].load(), 1) << r.at << " " << i;
    };
    batch();
    EXPECT_EQ(crew.Helpers(), r.at);
    WorkerCrewStartProbe = nullptr;
    batch();
    EXPECT_EQ(crew.Helpers(), 4) << r.at;
  }
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// While the one item it waits for is held by a helper that is not running (here: blocked), the
// waiting thread sleeps instead of spending its processor time, and still looks up now and
// then to keep its window alive.
TEST(WorkerCrewTest, TheCallerSleepsWhileAHelperHoldsWhatItWaitsFor) {
  std::atomic<bool> taken{false}, release{false}, done{false};
  const std::function<void(int)> item = [&](int) {
    taken.store(true);
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done.store(true, std::memory_order_release);
  };
  WorkerCrew crew(1);
  crew.Open(1, item, 1);
  while (!taken.load()) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    release.store(true);
  });
  int idles = 0;
  const double before = ThreadCpuMs();
  crew.Await([&] { return done.load(std::memory_order_acquire); }, [&] { ++idles; });
  const double spent = ThreadCpuMs() - before;
  releaser.join();
  crew.Close();
  EXPECT_LT(spent, 60.0);  // a spinning wait spends all of the 300 ms
  EXPECT_GE(idles, 1);
}

// The processors allowed by a control group's quota, from files laid out as the system shows
// them: cgroup v2 (cpu.max) and v1 (cpu.cfs_quota_us per cpu.cfs_period_us), the least limit from
// the process's group up to the mount's top; none where no quota is set.
TEST(WorkerCrewTest, TheQuotaOfTheProcesssControlGroupsCountsProcessors) {
  struct Case {
    const char* name;
    const char* mountinfo;
    const char* cgroup;
    std::map<std::string, std::string> files;  // under the root
    int processors;
  };
  const char* v2Mount = "30 24 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
  const char* v1Mount =
      "32 31 0:29 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
      "33 31 0:30 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
  const std::vector<Case> cases = {
      {"v2 one and a half", v2Mount, "0::/user/app\n", {{"sys/fs/cgroup/user/app/cpu.max", "150000 100000\n"}}, 2},
      {"v2 parent's limit",
       v2Mount,
       "0::/user/app\n",
       {{"sys/fs/cgroup/user/app/cpu.max", "max 100000\n"}, {"sys/fs/cgroup/user/cpu.max", "50000 100000\n"}},
       1},
      {"v2 none", v2Mount, "0::/user/app\n", {{"sys/fs/cgroup/user/app/cpu.max", "max 100000\n"}}, 0},
      {"v1 two and a half",
       v1Mount,
       "5:memory:/box\n4:cpu,cpuacct:/box\n",
       {{"sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "250000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 none",
       v1Mount,
       "4:cpu,cpuacct:/\n",
       {{"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       0},
      // The v1 memory group's files are not the processors' limit.
      {"v1 other controller",
       v1Mount,
       "5:memory:/box\n4:cpu,cpuacct:/\n",
       {{"sys/fs/cgroup/memory/box/cpu.cfs_quota_us", "100000\n"},
        {"sys/fs/cgroup/memory/box/cpu.cfs_period_us", "100000\n"}},
       0},
  };
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("crew-quota-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    fs::remove_all(base);
    auto write = [&](const std::string& path, const std::string& text) {
      fs::create_directories((base / path).parent_path());
      std::ofstream(base / path) << text;
    };
    write("proc/self/mountinfo", c.mountinfo);
    write("proc/self/cgroup", c.cgroup);
    for (const auto& [path, text] : c.files) write(path, text);
    EXPECT_EQ(WorkerCrew::QuotaProcessors(base.string()), c.processors) << c.name;
  }
  fs::remove_all(base);
}

// A process allowed fewer processors than the machine has gets fewer helpers: none on one.
TEST(WorkerCrewTest, TheDefaultHelpersFollowTheAffinity) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
  const int quota = WorkerCrew::QuotaProcessors();
  for (std::size_t n : {std::size_t(1), std::size_t(2)}) {
    if (allowed.size() < n) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    const int expected = quota > 0 ? std::min(int(n), quota) : int(n);
    EXPECT_EQ(WorkerCrew::UsableProcessors(), expected) << n;
    EXPECT_EQ(WorkerCrew::DefaultHelpers(), expected - 1) << n;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
