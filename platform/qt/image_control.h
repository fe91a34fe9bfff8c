#pragma once
// A picture control: shows a working picture it owns, stretched to the control's size, without
// copying it on paint. Its position inside its pane may be negative (a picture larger than the
// pane).
#include <QWidget>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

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

  // A marked rectangle of the picture (picture pixels, right and bottom excluded), drawn over
  // the picture without touching it: its inside shows the same place of `inside`, a picture of
  // the picture's size that the caller keeps alive, and a dotted black line runs along its
  // outermost pixels. Only the screen changes, so whatever reads the picture meanwhile reads
  // the user's pixels.
  void SetMarquee(const TBitmap* inside, const TRect& r);
  void ClearMarquee();
  bool HasMarquee() const { return marqueeInside_ != nullptr; }
  const TRect& Marquee() const { return marquee_; }
  // The control's pixels that show picture rectangle `r` (at the current stretch).
  QRect ControlRect(const TRect& r) const;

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
  const TBitmap* marqueeInside_ = nullptr;
  TRect marquee_;
};
