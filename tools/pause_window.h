#pragma once
// The pause window of scripts: after each effect row the script runner waits here one second,
// in a loop where the program falls idle, so that the render requested by "Draw !" can start
// and run inside the pause. The window itself is never shown (it would only be an invisible
// square); while it pauses, and through a whole script run, Esc in this window or in the run's
// hidden tool windows reaches the main window's key handler, which asks whether to stop, as Esc
// in the main window itself does. An Esc meant for an open modal box (that question included)
// is left to the box. It is created once at start-up and lives until the program ends.
#include <QWidget>

#include "platform/qt/timer.h"

class QEventLoop;

// TForm15: the pause window of scripts.
class TForm15 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm15(QWidget* parent = nullptr);

  TTimer Timer1{"script pause"};
  // 127 once the pause has ended by its timer.
  int ModalResult = 0;
  // The pause's length (tests shorten it).
  int PauseMs = 1000;

  // Waits PauseMs milliseconds with the idle handler running, as a modal showing would; a render
  // that starts inside the pause has returned before the pause ends.
  void Pause();
  bool Pausing() const { return loop_ != nullptr; }
  void Timer1Timer();
  void FormKeyDown(int key);
  // Esc is watched while at least one watch is on (a run, a pause).
  void WatchEsc(bool on);
  // Whether an Esc delivered to `receiver` is the run's to handle: not one meant for a modal
  // box, and one aimed at this window or the run's hidden tool windows.
  static bool EscForTheRun(const QObject* receiver);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QEventLoop* loop_ = nullptr;
  int escWatches_ = 0;
};

extern TForm15* Form15;
