/*
 * Shows the frameless, always-on-top splash screen centred on the primary screen, with a
 * background picture, a caption label and a percentage label. The logo picture stays hidden and
 * serves only as the source that BlendLogo paints onto the background, so repeated calls fade it
 * in. Both pictures fall back to a dark fill when their embedded file is missing or fails to
 * decode.
 */
#include "app/U_Splash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/version.h"
#include "platform/graphics/imageio.h"
#include "resources/embedded.h"

TSplashForm* SplashForm = nullptr;

namespace {
TBitmap Builtin(const char* name, int w, int h, PixelFormat format) {
  if (const EmbeddedFile* f = FindEmbedded(name)) {
    try {
      // The background is decoded as 24-bit and the logo as 32-bit, because BlendLogo reads alpha
      // from the logo's fourth byte.
      return format == PixelFormat::pf24bit ? DecodeImage({f->data, f->size}) : DecodeImage32({f->data, f->size});
    } catch (const std::exception&) {
    }
  }
  TBitmap b(w, h, format);
  // The fill matches the window colour, so a missing picture leaves a plain dark window.
  b.Fill(RGB(35, 35, 35));
  return b;
}
}  // namespace

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName("SplashForm");
  setFixedSize(328, 324);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(35, 35, 35));
  setPalette(pal);
  Image2 = new TImage(this);
  Image2->SetPicture(Builtin("pictures/TSplashForm/Image2.png", 327, 315, PixelFormat::pf24bit));
  Image2->move(3, 8);
  Image3 = new TImage(this);
  Image3->SetPicture(Builtin("pictures/TSplashForm/Image3.png", 124, 124, PixelFormat::pf32bit));
  Image3->hide();
  Label1 = new QLabel(QString::fromStdString(kProductCaption), this);
  QFont f1 = Label1->font();
  f1.setBold(true);
  f1.setPixelSize(13);
  Label1->setFont(f1);
  Label1->move(120, 236);
  Label1->hide();
  Label2 = new QLabel(this);
  QFont f2 = Label2->font();
  f2.setItalic(true);
  f2.setPixelSize(12);
  Label2->setFont(f2);
  Label2->setStyleSheet("color: rgb(150,150,150)");
  Label2->setGeometry(80, 236, 44, 18);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.center() - rect().center());
}

void TSplashForm::BlendLogo(int opacity) {
  TBitmap& bg = Image2->Picture();
  const TBitmap& logo = Image3->Picture();
  const int ox = 97, oy = 40;
  // The logo goes at offset 97,40 and is clipped to the background's size.
  for (int y = 0; y < logo.Height() && y + oy < bg.Height(); ++y) {
    const std::uint8_t* s = logo.ScanLine(y);
    std::uint8_t* d = bg.ScanLine(y + oy) + ox * 3;
    for (int x = 0; x < logo.Width() && x + ox < bg.Width(); ++x, s += 4, d += 3) {
      // The alpha is scaled by opacity and added on top of earlier calls. An opaque white channel
      // over 35 at opacity 5 gives (255*5 + 35*250 + 127)/255 = 39, so many calls converge on the
      // logo.
      int a = s[3] * opacity / 255;
      for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * a + d[c] * (255 - a) + 127) / 255);
    }
  }
  Image2->update();
}

void TSplashForm::SetPercent(int percent) { Label2->setText(QString::number(percent) + " %"); }
