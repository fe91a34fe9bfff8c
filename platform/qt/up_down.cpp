/*
 * Two auto-repeating arrow buttons step a position held within min..max. Each arrow click goes
 * through Step, which clamps and then calls OnClick, while SetPosition changes the position
 * without calling it.
 */
#include "platform/qt/up_down.h"

#include <algorithm>

#include "platform/qt/guard.h"

TUpDown::TUpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), position_(std::clamp(position, min, max)) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Guarded("arrow", [this] { Step(true); }); });
  connect(down_, &QToolButton::clicked, this, [this] { Guarded("arrow", [this] { Step(false); }); });
  resize(17, 22);
}

void TUpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void TUpDown::Step(bool up) {
  SetPosition(position_ + (up ? 1 : -1));
  // OnClick runs even when the position sat at an end and so did not change.
  if (OnClick) OnClick();
}

void TUpDown::resizeEvent(QResizeEvent*) {
  // The two arrows share the control's height.
  up_->setGeometry(0, 0, width(), height() / 2);
  down_->setGeometry(0, height() / 2, width(), height() - height() / 2);
}
