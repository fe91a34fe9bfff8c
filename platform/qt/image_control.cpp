#include "platform/qt/image_control.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>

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

namespace {
// Draws the part of `picture` that falls into `exposed`, stretched to a control of w x h.
void DrawStretched(QPainter& p, const TBitmap& picture, const QRect& exposed, int w, int h) {
  QRectF target = exposed;
  double sx = double(picture.Width()) / std::max(w, 1), sy = double(picture.Height()) / std::max(h, 1);
  QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
  // The painter converts every pixel of the image it is handed, so it is handed only the
  // exposed part (a view of the same memory, with a pixel of margin for smoothing): a repaint
  // during a render of a 12-megapixel picture then costs what the screen shows.
  const int bpp = picture.BytesPerPixel();
  int x0 = std::max(int(source.left()) - 1, 0), y0 = std::max(int(source.top()) - 1, 0);
  x0 -= x0 % 4;  // rows of the view start on a 4-byte boundary
  const int x1 = std::min(int(source.right()) + 2, picture.Width());
  const int y1 = std::min(int(source.bottom()) + 2, picture.Height());
  if (x1 <= x0 || y1 <= y0) return;
  QImage whole = PictureImage(picture);
  QImage part(picture.ScanLine(y0) + std::size_t(x0) * bpp, x1 - x0, y1 - y0, qsizetype(picture.Stride()),
              whole.format());
  p.drawImage(target, part, source.translated(-x0, -y0));
}
}  // namespace

void TImage::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (picture_.Empty()) return;
  // Enlarged pictures show their pixels; reduced ones are smoothed so that detail does not
  // flicker while zooming.
  bool reduced = width() < picture_.Width() || height() < picture_.Height();
  p.setRenderHint(QPainter::SmoothPixmapTransform, reduced);
  DrawStretched(p, picture_, e->rect(), width(), height());
  if (!marqueeInside_) return;
  const QRect marked = ControlRect(marquee_);
  const QRect shown = marked & e->rect();
  // The inside comes from the other picture only where both pictures have pixels (the picture
  // may have been replaced meanwhile).
  if (!shown.isEmpty() && marqueeInside_->Width() == picture_.Width() &&
      marqueeInside_->Height() == picture_.Height()) {
    p.setClipRect(shown);
    DrawStretched(p, *marqueeInside_, shown, width(), height());
    p.setClipping(false);
  }
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(marked.adjusted(0, 0, -1, -1));
}

void TImage::SetMarquee(const TBitmap* inside, const TRect& r) {
  // Only the old and the new rectangle are painted again.
  QRect dirty = marqueeInside_ ? ControlRect(marquee_) : QRect();
  marqueeInside_ = inside;
  marquee_ = r;
  dirty |= ControlRect(r);
  update(dirty);
}

void TImage::ClearMarquee() {
  if (!marqueeInside_) return;
  const QRect dirty = ControlRect(marquee_);
  marqueeInside_ = nullptr;
  update(dirty);
}

QRect TImage::ControlRect(const TRect& r) const {
  const std::int64_t pw = std::max(picture_.Width(), 1), ph = std::max(picture_.Height(), 1);
  // Every control pixel that shows some of the rectangle's picture pixels.
  auto lo = [](std::int64_t v, std::int64_t size, std::int64_t n) { return int(v * size / n); };
  auto hi = [](std::int64_t v, std::int64_t size, std::int64_t n) { return int((v * size + n - 1) / n); };
  const int left = lo(r.Left, width(), pw), top = lo(r.Top, height(), ph);
  const int right = std::max(hi(r.Right, width(), pw), left + 1), bottom = std::max(hi(r.Bottom, height(), ph), top + 1);
  return QRect(left, top, right - left, bottom - top);
}
