#pragma once
// A timer as the windows use it: an interval of 0 means stopped, and setting an interval
// (re)starts the delay. Its handler runs guarded.
#include <QTimer>
#include <functional>

#include "platform/qt/guard.h"

class TTimer {
 public:
  explicit TTimer(const char* name, std::function<void()> onTimer = {}) : name_(name), onTimer_(std::move(onTimer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onTimer_) Guarded(name_, onTimer_);
    });
  }
  void SetOnTimer(std::function<void()> f) { onTimer_ = std::move(f); }
  int Interval() const { return interval_; }
  void SetInterval(int ms) {
    interval_ = ms;
    if (ms <= 0) {
      timer_.stop();
      return;
    }
    timer_.setInterval(ms);
    if (enabled_) timer_.start();
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) {
    enabled_ = on;
    if (on && interval_ > 0)
      timer_.start(interval_);
    else
      timer_.stop();
  }
  bool Active() const { return timer_.isActive(); }

 private:
  const char* name_;
  std::function<void()> onTimer_;
  QTimer timer_;
  int interval_ = 0;
  bool enabled_ = true;
};
