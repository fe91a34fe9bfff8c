/*
 * Builds a fixed 328 x 324 frameless splash window on the same dark colour as its pictures, and
 * centres it on the primary screen. It holds a background picture, a hidden logo, a hidden banner
 * kept for the about window, an animated activity strip, a hidden version line and a percentage
 * label. BlendLogo mixes the hidden 32-bit logo into the 24-bit background in place, so each call
 * blends over the result of the one before. SetPercent writes start-up progress into the
 * percentage label.
 */
#include "app/splash_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <cmath>

#include "app/version.h"
#include "engine/store/builtin_picture.h"

TSplashForm* SplashForm = nullptr;

namespace {
// Fills a bitmap of the requested size and format with the splash's window colour, then hands it
// to BuiltinPicture with the picture's name and format.
TBitmap Builtin(const char* name, int w, int h, PixelFormat format) {
  TBitmap plain(w, h, format);
  plain.Fill(RGB(35, 35, 35));
  return BuiltinPicture(name, format, plain);
}

// The activity strip: a slim track with a soft glow gliding along it and back.
class ActivityStrip : public QWidget {
 public:
  // The timer only asks for a repaint every 30 ms; the glow's position comes from clock_, so the
  // motion keeps its speed even if repaints arrive late.
  explicit ActivityStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    clock_.start();
    timer_.setInterval(30);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
    timer_.start();
  }

 protected:
  // Hiding the strip stops the 30 ms repaints.
  void hideEvent(QHideEvent*) override { timer_.stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the 4-pixel bar vertically; in the 22-pixel-high strip, y = 11 - 2 = 9.
    const double h = 4, y = height() / 2.0 - h / 2;
    QRectF track(2, y, width() - 4, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRoundedRect(track, h / 2, h / 2);
    // Position 0..1 eased back and forth once every 1.6 s.
    double t = std::fmod(clock_.elapsed() / 1600.0, 1.0);
    // A cosine ease: s is 0 at t = 0, 0.5 at t = 0.25, 1 at t = 0.5 and 0 again at t = 1, so the
    // glow slows at both ends.
    double s = 0.5 - 0.5 * std::cos(t * 2 * 3.141592653589793);
    // Keeps the 46-pixel glow inside the track; with the strip's width of 176, cx runs from 25 (s
    // = 0) to 151 (s = 1).
    double glow = 46, cx = track.left() + glow / 2 + s * (track.width() - glow);
    QLinearGradient g(cx - glow / 2, 0, cx + glow / 2, 0);
    g.setColorAt(0, QColor(86, 196, 150, 0));
    g.setColorAt(0.5, QColor(150, 228, 196, 230));
    g.setColorAt(1, QColor(86, 196, 150, 0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(cx - glow / 2, y, glow, h), h / 2, h / 2);
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
};
}  // namespace

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName("SplashForm");
  // The splash keeps the plain look whatever style the program applies.
  if (QStyle* plain = QStyleFactory::create("Fusion")) {
    // Parenting the style to the splash deletes it together with the window.
    plain->setParent(this);
    setStyle(plain);
  }
  setFixedSize(328, 324);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(35, 35, 35));
  setPalette(pal);
  Image2 = new TImage(this);
  Image2->SetPicture(Builtin("TSplashForm/Image2.png", 327, 315, PixelFormat::pf24bit));
  Image2->move(3, 8);
  Image3 = new TImage(this);
  Image3->SetPicture(Builtin("TSplashForm/Image3.png", 124, 124, PixelFormat::pf32bit));
  Image3->hide();
  Image4 = new TImage(this);
  Image4->SetPicture(AboutLogoPicture());
  Image4->hide();
  Image1 = new ActivityStrip(this);
  Image1->setGeometry(80, 290, 176, 22);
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
  // Offsets the top-left corner by half the window's size from the screen's centre.
  move(screen.center() - rect().center());
}

void TSplashForm::BlendLogo(int opacity) {
  TBitmap& bg = Image2->Picture();
  const TBitmap& logo = Image3->Picture();
  const int ox = 97, oy = 40;
  // The bounds checks clip the logo at the background's edges; the 124-pixel logo placed at (97,
  // 40) fits inside the 327 x 315 background.
  for (int y = 0; y < logo.Height() && y + oy < bg.Height(); ++y) {
    const std::uint8_t* s = logo.ScanLine(y);
    std::uint8_t* d = bg.ScanLine(y + oy) + ox * 3;
    for (int x = 0; x < logo.Width() && x + ox < bg.Width(); ++x, s += 4, d += 3) {
      // Scales the logo's alpha by opacity; for example, alpha 255 at opacity 128 gives a = 128,
      // and channel values 200 over 35 blend to (25600 + 4445 + 127) / 255 = 118.
      int a = s[3] * opacity / 255;
      for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * a + d[c] * (255 - a) + 127) / 255);
    }
  }
  // The pixels change inside the background control's own bitmap, so that control must repaint to
  // show them.
  Image2->update();
}

TBitmap AboutLogoPicture() {
  TBitmap white(380, 105);
  return BuiltinPicture("TSplashForm/Image4.png", PixelFormat::pf24bit, white);
}

// For example, 42 shows as "42 %".
void TSplashForm::SetPercent(int percent) { Label2->setText(QString::number(percent) + " %"); }
