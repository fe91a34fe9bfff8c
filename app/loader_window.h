#pragma once
// The small busy spinner shown over the parameters window while its live preview renders.
#include <QWidget>

#include "platform/graphics/bitmap.h"
#include "platform/qt/image_control.h"
#include "platform/qt/timer.h"

// TLoaderForm: the busy spinner over the parameters window's preview.
class TLoaderForm : public QWidget {
  Q_OBJECT
 public:
  TLoaderForm();
  TImage* Image13 = nullptr;  // the current frame, 111 x 111
  TBitmap Image1;             // eight frames side by side, 888 x 111
  TTimer Timer1{"loader"};
  int Frame = 0;
  void Timer1Timer();
  // The spinner belongs over the parameters window's preview: painted anywhere else (that
  // window hidden or nearly transparent, or a window shown over it that has no preview) it
  // closes itself; otherwise it follows the parameters window.
  void FormPaint();

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void paintEvent(QPaintEvent*) override;
};

extern TLoaderForm* LoaderForm;
