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
  // Enlarged pictures show their pixels; reduced ones are smoothed so that detail does not
  // flicker while zooming.
  bool reduced = width() < picture_.Width() || height() < picture_.Height();
  p.setRenderHint(QPainter::SmoothPixmapTransform, reduced);
  QRectF target = e->rect();
  double sx = double(picture_.Width()) / std::max(width(), 1), sy = double(picture_.Height()) / std::max(height(), 1);
  QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
  // The painter converts every pixel of the image it is handed, so it is handed only the
  // exposed part (a view of the same memory, with a pixel of margin for smoothing): a repaint
  // during a render of a 12-megapixel picture then costs what the screen shows.
  const int bpp = picture_.BytesPerPixel();
  int x0 = std::max(int(source.left()) - 1, 0), y0 = std::max(int(source.top()) - 1, 0);
  x0 -= x0 % 4;  // rows of the view start on a 4-byte boundary
  const int x1 = std::min(int(source.right()) + 2, picture_.Width());
  const int y1 = std::min(int(source.bottom()) + 2, picture_.Height());
  if (x1 <= x0 || y1 <= y0) return;
  QImage whole = PictureImage(picture_);
  QImage part(picture_.ScanLine(y0) + std::size_t(x0) * bpp, x1 - x0, y1 - y0, qsizetype(picture_.Stride()),
              whole.format());
  p.drawImage(target, part, source.translated(-x0, -y0));
}
