// The panes' mouse tools besides panning: the crop tool (a rectangle dragged on either picture,
// confirmed, then cut), dragging the overlay text across the result, and the double-click that
// shows a picture full screen. They share the
// picture controls' events with panning; the pan handlers call in here in their fixed order.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "platform/graphics/memory.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "tools/full_screen_window.h"
#include "tools/text_window.h"

namespace {
QPoint Position(const QMouseEvent* e) { return e->position().toPoint(); }
}  // namespace

TPoint TForm1::PicturePixel(QPoint controlPos) const {
  const std::int64_t z = std::max(TrackBar3->value(), 1);
  return {int(controlPos.x() * std::int64_t(100) / z), int(controlPos.y() * std::int64_t(100) / z)};
}

void TForm1::EdgeScroll(QWidget* box, TImage* image, QPoint cursor) {
  int dx = 0, dy = 0;
  if (cursor.x() < 10 && image->x() < 0) dx = 4;
  if (cursor.x() > box->width() - 10 && image->x() > box->width() - image->width()) dx = -4;
  if (cursor.y() < 10 && image->y() < 0) dy = 4;
  if (cursor.y() > box->height() - 10 && image->y() > box->height() - image->height()) dy = -4;
  if (dx == 0 && dy == 0) return;
  for (TImage* i : {Image1, Image2}) i->move(i->x() + dx, i->y() + dy);
  PaintBox1->update();
  PaintBox2->update();
}

// --- Crop ---

TRect TForm1::CropRectangle(TPoint start, TPoint end, int width, int height) {
  // Along one axis: both corner pixels kept, then clipped to the picture's own size (not the
  // control's, which is off by rounding at low zoom), at least one pixel wide.
  auto span = [](int a, int b, int size, int& lo, int& hi) {
    size = std::max(size, 1);
    lo = std::clamp(std::min(a, b), 0, size - 1);
    hi = int(std::clamp<std::int64_t>(std::int64_t(std::max(a, b)) + 1, lo + 1, size));
  };
  TRect r;
  span(start.X, end.X, width, r.Left, r.Right);
  span(start.Y, end.Y, height, r.Top, r.Bottom);
  return r;
}

void TForm1::CropStart() {
  if (RenderGuarded()) return;
  // The retouch brush window goes, and retouch mode with it.
  if (Form13 && Form13->isVisible()) Form13->close();
  Image1->setCursor(Qt::CrossCursor);
  Image2->setCursor(Qt::CrossCursor);
  CropMode = true;
}

void TForm1::CropPress(TImage* image, QMouseEvent* e) {
  // Not while a render is requested, runs or finishes: the engine reads these pictures.
  if (RenderGuarded()) return;
  const TBitmap& picture = image->Picture();
  if (picture.Empty()) return;
  const TPoint start = PicturePixel(Position(e));
  try {
    CheckAllocation(std::size_t(picture.Stride()) * std::size_t(picture.Height()));
    CropHighlightCopy = picture;
    AdjustBrightness(CropHighlightCopy, 55);
  } catch (const std::bad_alloc&) {
    CropHighlightCopy = TBitmap();
    EndCrop();
    Dialogs().Message(kNotEnoughMemoryMessage);
    return;
  }
  CropStartX = start.X;
  CropStartY = start.Y;
  CropImage = image;
  CropDragging = true;
  image->SetMarquee(&CropHighlightCopy, CropRectangle(start, start, picture.Width(), picture.Height()));
}

void TForm1::CropMove(TImage* image, QMouseEvent* e) {
  if (!CropDragging || image != CropImage) return;
  QWidget* box = image == Image1 ? ScrollBox1 : ScrollBox2;
  EdgeScroll(box, image, image->mapTo(box, Position(e)));
  const TBitmap& picture = image->Picture();
  image->SetMarquee(&CropHighlightCopy, CropRectangle({CropStartX, CropStartY}, PicturePixel(Position(e)),
                                                      picture.Width(), picture.Height()));
}

void TForm1::EndCrop() {
  CropMode = false;
  CropDragging = false;
  if (CropImage) CropImage->ClearMarquee();
  CropImage = nullptr;
  CropHighlightCopy = TBitmap();
  Image1->setCursor(PaneCursor);
  Image2->setCursor(Host().RetouchMode ? QCursor(Qt::CrossCursor) : PaneCursor);
  PaintBox1->unsetCursor();
  PaintBox2->unsetCursor();
}

