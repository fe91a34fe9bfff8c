#pragma once
// A small "working" animation: a strip picture whose pattern repeats across its width, moved
// one step to the right on every tick and wrapped around. Shown over a pane while a long
// finishing step works; other windows use it for their own waits.
#include <QWidget>

#include "platform/graphics/bitmap.h"
#include "platform/qt/timer.h"

class TAnimatedStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TAnimatedStrip(QWidget* parent = nullptr);

  // The picture (24- or 32-bit); the control takes its size. Its pattern should repeat every
  // `period` pixels, so that the wrap does not show.
  void SetPicture(TBitmap picture, int period);
  const TBitmap& Picture() const { return picture_; }
  // Moves the pattern `step` pixels every `intervalMs` while running.
  void Start(int intervalMs = 40, int step = 1);
  void Stop();
  bool Running() const { return timer_.Interval() > 0; }
  int Offset() const { return offset_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TBitmap picture_;
  int period_ = 1;
  int offset_ = 0;
  int step_ = 1;
  TTimer timer_{"animation"};
};
