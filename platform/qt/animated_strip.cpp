/*
 * Draws a strip picture shifted right by an offset that a timer advances and wraps by the period;
 * SetPicture resets the offset and sizes the widget, while Start and Stop only change the timer
 * interval.
 */
#include "platform/qt/animated_strip.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/picture_view.h"

TAnimatedStrip::TAnimatedStrip(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.SetOnTimer([this] {
    offset_ = (offset_ + step_) % period_;
    update();
  });
}

void TAnimatedStrip::SetPicture(TBitmap picture, int period) {
  picture_ = std::move(picture);
  // Clamped to at least 1 so the modulo on each tick never divides by zero.
  period_ = std::max(period, 1);
  offset_ = 0;
  resize(picture_.Width(), picture_.Height());
  update();
}

void TAnimatedStrip::Start(int intervalMs, int step) {
  step_ = step;
  timer_.SetInterval(intervalMs);
}

void TAnimatedStrip::Stop() { timer_.SetInterval(0); }

void TAnimatedStrip::paintEvent(QPaintEvent*) {
  if (picture_.Empty()) return;
  QPainter p(this);
  const QImage image = PictureImage(picture_);
  // The pattern moved right by the offset: the picture's right end comes in on the left.
  const int w = picture_.Width(), o = offset_ % std::max(w, 1);
  // With w=100 and o=30, columns 0–69 go to x=30, and the next line puts columns 70–99 at x=0.
  p.drawImage(QPoint(o, 0), image, QRect(0, 0, w - o, picture_.Height()));
  if (o > 0) p.drawImage(QPoint(0, 0), image, QRect(w - o, 0, o, picture_.Height()));
}
