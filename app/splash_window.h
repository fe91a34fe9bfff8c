#pragma once
// The splash window shown while the program builds its windows.
#include <QLabel>
#include <QWidget>

#include "platform/qt/image_control.h"

// TSplashForm: the splash window shown while start-up builds the windows.
class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  TSplashForm();
  TImage* Image2 = nullptr;  // background, with the logo blended in
  TImage* Image3 = nullptr;  // the logo (hidden)
  TImage* Image4 = nullptr;  // the about window's banner logo, 380 x 105 (hidden)
  QWidget* Image1 = nullptr;  // activity strip, animated while the splash is up
  QLabel* Label1 = nullptr;  // version line, faded in
  QLabel* Label2 = nullptr;  // start-up percentage

  // Blends the logo into the background with the given opacity (0..255).
  void BlendLogo(int opacity);
  void SetPercent(int percent);
};

extern TSplashForm* SplashForm;

// The banner logo the splash holds for the about window (built in; white when the program has
// none).
TBitmap AboutLogoPicture();
