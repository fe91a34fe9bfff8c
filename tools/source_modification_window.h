#pragma once
// The modify source image window. It is created once at start-up and lives until the program ends.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <array>

#include "platform/graphics/bitmap.h"
#include "platform/qt/timer.h"
#include "tools/model/source_adjust.h"

class TImage;

// TForm11: the source modification window.
class TForm11 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm11(QWidget* parent = nullptr);

  QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr, *TrackBar3 = nullptr, *TrackBar4 = nullptr,
          *TrackBar5 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
  QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
  TImage* Image1 = nullptr;
  QLabel* Vibrance = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
  // Set only while "Apply changes" runs: the adjustment step then works on the whole photo.
  QCheckBox* CheckBox1 = nullptr;
  TTimer Timer1{"source modification"};

  int ChangedSlider = -1;
  int PreviewLeft = 110, PreviewTop = 0;
  int LastMouseX = 0, LastMouseY = 0;
  bool DragActive = false;

  void FormShow();
  void FormActivate();
  void TrackBarChange(int number);
  // The left button came up over slider `number` (1..5): the preview follows the last change.
  void TBMouseUp(int number);
  void Timer1Timer();
  void Proceed();
  void Image1MouseDown(int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp();
  void Button2Click();
  void Button3Click();
  void VibranceClick();

  SourceAdjustments Settings() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  // The previewed square of the source, without the settings, with its frame.
  TBitmap SourceSquare() const;
  static void DrawFrame(TBitmap& preview);
  std::array<QSlider*, 5> Sliders() const { return {TrackBar1, TrackBar2, TrackBar3, TrackBar4, TrackBar5}; }
  bool applying_ = false;
};

extern TForm11* Form11;