void TForm1::CropRelease(TImage* image, QMouseEvent* e) {
  // A release without a crop press of its own (the press was refused) leaves the tool armed.
  if (!CropDragging || image != CropImage) return;
  const bool source = image == Image1;
  TBitmap& picture = image->Picture();
  const TRect kept =
      CropRectangle({CropStartX, CropStartY}, PicturePixel(Position(e)), picture.Width(), picture.Height());
  // The rectangle stays in view while the question is asked.
  image->SetMarquee(&CropHighlightCopy, kept);
  CropMode = false;
  CropDragging = false;

  bool confirmed = false;
  if (!RenderGuarded()) {
    const bool parametersShown = Form4 && Form4->isVisible();
    if (parametersShown) Form4->close();
    confirmed = Dialogs().Ask(CurrentLanguage().CropQuestion, DialogService::Buttons::OkCancel, "?");
    if (parametersShown) Form4->show();
  }
  EndCrop();
  // A render that began meanwhile owns the pictures now.
  if (!confirmed || RenderGuarded()) return;

  // The text window's unconfirmed text is not part of the drawing: it comes off before the cut,
  // and the window puts it on the cropped result again.
  if (!source && Form9 && Form9->TextShown()) Form9->EraseText();
  const TRetouchPairing pairing = RetouchPairingFor(RetouchPairing, Image1->Picture(), Image2->Picture());
  try {
    CropBitmap(picture, kept.Left, kept.Top, kept.Right, kept.Bottom);
  } catch (const std::bad_alloc&) {
    Dialogs().Message(kNotEnoughMemoryMessage);
    return;
  }
  // The retouch brush keeps drawing from the part of the photo under the stroke; the strokes of
  // painting 4 no longer make the picture shown.
  RetouchPairing = source ? PairingAfterSourceCrop(pairing, kept) : PairingAfterResultCrop(pairing, kept);
  if (Form4) Form4->ShowStrokeButtons(false);
  if (source) {
    SourceWidth = picture.Width();
    SourceHeight = picture.Height();
  } else {
    Host().ResultWidth = picture.Width();
    Host().ResultHeight = picture.Height();
  }
  image->update();
  // Both controls take the new sizes at the current zoom, then the pictures are centred.
  TrackBar3Change();
  CenterImages();
  if (source) {
    // The photo's new size, unless the drawing shown is the replay, which the crop left as it was.
    ShowStatusLine();
    SaveToHistory(kHistorySource);
    // The live preview looks at the middle of the new picture, at its own zoom.
    AppHost::Instance().Origin = TForm4::OriginNearCentre(picture.Width(), picture.Height());
    if (Form4 && Form4->isVisible()) Form4->Timer1.SetInterval(500);
  } else {
    // A crop of the high-resolution replay is still the replay, at its new size.
    if (ResultIsReplay) ShowReplayStatus(picture.Width(), picture.Height());
    SaveToHistory(kHistoryResult);
  }
}

// --- Text dragging ---

bool TForm1::OverTheText(TPoint pixel) const {
  if (!Form9 || !Form9->isVisible()) return false;
  const TTextExtent size = Form9->MeasureText(Form9->Edit1->text());
  return pixel.X >= Form9->TextX && pixel.X <= Form9->TextX + size.Width && pixel.Y >= Form9->TextY &&
         pixel.Y <= Form9->TextY + size.Height;
}

void TForm1::TextDragPress(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !OverTheText(PicturePixel(Position(e)))) return;
  Panning = false;
  TextDragging = true;
  // The text now stands where the user puts it.
  Form9->UserDefinedPosition();
}

void TForm1::TextDragMove(QMouseEvent* e) {
  if (!Form9) return;
  const TPoint at = PicturePixel(Position(e));
  const TTextExtent size = Form9->MeasureText(Form9->Edit1->text());
  // The bars redraw the text at their new place.
  Form9->ScrollBar1->setValue(at.X - size.Width / 2);
  Form9->ScrollBar2->setValue(at.Y - size.Height / 2);
  Form9->Edit2->setText(QString::number(Form9->ScrollBar1->value()));
  Form9->Edit3->setText(QString::number(Form9->ScrollBar2->value()));
  EdgeScroll(ScrollBox2, Image2, Image2->mapTo(ScrollBox2, Position(e)));
  ScrollBox1->update();
}

// --- Full-screen entry ---

QRect TForm1::FullScreenFit(QSize screen, QSize control, QSize picture) {
  const int sw = std::max(screen.width(), 1), sh = std::max(screen.height(), 1);
  const double a = double(sw) / sh;
  // The shape comes from the control; a control without area takes the picture's, and a
  // picture without area counts as square.
  double b = 1.0;
  if (control.width() > 0 && control.height() > 0)
    b = double(control.width()) / control.height();
  else if (picture.width() > 0 && picture.height() > 0)
    b = double(picture.width()) / picture.height();
  if (std::abs(a - b) < 0.2) return QRect(0, 0, sw, sh);
  // Widths and heights in hundredths of the shape, as whole numbers.
  const std::int64_t across = std::int64_t(std::floor(b * 100)), down = std::int64_t(std::floor(100 / b));
  std::int64_t w, h, left, top;
  auto fitWidth = [&] {
    w = sw;
    h = down * w / 100;
    top = (sh - h) / 2;
    left = 0;
  };
  auto fitHeight = [&] {
    h = sh;
    w = across * h / 100;
    top = 0;
    left = (sw - w) / 2;
  };
  if (b > 1.0) {
    fitWidth();
    if (h > sh) fitHeight();
  } else {
    fitHeight();
    if (w > sw) fitWidth();
  }
  w = std::max<std::int64_t>(w, 1);
  h = std::max<std::int64_t>(h, 1);
  return QRect(int(left), int(top), int(w), int(h));
}

void TForm1::ShowFullScreen(TImage* pane) {
  if (!Form7) return;
  Panning = false;
  TextDragging = false;
  Form7->setCursor(Qt::ArrowCursor);
  EventLoop::Instance().ProcessMessages();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || Host().Busy || pane->Picture().Empty()) return;
  const QRect area = screen->geometry();
  const TBitmap& picture = pane->Picture();
  const QRect place = FullScreenFit(area.size(), pane->size(), QSize(picture.Width(), picture.Height()));
  TBitmap shown(place.width(), place.height());
  SmoothResize(pane->Picture(), shown);
  Sharpen3x3(shown);
  FullScreenShown = true;
  Form7->ShowPicture(std::move(shown), area, place);
}

void TForm1::Image1DblClick() {
  if (Host().Busy) return;
  // The parameters window would stay above the full-screen picture.
  if (Form4 && Form4->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    const bool shown = Form4->isVisible();
    Form4->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown) Form4->show();
  }
  ShowFullScreen(Image1);
}

void TForm1::Image2DblClick() {
  if (Host().Busy || Host().RetouchMode) return;
  Image2->setToolTip(QString());
  ResultHintEnabled = false;
  ShowFullScreen(Image2);
}
