#include "platform/qt/image_control.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/picture_view.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void TImage::SetPicture(TBitmap picture) {
  picture_ = std::move(picture);
  ApplyAutoSize();
  update();
}

void TImage::ApplyAutoSize() {
  if (AutoSize) resize(picture_.Width(), picture_.Height());
}

void TImage::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (picture_.Empty()) return;
  QImage image = PictureImage(picture_);
  // Enlarged pictures show their pixels; reduced ones are smoothed so that detail does not
  // flicker while zooming.
  bool reduced = width() < picture_.Width() || height() < picture_.Height();
  p.setRenderHint(QPainter::SmoothPixmapTransform, reduced);
  // Only the exposed part is scaled, so a repaint of a 12-megapixel picture stays cheap.
  QRectF target = e->rect();
  double sx = double(picture_.Width()) / std::max(width(), 1), sy = double(picture_.Height()) / std::max(height(), 1);
  QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
  p.drawImage(target, image, source);
}
