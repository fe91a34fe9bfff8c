// The helper crew: every item of every batch runs exactly once whatever the number of helpers,
// closing a batch hands out nothing more, helpers that fell asleep between batches wake for the
// next one and let the crew end, and a batch too large for the crew is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/worker_crew.h"

namespace {

TEST(WorkerCrewTest, EveryItemRunsOnceWhateverTheHelpers) {
  for (int helpers : {0, 1, 3}) {
    std::vector<std::atomic<int>> runs(300);
    std::vector<std::atomic<int>> done(300);
    WorkerCrew crew(helpers, [&](int i) {
      runs[std::size_t(i)].fetch_add(1);
      done[std::size_t(i)].store(1, std::memory_order_release);
    });
    EXPECT_EQ(crew.Helpers(), helpers);
    for (int batch = 0; batch < 400; ++batch) {
      const int count = (batch * 37) % 300;
      for (int i = 0; i < count; ++i) runs[std::size_t(i)] = 0, done[std::size_t(i)] = 0;
      crew.Open(count);
      // As the engine uses it: each result in order, taking items itself while it waits.
      for (int i = 0; i < count; ++i)
        while (!done[std::size_t(i)].load(std::memory_order_acquire))
          if (!crew.RunOne()) WorkerCrew::Pause();
      EXPECT_EQ(crew.Close(), count);
      for (int i = 0; i < count; ++i) ASSERT_EQ(runs[std::size_t(i)].load(), 1) << helpers << " " << batch << " " << i;
    }
  }
}

TEST(WorkerCrewTest, AClosedBatchHandsOutNothingMore) {
  for (int helpers : {0, 2}) {
    std::vector<std::atomic<int>> runs(1000);
    WorkerCrew crew(helpers, [&](int i) { runs[std::size_t(i)].fetch_add(1); });
    crew.Open(1000);
    crew.RunOne();
    const int handedOut = crew.Close();
    EXPECT_GE(handedOut, 1);
    EXPECT_FALSE(crew.RunOne());
    // Items handed out finish; none after them starts.
    for (int i = 0; i < handedOut; ++i)
      while (runs[std::size_t(i)].load() == 0) WorkerCrew::Pause();
    for (int i = handedOut; i < 1000; ++i) EXPECT_EQ(runs[std::size_t(i)].load(), 0) << i;
    if (helpers == 0) {
      EXPECT_EQ(handedOut, 1);
    }
  }
  WorkerCrew crew(1, [](int) {});
  EXPECT_THROW(crew.Open(1 << 21), std::length_error);
}

TEST(WorkerCrewTest, SleepingHelpersWakeForTheNextBatchAndForTheEnd) {
  std::atomic<int> runs{0};
  {
    WorkerCrew crew(3, [&](int) { runs.fetch_add(1); });
    for (int batch = 1; batch <= 5; ++batch) {
      // Long enough for every helper to stop waiting on the spot and sleep.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      crew.Open(4);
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

}  // namespace
