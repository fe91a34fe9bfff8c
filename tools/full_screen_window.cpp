/*
 * Runs the full-screen window's two modes. ShowPicture clears Backdrop and shows Image1 over a
 * screen. ShowOverlay grabs the given window into Backdrop and shows the strip Image2 over that
 * window. Whether Backdrop is null decides both what paintEvent draws and what OverlayShown
 * returns. Clicks and keys close the window only while Form1 reports the full-screen picture is
 * shown, except a click on the picture itself. Closing clears Form1's drag state and arms its
 * Timer2.
 */
#include "tools/full_screen_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/main_window.h"
#include "app/styles.h"
#include "platform/qt/guard.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent)
    : QWidget(parent ? parent : Form1, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Form7");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // With AutoSize off, the geometry set in ShowPicture decides the picture's size.
  Image1 = new TImage(this);
  Image1->setObjectName("Image1");
  Image1->AutoSize = false;
  Image1->setCursor(Qt::ArrowCursor);
  Image1->hide();
  connect(Image1, &TImage::mousePressed, this, [this](QMouseEvent*) { Guarded("full screen", [this] { Image1Click(); }); });
  Image2 = new TAnimatedStrip(this);
  Image2->setObjectName("Image2");
  LoadWorkingStrip(*Image2);
  Image2->hide();
}

void TForm7::ShowPicture(TBitmap picture, const QRect& screen, const QRect& place) {
  // A null Backdrop makes paintEvent paint plain white behind the picture and makes OverlayShown
  // false.
  Backdrop = QPixmap();
  Image2->Stop();
  Image2->hide();
  Image1->SetPicture(std::move(picture));
  Image1->setGeometry(place);
  Image1->show();
  setWindowOpacity(1.0);
  // The window goes where the primary screen is: on X11 that need not be at (0, 0).
  setGeometry(screen);
  showFullScreen();
  raise();
  activateWindow();
}

void TForm7::ShowOverlay(QWidget* window) {
  // A snapshot taken at this moment; it does not follow later changes to the window under the
  // overlay.
  Backdrop = window->grab();
  Image1->hide();
  Image2->show();
  setGeometry(window->geometry());
  show();
  raise();
}

void TForm7::HideOverlay() {
  Image2->Stop();
  Image2->hide();
  hide();
  Backdrop = QPixmap();
}

void TForm7::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (Backdrop.isNull()) return;
  p.drawPixmap(0, 0, Backdrop);
  // White at alpha 128 moves each pixel of the snapshot halfway to white.
  p.fillRect(rect(), QColor(255, 255, 255, 128));
}

void TForm7::FormClick() {
  if (Form1 && Form1->FullScreenShown) close();
}

void TForm7::FormKeyDown() {
  if (Form1 && Form1->FullScreenShown) close();
}

void TForm7::Image1Click() { close(); }

void TForm7::FormClose() {
  // Does nothing when Form1 does not exist.
  if (!Form1) return;
  Form1->Panning = false;
  Form1->Timer2.SetInterval(300);
}

void TForm7::FormActivate() {
  if (Image2->isHidden()) return;
  // Centres the strip. For example, in an 800 px wide window a 220 px strip starts at 400 - 110 =
  // 290.
  Image2->move(width() / 2 - Image2->width() / 2, height() / 2 - Image2->height() / 2);
  Image2->Start();
  repaint();
}

void TForm7::mousePressEvent(QMouseEvent*) {
  Guarded("full screen", [this] { FormClick(); });
}

void TForm7::keyPressEvent(QKeyEvent*) {
  Guarded("full screen", [this] { FormKeyDown(); });
}

void TForm7::closeEvent(QCloseEvent* e) {
  Guarded("full screen", [this] { FormClose(); });
  e->accept();
}

void TForm7::showEvent(QShowEvent*) {
  // Showing a window activates it on the desktops this was designed for; window managers here
  // may keep the focus elsewhere, and the strip must move all the same.
  Guarded("full screen", [this] { FormActivate(); });
}

bool TForm7::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Guarded("full screen", [this] { FormActivate(); });
  return QWidget::event(e);
}
