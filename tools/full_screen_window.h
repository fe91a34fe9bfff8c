#pragma once
// The full-screen window: a borderless, stay-on-top white window with two uses. A double-click
// on a pane shows that picture over the whole primary screen until a click or a key; the open
// command lays it over the main window as the loading overlay, a half-white veil with a moving
// strip in its middle. The callers size, fill and show it; the window itself only closes on a
// click or a key, arms the main window's after-close timer and starts its strip when it comes
// up as an overlay. It is created once at start-up and lives until the program ends.
#include <QPixmap>
#include <QWidget>

#include "platform/graphics/bitmap.h"
#include "platform/qt/animated_strip.h"
#include "platform/qt/image_control.h"

// TForm7: the full-screen view window.
class TForm7 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);

  TImage* Image1 = nullptr;          // the full-screen picture, hidden until a picture is shown
  TAnimatedStrip* Image2 = nullptr;  // the loading strip, 220 x 15, hidden until the overlay shows

  // Shows `picture` at `place` (window coordinates) on a window covering `screen`.
  void ShowPicture(TBitmap picture, const QRect& screen, const QRect& place);
  // The loading overlay over `window`: what the window shows now under a half-white veil. It
  // looks half transparent without a compositing window manager too, where window opacity
  // does nothing.
  void ShowOverlay(QWidget* window);
  void HideOverlay();
  bool OverlayShown() const { return !Backdrop.isNull(); }
  QPixmap Backdrop;  // the main window as the overlay covers it

  // A click beside the picture and a key close the window while the full-screen picture is up;
  // a click on the picture always does.
  void FormClick();
  void FormKeyDown();
  void Image1Click();
  // Closing: the main window forgets its drag and ignores the mouse for a moment, so that the
  // click or key that closed this window does not act there.
  void FormClose();
  // With the strip shown: the strip in the middle, moving.
  void FormActivate();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
};

extern TForm7* Form7;
