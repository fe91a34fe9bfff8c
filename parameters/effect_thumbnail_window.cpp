/*
 * Builds the thumbnail popup. The built-in strip is cut into tiles until an empty one comes, and
 * the chosen tile is shown inside a 3-pixel white frame. Showing starts a Timer1 fade-in from
 * alpha 0, and every hide resets it. Up and Down are passed on to the parameters window.
 */
#include "parameters/effect_thumbnail_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/main_window.h"
#include "app/render/thumbnails.h"
#include "engine/store/builtin_picture.h"
#include "parameters/parameters_window.h"
#include "platform/qt/guard.h"

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint) {
  setObjectName("Form16");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // 201 is the 195-pixel thumbnail plus the 3-pixel frame on each side.
  setFixedSize(kSide, kSide);

  const TBitmap strip = BuiltinPicture(kThumbnailStripFile, PixelFormat::pf24bit);
  // Tiles are taken until ThumbnailTile returns an empty one, so the strip alone sets how many
  // effects have a thumbnail.
  for (int i = 0;; ++i) {
    TBitmap tile = ThumbnailTile(strip, i);
    if (tile.Empty()) break;
    ImageList1.push_back(std::move(tile));
  }

  Image1 = new TImage(this);
  Image1->setObjectName("Image1");
  Image1->AutoSize = false;
  Image1->setGeometry(3, 3, kThumbnailSide, kThumbnailSide);
  Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  Shape1->setGeometry(0, 0, kSide, kSide);
  Shape1->setStyleSheet("#Shape1 { border: 3px solid white; background: transparent; }");
  Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

  Timer1.SetEnabled(false);
  Timer1.SetInterval(750);
  Timer1.SetOnTimer([this] { Timer1Timer(); });
  SetAlpha(0);
}

bool TForm16::ShowPreview() { return !Form1 || Form1->Settings.ShowPreview; }

void TForm16::ShowThumbnail(int index) {
  // Asking for the shown index again changes nothing; an out-of-range index is stored as -1 and
  // shows an empty picture.
  if (index == shown_) return;
  shown_ = index >= 0 && index < int(ImageList1.size()) ? index : -1;
  Image1->SetPicture(shown_ >= 0 ? ImageList1[std::size_t(shown_)] : TBitmap());
  Image1->update();
}

void TForm16::FormShow() {
  Timer1.SetInterval(750);
  Timer1.SetEnabled(true);
}

void TForm16::Timer1Timer() {
  // From 0, steps of 5 reach 225 after 45 ticks (220 is still at most 224); at 225 the timer
  // stops, so the popup never rises above 225/255.
  if (Alpha <= 224) {
    Timer1.SetInterval(30);
    SetAlpha(Alpha + 5);
  } else {
    Timer1.SetInterval(750);
    Timer1.SetEnabled(false);
  }
}

void TForm16::FormHide() {
  Timer1.SetEnabled(false);
  Timer1.SetInterval(750);
  SetAlpha(0);
}

void TForm16::SetAlpha(int alpha) {
  Alpha = alpha;
  setWindowOpacity(alpha / 255.0);
}

void TForm16::showEvent(QShowEvent*) { Guarded("thumbnail popup", [this] { FormShow(); }); }

void TForm16::hideEvent(QHideEvent*) { Guarded("thumbnail popup", [this] { FormHide(); }); }

void TForm16::keyPressEvent(QKeyEvent* e) {
  // The list moves as if it had the keyboard.
  if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && Form4) {
    Form4->FormKeyDown(e->key());
    return;
  }
  QWidget::keyPressEvent(e);
}

void TForm16::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Qt::black);
}
