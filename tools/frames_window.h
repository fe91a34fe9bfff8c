#pragma once
// The frames window: the frame style, its colours, the margin, the frame picture number, the
// coloured frame's tint, the triptych's panel distance and the user's own transparent frame,
// with a live 200 x 200 preview of the frame on the source picture. It only holds the settings;
// the finishing step applies the frame to every drawing while "Add a frame" is ticked. It is
// created once at start-up and lives until the program ends.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>
#include <array>
#include <string>

#include "engine/host.h"
#include "platform/graphics/bitmap.h"
#include "platform/qt/image_control.h"
#include "platform/qt/timer.h"

struct TSettings;

// A colour swatch (the fill and line colours and the tint sliders' patches).
class TShape : public QWidget {
  Q_OBJECT
 public:
  explicit TShape(QWidget* parent, TColor colour = clBlack);
  TColor Colour() const { return colour_; }
  void SetColour(TColor colour);

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  TColor colour_;
};

// TForm5: the frames window.
class TForm5 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);
  // The left column is wide enough for its captions in every language.
  static constexpr int kClientWidth = 377, kClientHeight = 320;

  // --- Controls ---
  QLabel* Label1 = nullptr;           // "Frame style"
  QComboBox* ListOfFrames = nullptr;  // the style (item index 0..6), drawn in the style's colours
  QLabel* Label3 = nullptr;           // "Fill color"
  TShape* Shape1 = nullptr;           // fill colour swatch
  QLabel* Label4 = nullptr;           // "Line color"
  TShape* Shape2 = nullptr;           // line colour swatch
  TImage* Image2 = nullptr;           // swaps fill and line colour (lined frame only)
  QLabel* Label2 = nullptr;           // "Margin size"
  QSpinBox* UpDown1 = nullptr;        // margin 0..5000
  QSpinBox* UpDown2 = nullptr;        // realistic frame number 1..12
  QSpinBox* UpDown3 = nullptr;        // coloured frame number 1..5
  QSpinBox* UpDown4 = nullptr;        // a number kept only for the settings file, never shown
  std::array<QSlider*, 3> TrackBars{};  // TrackBar1..3: tint of red, green, blue, -255..255
  std::array<TShape*, 3> TintShapes{};  // Shape3..5
  QLabel* Label5 = nullptr;           // "Panel spacing"
  QSpinBox* UpDown5 = nullptr;        // triptych panel distance 0..500
  QCheckBox* AutoFitCheckBox = nullptr;
  TImage* CustomFramePicto = nullptr;  // chooses the custom frame picture
  TImage* Image1 = nullptr;            // the 200 x 200 preview
  TBitmap Image3;                      // the custom frame preview's backdrop
  QPushButton* Button1 = nullptr;      // "OK"
  TTimer Timer1{"frame preview"};

  // The window has been closed since it was last shown: the brush-stroke preview stops.
  bool Closing = false;

  // The style as the list holds it (0 when nothing is chosen).
  int Style() const;
  // Everything the frame step reads of this window.
  TFrameSettings Settings() const;

  void FormActivate();
  void FrameTypeEditChange();
  void Shape1MouseDown();
  void Shape2MouseDown();
  void Image2Click();
  void Timer1Timer();
  void CustomFramePictoClick();
  // A chosen frame number: the list's item shows the style's name with the number.
  void ShowFrameNumber(int style);

  // Restores the [Frames] values of the settings file into the controls, and writes them back.
  void LoadSettings(const TSettings& s);
  void StoreSettings(TSettings& s);

  // Reads `path` as the custom frame: a regular PNG file of a size the program decodes, its
  // alpha kept. False (after a message) when it cannot.
  bool LoadCustomFrame(const std::string& path);

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void closeEvent(QCloseEvent*) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void BuildControls();
  void TintChange(int k);
};

extern TForm5* Form5;
