#include "tools/pause_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include "app/main_window.h"
#include "parameters/parameters_window.h"
#include "tools/script_window.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"

TForm15* Form15 = nullptr;

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("Form15");
  setGeometry(-100, 0, 52, 65);
  Timer1.SetInterval(0);
  Timer1.SetOnTimer([this] { Timer1Timer(); });
}

void TForm15::Pause() {
  if (loop_) return;
  QEventLoop loop;
  loop_ = &loop;
  ModalResult = 0;
  WatchEsc(true);
  Timer1.SetInterval(PauseMs);
  EventLoop::Instance().RunLoop(loop);
  WatchEsc(false);
  Timer1.SetInterval(0);
  loop_ = nullptr;
}

void TForm15::Timer1Timer() {
  Timer1.SetInterval(0);
  ModalResult = 127;
  if (loop_) loop_->quit();
}

void TForm15::FormKeyDown(int key) {
  if (key == Qt::Key_Escape && Form1) Form1->FormKeyDown(Qt::Key_Escape, false);
}

void TForm15::WatchEsc(bool on) {
  if (on && escWatches_++ == 0) qApp->installEventFilter(this);
  if (!on && escWatches_ > 0 && --escWatches_ == 0) qApp->removeEventFilter(this);
}

bool TForm15::EscForTheRun(const QObject* receiver) {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  if (!widget) return false;
  const QWidget* window = widget->window();
  // The main window hands its own keys to its handler itself, once.
  return window == Form15 || window == Form14 || window == Form4;
}

bool TForm15::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Escape || !EscForTheRun(watched)) return false;
  Guarded("Esc during a script run", [&] { FormKeyDown(key); });
  return true;
}
