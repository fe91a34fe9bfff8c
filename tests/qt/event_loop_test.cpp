/*
 * Checks when the event loop's OnIdle hook fires and how the small platform helpers behave. OnIdle
 * must fire while the application's own loop or RunModal waits, but not during ProcessMessages
 * pumps or a plain nested QEventLoop. TTimer's activity must follow its interval and enabled flag,
 * and Guarded must report a thrown exception and still run its cleanup. Each idle test runs inside
 * QApplication::exec through RunMainLoop, with an IdleCounter hooked in for that test's scope.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/timer.h"

namespace {
// Runs the application's loop until `done` is called or a second has passed.
void RunMainLoop(const std::function<void(std::function<void()>)>& body) {
  // The body starts once exec is running, and the callback it receives ends the loop.
  QTimer::singleShot(0, [&] { body([] { QApplication::quit(); }); });
  // If done is never called, this 2000 ms timer ends exec, so the test fails instead of blocking.
  QTimer::singleShot(2000, [] { QApplication::quit(); });
  QApplication::exec();
}

// Counts OnIdle calls while it lives. The destructor clears the hook because the lambda captures
// this and would outlive the counter.
struct IdleCounter {
  int calls = 0;
  IdleCounter() {
    EventLoop::Instance().OnIdle = [this] { ++calls; };
  }
  ~IdleCounter() { EventLoop::Instance().OnIdle = nullptr; }
};
}  // namespace

TEST(EventLoop, IdleRunsAtTheMainLoopButNotInPumpsOrNestedLoops) {
  IdleCounter idle;
  int inPump = -1, inNested = -1, atMain = -1;
  RunMainLoop([&](std::function<void()> done) {
    // In the main loop.
    QTimer::singleShot(20, [&, done] {
      // The 20 ms delay lets the main loop go idle at least once, so atMain must already be above
      // zero.
      atMain = idle.calls;
      // Inside the engines' pump.
      int before = idle.calls;
      for (int i = 0; i < 5; ++i) EventLoop::Instance().ProcessMessages();
      inPump = idle.calls - before;
      // Inside a nested loop of the kind message boxes and menus run.
      QEventLoop nested;
      before = idle.calls;
      // The nested loop quits itself after 50 ms, which leaves it time to go idle, so a count of
      // zero means idle was suppressed.
      QTimer::singleShot(50, &nested, &QEventLoop::quit);
      nested.exec();
      inNested = idle.calls - before;
      done();
    });
  });
  EXPECT_GT(atMain, 0);
  EXPECT_EQ(inPump, 0);
  EXPECT_EQ(inNested, 0);
}

TEST(EventLoop, IdleRunsInsideTheModalHelpersLoop) {
  IdleCounter idle;
  int inModal = -1;
  RunMainLoop([&](std::function<void()> done) {
    QDialog window;
    // Hiding the dialog after 100 ms ends RunModal. The difference in the count is the idle calls
    // made inside the modal loop.
    QTimer::singleShot(100, &window, &QWidget::hide);
    int before = idle.calls;
    EventLoop::Instance().RunModal(&window);
    inModal = idle.calls - before;
    done();
  });
  EXPECT_GT(inModal, 0);
}

TEST(Timer, ZeroIntervalStopsAndSettingAnIntervalRestarts) {
  int ticks = 0;
  TTimer t("test", [&] { ++ticks; });
  EXPECT_FALSE(t.Active());
  // A non-zero interval starts the timer; setting it to zero stops it.
  t.SetInterval(10);
  EXPECT_TRUE(t.Active());
  t.SetInterval(0);
  EXPECT_FALSE(t.Active());
  t.SetEnabled(false);
  // While disabled, a new interval is stored but does not start the timer; enabling it again
  // starts it with that interval.
  t.SetInterval(10);
  EXPECT_FALSE(t.Active());
  t.SetEnabled(true);
  EXPECT_TRUE(t.Active());
  QEventLoop loop;
  // 60 ms of loop gives a 10 ms timer room for several ticks.
  QTimer::singleShot(60, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_GT(ticks, 0);
}

TEST(Guard, ExceptionsAreReportedAndCleanupRuns) {
  ScriptedDialogs dialogs;
  // Scripted dialogs collect the reported message instead of showing a box; the hook is cleared at
  // the end.
  SetDialogs(&dialogs);
  bool cleaned = false;
  // Guarded returns false on a throw, runs the cleanup, and reports the exception's text
  // unchanged.
  EXPECT_FALSE(Guarded("test", [] { throw std::runtime_error("disk full"); }, [&] { cleaned = true; }));
  EXPECT_TRUE(cleaned);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages.front(), "disk full");
  EXPECT_TRUE(Guarded("test", [] {}));
  SetDialogs(nullptr);
}
