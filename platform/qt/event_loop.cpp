/*
 * Runs an idle handler each time the main thread's dispatcher is about to block, but only at the
 * loop level last pushed on allowedLevels_ and while no pump or idle call is under way. RunModal
 * and RunLoop push the level of the loop they open and pop it when it ends, so loops that Qt or
 * dialogs open stay free of idle calls. ProcessMessages and Delay pump events with the idle
 * handler held off.
 */
#include "platform/qt/event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QEvent>

#include "platform/qt/guard.h"

EventLoop& EventLoop::Instance() {
  // Never deleted, so the dispatcher connection lasts as long as the program.
  static EventLoop* loop = new EventLoop;
  return *loop;
}

EventLoop::EventLoop() {
  allowedLevels_.push_back(1);  // QApplication::exec's own loop
  auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdleNow(); });
}

bool EventLoop::IdleAllowed() const {
  if (pumpDepth_ > 0 || idleDepth_ > 0) return false;
  return QThread::currentThread()->loopLevel() == allowedLevels_.back();
}

void EventLoop::IdleNow() {
  if (!OnIdle || !IdleAllowed()) return;
  // idleDepth_ keeps an event loop run inside OnIdle from calling OnIdle again.
  ++idleDepth_;
  Guarded("idle", [this] { OnIdle(); });
  --idleDepth_;
}

void EventLoop::ProcessMessages() {
  ++pumpDepth_;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --pumpDepth_;
}

namespace {
// Ends a modal loop when its window is hidden, however it hides (OK, Cancel, close box).
class QuitOnHide : public QObject {
 public:
  explicit QuitOnHide(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};
}  // namespace

void EventLoop::RunModal(QWidget* window) {
  QEventLoop loop;
  QuitOnHide quitter(loop);
  window->installEventFilter(&quitter);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  if (window->isVisible()) RunLoop(loop);
  window->removeEventFilter(&quitter);
  window->setWindowModality(Qt::NonModal);
}

void EventLoop::RunLoop(QEventLoop& loop) {
  // The loop we open runs one level deeper than the current one.
  allowedLevels_.push_back(QThread::currentThread()->loopLevel() + 1);
  // Quitting the application also ends this loop, so exec returns and the level is popped.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  loop.exec();
  allowedLevels_.pop_back();
}

void Delay(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    EventLoop::Instance().ProcessMessages();
    QThread::msleep(1);
  }
}
