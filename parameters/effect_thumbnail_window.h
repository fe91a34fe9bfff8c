#pragma once
// The effect thumbnail popup: beside the open effect list, a sample picture of the effect
// under the mouse, fading in after a short delay, above the windows that stay on top (the
// script window beside the list). It never takes the keyboard: Up and Down stay
// with the parameters window, which places the popup and chooses its picture. It is created
// once at start-up and lives until the program ends.
#include <QFrame>
#include <QWidget>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/qt/image_control.h"
#include "platform/qt/timer.h"

// TForm16: the effect thumbnail popup beside the effect list.
class TForm16 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm16(QWidget* parent = nullptr);
  static constexpr int kSide = 201;

  TImage* Image1 = nullptr;        // the thumbnail shown, 195 x 195 at (3, 3)
  QFrame* Shape1 = nullptr;        // the white frame, 3 pixels
  std::vector<TBitmap> ImageList1;  // one thumbnail per effect, in list order without headers
  TTimer Timer1{"thumbnail fade-in"};
  int Alpha = 0;  // 0..255

  // The popup is used at all (the settings file's "[Preview]" line).
  static bool ShowPreview();
  // Shows thumbnail `index` (-1 or out of range: none).
  void ShowThumbnail(int index);
  int ShownThumbnail() const { return shown_; }
  // Showing starts the fade-in: the first step after 750 ms, then every 30 ms.
  void FormShow();
  // One fade step: alpha up by 5 while it is at most 224; above, the timer stops.
  void Timer1Timer();
  // Every hide puts the popup back to transparent, the next showing fading in again.
  void FormHide();

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void SetAlpha(int alpha);
  int shown_ = -1;
};

extern TForm16* Form16;
