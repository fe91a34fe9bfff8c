#pragma once
// The custom brushes window of painting 4: loads the user's brushes (transparent PNG files),
// shows each as it is read with a counter, and optionally turns every brush to the angle at
// which it covers most of its frame. It is created once at start-up and lives until the
// program ends; it holds the brushes painting 4 stamps with while the parameters window's
// CustomBrushesLoaded is set.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/qt/timer.h"

// The picture of the brush being read or optimised, on white.
class TBrushPreview : public QWidget {
  Q_OBJECT
 public:
  explicit TBrushPreview(QWidget* parent);
  TBitmap Picture;  // 32-bit, 512 x 256

 protected:
  void paintEvent(QPaintEvent*) override;
};

// TCustBrushForm: the custom brushes window.
class TCustBrushForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCustBrushForm(QWidget* parent = nullptr);

  std::vector<TBitmap> CustomBrushes;  // 32-bit, 512 x 256
  std::vector<std::string> Memo1;      // the brushes' file names, in loading order
  TBrushPreview* CustBrushPreview = nullptr;
  QLabel* Label1 = nullptr;           // the counter "i/n"
  QPushButton* Button1 = nullptr;     // "Load brushes", pressed by code only
  QPushButton* Button2 = nullptr;     // "Optimize brushes", pressed by code only
  TTimer Timer1{"custom brushes close"};
  std::string BrushDir;  // where the brush dialog starts
  bool Cancel = false;   // Esc: the optimiser stops after the brush it works on

  // "Load brushes": asks for the brush files; once chosen, shows the window (modal) while it
  // reads them all, replaces the brushes only when every file could be read, and offers to
  // optimise them. Cancelling changes nothing.
  void Button1Click();
  // "Optimize brushes": every brush in turn, then the window closes itself.
  void Button2Click();
  // A parameter file's brushes, already read: the last one in the preview with the counter.
  void ShowBrushes();
  // Then shown modeless and optimised without a dialog.
  void OptimizeLoaded();
  void Timer1Timer();
  void FormClose();
  void FormActivate();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void ShowCounter(int i, int n);
  void ShowBrush(const TBitmap& brush);
  bool modal_ = false;
};

extern TCustBrushForm* CustBrushForm;

// A brush file of painting 4, read and made 512 x 256; throws with a message naming the file.
TBitmap ReadCustomBrushFile(const std::string& path);
