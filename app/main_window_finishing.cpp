// The finishing step of every render: the frame (app/render/frame_step.cpp) between the main
// window's own steps, then the text overlay of the text window; and the antialiased text
// drawing that the text window uses.
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/render/frame_step.h"
#include "parameters/parameters_window.h"
#include "platform/qt/animated_strip.h"
#include "tools/batch_window.h"
#include "tools/text_window.h"

void TForm1::Finalize() {
  EngineHost& h = Host();
  PercentTimer.SetEnabled(false);
  if (h.AbortRender) {
    // A stopped render gets neither frame nor text.
    ActionMainMenuBar2->hide();
    ActionMainMenuBar1->show();
  }
  const bool finished = FrameStep(SourceWidth, SourceHeight);
  // A new drawing lies over the photo as it was made, frame included; the text's places below
  // keep clear of that frame by it.
  RetouchPairing = RetouchPairingOf(Image1->Picture(), Image2->Picture());
  if (!finished) return;
  Image2->Refresh();
  if (!(Form2 && Form2->isVisible())) ShowParamsOnIdle = true;
  CenterImages();
  if (Form4 && Form4->CheckBox4->isChecked() && Form9) {
    FinishingText = true;
    struct Writing {
      bool& flag;
      ~Writing() { flag = false; }
    } writing{FinishingText};
    Form9->FormActivate();
    Form9->Button1Click(true);
    Form9->close();
  }
  // A parameters window shrunk to its thumbnail stays so after every render.
  if (Form4 && Form4->Shrunk) Form4->Image7Click();
}

namespace {
// The veil over a picture and the moving strip centred on it, or neither.
void ShowWaiting(TAnimatedStrip* strip, TImage* veil, const TImage* picture, bool on) {
  if (!strip || !veil) return;
  if (on) {
    veil->setGeometry(picture->geometry());
    veil->show();
    veil->raise();
    strip->move(picture->x() + picture->width() / 2 - strip->width() / 2,
                picture->y() + picture->height() / 2 - strip->height() / 2);
    strip->show();
    strip->raise();
    strip->Start();
  } else {
    strip->Stop();
    strip->hide();
    veil->hide();
  }
}
}  // namespace

void TForm1::ShowFinishingAnimation(bool on) { ShowWaiting(Image6, Image7, Image2, on); }

void TForm1::ShowSourceWait(bool on) { ShowWaiting(Image16, Image17, Image1, on); }

void TForm1::WriteAntiAlias(TBitmap& canvas, const TTextFont& font, int x, int y, const QString& text) {
  if (canvas.Empty()) return;
  canvas.SetPixelFormat(PixelFormat::pf24bit);
  const TTextExtent e = MeasureText(font, text);
  const int w = e.Width + 10, h = e.Height;
  if (w <= 0 || h <= 0) return;
  const int cw = canvas.Width(), ch = canvas.Height();
  // The background under the text, each pixel doubled into a 2 x 2 block (outside the picture:
  // black, which nothing reads back).
  QImage large(2 * w, 2 * h, QImage::Format_RGB32);
  for (int j = 0; j < 2 * h; ++j) {
    auto* line = reinterpret_cast<QRgb*>(large.scanLine(j));
    const int py = y + j / 2;
    const std::uint8_t* row = py >= 0 && py < ch ? canvas.ScanLine(py) : nullptr;
    for (int i = 0; i < 2 * w; ++i) {
      const int px = x + i / 2;
      if (!row || px < 0 || px >= cw) {
        line[i] = qRgb(0, 0, 0);
        continue;
      }
      const std::uint8_t* p = row + std::size_t(px) * 3;
      line[i] = qRgb(p[2], p[1], p[0]);
    }
  }
  {
    QPainter p(&large);
    const QFont doubled = PixelFont(font, 2 * font.Size);
    p.setFont(doubled);
    p.setPen(QColor(GetRValue(font.Color), GetGValue(font.Color), GetBValue(font.Color)));
    p.drawText(QPoint(-2, QFontMetrics(doubled).ascent()), text);
  }
  // Each 2 x 2 block averaged back: four equal sub-pixels give the pixel's own value.
  for (int j = 0; j < h; ++j) {
    const int py = y + j;
    if (py < 0 || py >= ch) continue;
    const auto* a = reinterpret_cast<const QRgb*>(large.constScanLine(2 * j));
    const auto* b = reinterpret_cast<const QRgb*>(large.constScanLine(2 * j + 1));
    std::uint8_t* row = canvas.ScanLine(py);
    for (int i = 0; i < w; ++i) {
      const int px = x + i;
      if (px < 0 || px >= cw) continue;
      const QRgb q[4] = {a[2 * i], a[2 * i + 1], b[2 * i], b[2 * i + 1]};
      std::uint8_t* d = row + std::size_t(px) * 3;
      d[0] = std::uint8_t((qBlue(q[0]) + qBlue(q[1]) + qBlue(q[2]) + qBlue(q[3])) >> 2);
      d[1] = std::uint8_t((qGreen(q[0]) + qGreen(q[1]) + qGreen(q[2]) + qGreen(q[3])) >> 2);
      d[2] = std::uint8_t((qRed(q[0]) + qRed(q[1]) + qRed(q[2]) + qRed(q[3])) >> 2);
    }
  }
}
