#pragma once
// The about window: a banner that turns like a cylinder, a link to the product's web site and a
// link to the licence notice. It is created once at start-up and lives until the program ends.
#include <QLabel>
#include <QWidget>
#include <array>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/qt/image_control.h"
#include "platform/qt/timer.h"

// The banner's cylinder: c[k] = Floor(112 x cos(k x 0.008726646)) for k = 0..360, half a turn
// from 112 down to -112.
std::array<int, 361> CylinderTable();
// Frame `s` of the turning banner: 361 strip columns from column s (wrapping at the strip's
// end) wrapped around the front of the cylinder, strip column s + j landing on view column
// c[360 - j] + 117, darkened by |c[360 - j]| div 2. Near both edges several columns land on
// one view column; the later one wins. Rows past the strip's or the view's height stay.
void DrawCylinderFrame(const TBitmap& strip, int s, const std::array<int, 361>& c, TBitmap& view);

// TForm3: the about window.
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  // 1225 x 110, drawn once: the banner logo, the product and version in red, our attribution.
  TBitmap BannerStrip;
  static constexpr int kStripWidth = 1225, kStripHeight = 110;
  std::array<int, 361> Cylinder;
  QWidget* Panel1 = nullptr;  // white, 230 x 110: the banner's view
  TImage* Image2 = nullptr;   // 235 x 110 at (-5, 0) in Panel1
  QLabel* Label1 = nullptr;   // the web site, a link
  QLabel* Label2 = nullptr;   // "COPYRIGHT NOTICE AND DISCLAIMER", a link
  QLabel* Label3 = nullptr;   // "NOTE LEGALE ET COPYRIGHT", a link
  // The banner turns one column per tick while the window is shown; a close request stops it
  // and Timer1 closes the window 300 ms after the last frame.
  bool AnimationStopped = false;
  int Frame = 0;
  TTimer AnimationTimer{"about banner"};
  TTimer Timer1{"about close"};
  static constexpr int kFrameMs = 16;

  // The next frame of the banner.
  void RotateCylinder();
  void Timer1Timer();
  // The web-site link: opens the home page and closes the window.
  void Label1Click();
  // Either notice link: the notice window, modal, while this window is hidden; then this window
  // closes.
  void Label3Click();
  // Which notice link shows: the French one for French, the English one otherwise.
  void ShowLinks(bool french);

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EndAnimation();
  void DrawBanner();
};

extern TForm3* Form3;
