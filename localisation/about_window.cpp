#include "localisation/about_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/version.h"
#include "app/web_site.h"
#include "localisation/information_window.h"
#include "localisation/language_texts.h"
#include "localisation/notice_window.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/picture_view.h"

TForm3* Form3 = nullptr;

// Maps each of 361 steps to a signed column offset from the cylinder's axis. For example, c[0] =
// floor(112 × cos 0) = 112.
std::array<int, 361> CylinderTable() {
  std::array<int, 361> c{};
  for (int k = 0; k <= 360; ++k) c[std::size_t(k)] = int(std::floor(112 * std::cos(k * 0.008726646)));
  return c;
}

// For every row, reads 361 strip columns, starting at column s modulo the strip width and wrapping
// to 0, and puts each one at view column c[360 - j] + 117. Columns further from the axis are
// darkened by |v| / 2 in each of the first three bytes, never below 0. For j = 360, v = 112, so x
// = 229 and a byte of 200 becomes 144. Where two steps land on the same column, the later one
// wins, and a 32-bit pixel's fourth byte is left as it was.
void DrawCylinderFrame(const TBitmap& strip, int s, const std::array<int, 361>& c, TBitmap& view) {
  const int rows = std::min(strip.Height(), view.Height());
  // An empty strip would make the modulo below divide by zero.
  if (strip.Width() <= 0) return;
  const int vb = view.Format() == PixelFormat::pf32bit ? 4 : 3, sb = strip.Format() == PixelFormat::pf32bit ? 4 : 3;
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* from = strip.ScanLine(y);
    std::uint8_t* to = view.ScanLine(y);
    int p = s % strip.Width();
    for (int j = 0; j <= 360; ++j) {
      const int v = c[std::size_t(360 - j)];
      const int x = v + 117;
      if (x >= 0 && x < view.Width()) {
        const int dark = std::abs(v) / 2;
        for (int b = 0; b < 3; ++b) to[x * vb + b] = std::uint8_t(std::max(0, from[p * sb + b] - dark));
      }
      if (++p >= strip.Width()) p = 0;
    }
  }
}

namespace {
// Gives a label the look of a link: a pointing-hand cursor and no painted background.
void Link(QLabel* label) {
  label->setCursor(Qt::PointingHandCursor);
  label->setAttribute(Qt::WA_TranslucentBackground);
}

// Sizes are given in pixels, not points.
QFont Arial(int pixels, bool italic = false) {
  QFont f("Arial");
  f.setPixelSize(pixels);
  f.setItalic(italic);
  return f;
}

}  // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, kInformationWindow), Cylinder(CylinderTable()) {
  setObjectName("Form3");
  setWindowTitle(CurrentCaption(23));
  SetWindowLook(this, 233, 193, QColor(0xE0, 0xE0, 0xE0));

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  SetWindowLook(Panel1, 230, 110, Qt::white);
  Image2 = new TImage(Panel1);
  Image2->setObjectName("Image2");
  Image2->move(-5, 0);
  Image2->SetPicture(TBitmap(235, 110));

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(32, 124, 180, 18);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setFont(Arial(15, true));
  Label1->setStyleSheet("color: rgb(50, 50, 50)");
  Label1->setToolTip(CurrentCaption(41));
  Link(Label1);
  const QString host = QString::fromStdString(WebSiteHost());
  Label1->setText(host);
  // Without a web site there is nothing to link to.
  Label1->setVisible(!host.isEmpty());

  auto notice = [this](const char* name, const char* text, int x) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(name);
    l->setGeometry(x, 155, 233 - 2 * x, 16);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(Arial(11));
    l->setStyleSheet("color: rgb(128, 0, 0)");
    Link(l);
    l->installEventFilter(this);
    return l;
  };
  Label2 = notice("Label2", "COPYRIGHT NOTICE AND DISCLAIMER", 8);
  Label3 = notice("Label3", "NOTE LEGALE ET COPYRIGHT", 30);
  // As designed, before any language: the French link.
  Label2->hide();
  // Clicks on the web-site label arrive through eventFilter, as the notices' clicks do.
  Label1->installEventFilter(this);

  DrawBanner();
  AnimationTimer.SetOnTimer([this] { RotateCylinder(); });
  Timer1.SetOnTimer([this] { Timer1Timer(); });
}

