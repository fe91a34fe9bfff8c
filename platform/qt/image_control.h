#pragma once
// A picture control: shows a working picture it owns, stretched to the control's size, without
// copying it on paint. Its position inside its pane may be negative (a picture larger than the
// pane).
#include <QWidget>

#include "platform/graphics/bitmap.h"

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);

  TBitmap& Picture() { return picture_; }
  const TBitmap& Picture() const { return picture_; }
  // Replaces the picture; with AutoSize the control takes the picture's size.
  void SetPicture(TBitmap picture);
  // Shows the picture's current pixels (after an engine wrote into it).
  void Refresh() { repaint(); }

  // Natural size (the control follows the picture) or stretched to a size set from outside.
  bool AutoSize = true;
  void ApplyAutoSize();

 signals:
  void mousePressed(QMouseEvent* e);
  void mouseMoved(QMouseEvent* e);
  void mouseReleased(QMouseEvent* e);
  void doubleClicked(QMouseEvent* e);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override { emit mousePressed(e); }
  void mouseMoveEvent(QMouseEvent* e) override { emit mouseMoved(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { emit mouseReleased(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { emit doubleClicked(e); }

 private:
  TBitmap picture_;
};
