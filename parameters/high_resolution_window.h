#pragma once
// The high-resolution window: replays the strokes of the last brushstroke painting (painting
// 4) at 100 to 1000 % of the source's size, at most 20000 pixels a side, without searching
// them again. The parameters window's HD button shows it modally. It is created once at
// start-up and lives until the program ends; its texts are fixed English except its two
// buttons, which take the resize window's translated captions.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "platform/qt/image_control.h"

// TForm17: the high-resolution re-render window.
class TForm17 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm17(QWidget* parent = nullptr);

  // The replay's picture is at most this many pixels wide and high.
  static constexpr int kMaxSide = 20000;

  TImage* Image1 = nullptr;        // the window's icon, 48 x 48
  QSlider* TrackBar1 = nullptr;    // the scale in percent, 100..1000
  QLabel* Label1 = nullptr;        // the scale, "N%"
  QLabel* Label2 = nullptr;        // the width of the replay's picture
  QLabel* Label3 = nullptr;        // its height
  QPushButton* Button1 = nullptr;  // OK: replay
  QPushButton* Button2 = nullptr;  // Cancel: stop, close

  // The scale `percent` lowered until both sides of a width x height source times the scale
  // fit the limit: first by the width, then by the height.
  static int ClampScale(int percent, int width, int height);

  // The resize window's OK and Cancel captions, which follow the language.
  void TakeButtonCaptions();
  // Opening: the translated button captions, the controls enabled, the labels, and the
  // parameters window made nearly invisible while this one is open.
  void FormShow();
  // The scale clamped to the limit, and the three labels.
  void TrackBar1Change();
  // Right and Left step the scale by 1, Esc cancels, Enter (and the keypad's) presses OK, or
  // Cancel when that holds the keyboard; true when the key was taken.
  bool FormKeyDown(int key);
  // OK: replays the strokes at the chosen scale into the result, writes the status line,
  // records the result as one step and closes. Without strokes it only closes. Refused memory
  // (or another failure) leaves the result and the history as they were and the window open.
  void Button1Click();
  // Cancel: stops a replay (whose picture so far is still recorded) and closes.
  void Button2Click();
  // Closing during a replay stops it, as Cancel does; the parameters window becomes opaque.
  void FormClose();
  bool Replaying() const { return replaying_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool replaying_ = false;
};

extern TForm17* Form17;