// The logo is copied in from column 250 and clipped to the strip. The two texts are painted over
// it, and the result is copied back pixel by pixel.
void TForm3::DrawBanner() {
  BannerStrip = TBitmap(kStripWidth, kStripHeight);
  const TBitmap logo = SplashForm ? SplashForm->Image4->Picture() : AboutLogoPicture();
  for (int y = 0; y < logo.Height() && y < kStripHeight; ++y)
    for (int x = 0; x < logo.Width() && 250 + x < kStripWidth; ++x)
      BannerStrip.SetPixel(250 + x, y, logo.Pixel(x, y));
  // The texts go through a scratch picture, at pixel sizes (points x 96 / 72).
  QImage scratch = PictureImage(BannerStrip).convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(&scratch);
    // The opaque white background clears whatever lies under each text.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    auto text = [&p](int x, int y, int points, QColor colour, const QString& s) {
      // 11 points become lround(14.67) = 15 pixels, and 15 points become 20 pixels.
      p.setFont(Arial(int(std::lround(points * 96.0 / 72.0))));
      p.setPen(colour);
      p.drawText(QRect(x, y, kStripWidth - x, kStripHeight - y), Qt::AlignLeft | Qt::AlignTop, s);
    };
    text(535, 82, 11, QColor(255, 0, 0), QString::fromLatin1(kProductCaption));
    text(640, 40, 15, QColor(128, 128, 128), QString::fromLatin1("Made by the Atelvion team"));
  }
  for (int y = 0; y < kStripHeight; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < kStripWidth; ++x) BannerStrip.SetPixel(x, y, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
  }
}

void TForm3::showEvent(QShowEvent*) {
  CentreOnMainWindow(this);
  AnimationStopped = false;
  Timer1.SetInterval(0);
  // A fresh blank picture, so no frame from the last showing is left on screen.
  Image2->SetPicture(TBitmap(235, 110));
  Image2->show();
  Frame = 0;
  AnimationTimer.SetInterval(kFrameMs);
}

void TForm3::hideEvent(QHideEvent*) {
  // A hidden window never animates; nothing holds the program's exit up.
  AnimationStopped = true;
  AnimationTimer.SetInterval(0);
  Timer1.SetInterval(0);
}

void TForm3::RotateCylinder() {
  if (AnimationStopped) return;
  DrawCylinderFrame(BannerStrip, Frame, Cylinder, Image2->Picture());
  Image2->update();
  // Frame wraps at the strip's width, so the cylinder keeps turning through the whole strip.
  Frame = (Frame + 1) % kStripWidth;
}

void TForm3::EndAnimation() {
  AnimationTimer.SetInterval(0);
  // Timer1 fires once, 300 ms on, and Timer1Timer closes the window. By then AnimationStopped is
  // set, so the close is accepted.
  Timer1.SetInterval(300);
}

void TForm3::closeEvent(QCloseEvent* e) {
  // The first request ends the banner; the window goes 300 ms later, or at a second request.
  if (!AnimationStopped) {
    AnimationStopped = true;
    EndAnimation();
    e->ignore();
    return;
  }
  e->accept();
}

void TForm3::Timer1Timer() {
  Timer1.SetInterval(0);
  close();
}

void TForm3::Label1Click() {
  const std::string home = WebPage("/");
  // A page nobody could open leaves the window where the address can be read again.
  if (home.empty() || !OpenLink(home, home)) return;
  // The animation is marked stopped first, so closeEvent accepts this close at once.
  AnimationStopped = true;
  close();
}

void TForm3::Label3Click() {
  // Hidden rather than made transparent: transparency needs a compositor.
  AnimationStopped = true;
  hide();
  // The notice is shown in French only when the main window's language is French.
  TCopyright notice(Form1 && Form1->LanguageName == "French", Form1);
  EventLoop::Instance().RunModal(&notice);
  // AnimationStopped is already set, so this close is accepted at once.
  close();
}

// Only one of the two notice links is shown, chosen by the language.
void TForm3::ShowLinks(bool french) {
  Label3->setVisible(french);
  Label2->setVisible(!french);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label1) Label1Click();
    else if (watched == Label2 || watched == Label3) Label3Click();
  }
  // The event is passed on either way, so the labels still get their usual handling.
  return QWidget::eventFilter(watched, event);
}
