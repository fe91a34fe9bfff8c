#pragma once
// The main window: the source pane on the left, the result pane on the right, toolbar above,
// status bar below. It owns the two pictures and the undo history; the program's flags live in
// the engine host, which this window and the others forward to.
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/settings.h"
#include "platform/qt/image_control.h"
#include "platform/qt/timer.h"

class AppHost;

// A pane's background: the patterned fill with the picture's drop shadow.
class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent, std::function<void(QPainter&)> paint)
      : QWidget(parent), paint_(std::move(paint)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<void(QPainter&)> paint_;
};

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Start-up and shut-down ---
  bool FirstIdle = true;
  std::string LanguageName = "void";
  bool NewImage = true;
  bool HasTaskbarProgress = false;
  bool ShowParamsOnIdle = false;
  bool FullScreenShown = false;
  bool LongFileNames = false;
  std::string OpenFolder, SaveFolder, ParamsFolder, SourcePath, LastSavedFile, ResultCaption;
  std::string SourceFileName = "Atelvion image";
  int SourceWidth = 0, SourceHeight = 0;
  int SkinNumber = 3;  // window style: 1 Charcoal, 2 Slate, 3 Obsidian
  TSettings Settings;  // every stored value, also of windows not built yet
  std::filesystem::path SettingsFile;
  static std::filesystem::path ProgramFolder();
  void AppIdle();
  void FormClose();
  void Quit1Click();

  // --- Panes and layout ---
  QMenuBar* ActionMainMenuBar1 = nullptr;  // full menu bar
  QMenuBar* ActionMainMenuBar2 = nullptr;  // render-time bar: cancel, save the current image
  QWidget* Panel1 = nullptr;               // toolbar
  QWidget* ScrollBox1 = nullptr;           // source pane
  QWidget* ScrollBox2 = nullptr;           // result pane
  TPaintBox* PaintBox1 = nullptr;
  TPaintBox* PaintBox2 = nullptr;
  TImage* Image1 = nullptr;  // source picture
  TImage* Image2 = nullptr;  // result picture
  QWidget* ResizeImage = nullptr;  // splitter
  QWidget* Panel2 = nullptr;       // status bar
  QLabel* Label1 = nullptr;        // status line
  QLabel* Label3 = nullptr;        // percentage during a render
  QLabel* Label4 = nullptr;        // name of the effect that made the result
  QProgressBar* ProgressBar1 = nullptr;
  QWidget* StopCursor = nullptr;        // stop-at-percentage marker
  QLineEdit* StopPercentEdit = nullptr;  // its percentage
  int SplitOffset = 0;
  void FormResize();
  void CenterImages();
  void BoundImages();
  // Writes "name - WxH - dpi dpi" into the status line.
  void ShowSourceStatus();

  // --- Zoom and pan ---
  QLabel* Label2 = nullptr;       // zoom shown on the toolbar
  QLineEdit* SkinEdit1 = nullptr;  // typed zoom
  QSlider* TrackBar3 = nullptr;    // the zoom factor, 5..1000 (hidden)
  int ZoomBeforeEffect = 100;
  int ZoomDirection = -1, ZoomStep = 1;
  bool KeyZoomActive = false;
  void TrackBar3Change();
  void writezoomvalue();

  // --- Render timers ---
  TTimer Timer1{"render"};       // render trigger (interval 0 = idle)
  TTimer PercentTimer{"stop at percentage"};
  TTimer MaxForm1Timer{"maximise"};

 protected:
  void resizeEvent(QResizeEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  void BuildControls();
  void AnimateSplash();
  void PaintPane(QPainter& p, bool source);
  void FirstIdleStartUp();
};

extern TForm1* Form1;
