#pragma once
// The one event loop that runs every window, timer and effect. Besides Qt's own loop it gives
// the program three things: an idle handler that runs when the loop is about to wait (only at
// the main loop's level or in a modal loop that RunModal opened, never inside a nested pump, a
// message box, a menu or a common dialog), a message pump for engines, and a modal helper.
#include <QObject>
#include <functional>

class QEventLoop;
class QWidget;

// Waits `ms` milliseconds while the windows go on painting and answering.
void Delay(int ms);

class EventLoop : public QObject {
  Q_OBJECT
 public:
  // Installs itself on the running application's event dispatcher.
  static EventLoop& Instance();

  // Called when the loop falls idle at an allowed level.
  std::function<void()> OnIdle;

  // Processes pending events without waiting (the engines' pump). The idle handler never runs
  // inside it.
  void ProcessMessages();

  // Shows `window` application-modal and runs a loop until it is hidden; the idle handler runs
  // in that loop as it does in the main loop.
  void RunModal(QWidget* window);
  // Runs `loop` until it quits (or the application does), with the idle handler running in it as
  // in the main loop: a wait that lets the program fall idle without showing a window.
  void RunLoop(QEventLoop& loop);

  // The idle handler may run now (used by the dispatcher hook and by tests).
  bool IdleAllowed() const;
  int PumpDepth() const { return pumpDepth_; }
  // No modal loop of RunModal is open: the program stands at its main loop's level.
  bool AtMainLevel() const { return allowedLevels_.size() == 1; }

  // Runs the idle handler now if the current level allows it (what the dispatcher does before
  // it blocks).
  void IdleNow();

 private:
  EventLoop();
  int pumpDepth_ = 0;
  int idleDepth_ = 0;
  // Loop levels at which the idle handler may run: the main loop's and RunModal's.
  std::vector<int> allowedLevels_;
};
