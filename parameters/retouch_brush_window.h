#pragma once
// The retouch brush window: the brush's size and strength, "X 2", and a preview of the tip as the
// strokes lay it. It is created once at start-up and lives until the program ends; its texts are
// fixed English, whatever the language.
#include <QCheckBox>
#include <QFrame>
#include <QSlider>
#include <QWidget>

#include "platform/qt/image_control.h"

// TForm13: the retouch brush window.
class TForm13 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm13(QWidget* parent = nullptr);

  QSlider* TrackBar1 = nullptr;    // brush size in pixels, 5..199
  QSlider* TrackBar2 = nullptr;    // strength in percent, 5..100
  QCheckBox* CheckBox1 = nullptr;  // "X 2": doubles the brush
  TImage* Image4 = nullptr;        // the tip's shape, 200 x 200, never shown
  QFrame* Shape1 = nullptr;        // the frame around the tip preview
  TImage* Image1 = nullptr;        // the tip at its size and strength, 200 x 200
  TImage* Image2 = nullptr;        // size icon
  TImage* Image3 = nullptr;        // strength icon
  bool FirstRun = false;           // the window has been shown once

  // The first showing places the window by the main window and draws the tip preview.
  void FormShow();
  // Closing ends retouch mode, whoever closes the window, and shows the parameters window.
  void FormClose();
  // A render is about to draw the whole drawing anew ("Draw !", a batch): the window closes,
  // when shown, and retouch mode ends with it, so that the render draws as outside retouch
  // mode. The parameters window stays as it is; the render hides it.
  void CloseForRender();
  // Size or strength changed: the tip preview and the cursor follow.
  void TrackBar1Change();
  void CheckBox1Click();
  // One wheel step over this window (or over the main window in retouch mode).
  void FormMouseWheel(int delta);
  // The brush size after one wheel step: turned away from the user 5 smaller, toward the user
  // 5 larger, within 5..199.
  static int WheelSize(int size, int delta);

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool closingForRender_ = false;
};

extern TForm13* Form13;
