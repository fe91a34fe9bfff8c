#pragma once
// A pair of arrow buttons that step a position within a range, for fields whose number is shown
// elsewhere (a label or an edit beside it). `clicked` follows every step the user makes.
#include <QToolButton>
#include <QWidget>
#include <functional>

class TUpDown : public QWidget {
 public:
  TUpDown(int min, int max, int position, QWidget* parent);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Sets the position (held within the range) without a click.
  void SetPosition(int position);
  // Steps as a click on the up (true) or down arrow does.
  void Step(bool up);
  std::function<void()> OnClick;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  int min_, max_, position_;
  QToolButton* up_;
  QToolButton* down_;
};
