#pragma once
// The drawing parameters window: the effect list, the five parameter sliders of the current
// effect, the live preview of a crop of the source, the finishing options (soft edges, paper
// texture, frame, text) and the parameter files. It is created once at start-up and lives until
// the program ends. The engine reads its state through the host (app/app_host.h).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "parameters/table/effect_table.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"
#include "platform/qt/image_control.h"
#include "platform/qt/timer.h"

class QToolButton;

// The owner-drawn effect list: 36 items, at least 13 pixels high and as high as their font
// needs, with six bold headers. The chosen item
// (`ItemIndex`) changes only by a click, the Up and Down keys or code; hovering moves a
// highlight of its own (`HotItem`), so that the effect shown in the edit box and the effect
// the list holds as chosen never part company.
class TEffectList : public QWidget {
  Q_OBJECT
 public:
  explicit TEffectList(QWidget* parent);
  static constexpr int kItemHeight = 13;
  // The height of one row, enough for every item's text in the font it is drawn in, and where
  // in a row the text's baseline lies.
  int RowHeight() const { return rowHeight_; }
  int Baseline() const { return baseline_; }
  // Measures the rows again (after the texts change) and sizes the list to hold them.
  void FitRows();
  // What a row shows, and its font: headers bold with their plain text, effects regular after
  // their marker.
  QString ItemLine(int item) const;
  QFont ItemFont(bool header) const;
  // The width of the widest item's text: right of it the list shows only its rows' colour.
  int TextWidth() const { return std::min(textWidth_, width()); }
  int ItemIndex = -1;
  int HotItem = -1;
  std::array<QString, kEffectListItems> Items;
  // Item 33 (merge) is drawn grey and cannot be chosen.
  std::function<bool()> MergeUnavailable;
  std::function<bool()> DarkStyle;
  std::function<void(int item)> Clicked;
  std::function<void()> Left;
  // After every repaint: the thumbnail popup follows the list.
  std::function<void()> Painted;
  int ItemAt(int y) const { return y < 0 ? -1 : y / rowHeight_ < kEffectListItems ? y / rowHeight_ : -1; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  int rowHeight_ = kItemHeight, baseline_ = 10, textWidth_ = 0;
};

// The 220 x 220 preview: shows the host's preview picture without copying it; the mouse drags
// the crop.
class TPreviewImage : public QWidget {
  Q_OBJECT
 public:
  explicit TPreviewImage(QWidget* parent);
  std::function<void(QMouseEvent*)> Down, Move, Up;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override { if (Down) Down(e); }
  void mouseMoveEvent(QMouseEvent* e) override { if (Move) Move(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { if (Up) Up(e); }
};

// TForm4: the drawing parameters window.
class TForm4 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
  // Client width, and with the brush buttons of paintings 4, 7, 8 and 10 beside the sliders.
  static constexpr int kPlainWidth = 525, kBrushesWidth = 640;

  // --- Effect list and parameter table ---
  // The current effect, 0..29. Its storage is the host's, which other windows read.
  int& EffectIndex;
  // Row = effect, columns P0..P4: the values each effect's sliders had when it was last shown.
  std::array<std::array<int, 5>, kEffectCount> Params{};
  std::array<std::array<QString, 5>, kEffectCount> ParamCaptions;
  QLineEdit* Edit1 = nullptr;  // name of the chosen effect; a click opens the list
  TEffectList* ListBox1 = nullptr;
  // P0..P4 in engine order: TrackBar1, TrackBar2, TrackBar5, TrackBar3, TrackBar4.
  std::array<QSlider*, 5> Sliders{};
  std::array<QLabel*, 5> CaptionLabels{};  // Label1, Label2, Label4, Label8, Label16
  std::array<QLabel*, 5> ValueLabels{};    // Label5, Label6, Label7, Label9, Label15
  QSlider* ArrowKeyTarget = nullptr;
  QLabel* Image4 = nullptr;  // the "MAX" icon beside the P1 or P2 value
  QCheckBox* CheckBox6 = nullptr;  // "X 2" of painting 7
  QCheckBox* CheckBox8 = nullptr;  // "X 2" of painting 10
  QPushButton* Button6 = nullptr;  // "Load custom brush" (painting 4 and 10)
  QPushButton* Button7 = nullptr;  // "Reset brush"
  QPushButton* spSkinButton1 = nullptr;  // "Load custom brush" (painting 7 and 8)
  QPushButton* spSkinButton2 = nullptr;  // "Reset brush"
  QPushButton* Go_Button = nullptr;      // never seen; keeps the keyboard focus for the window
  QPushButton* SpeedButton1 = nullptr;   // "Draw!"
  QLabel* Label3 = nullptr;              // the web link
  // The arrows beside the effect box, one per window style (Image5 Charcoal, Image3 Slate,
  // Image9 Obsidian); the style's own is shown and a click on it opens the effect list.
  std::array<TImage*, 3> StyleArrows{};
  // The inner shadows over the preview (InnerShadowdark, InnerShadowLightest,
  // InnerShadowLighter), one per window style; the mouse passes through to the preview.
  std::array<TImage*, 3> InnerShadows{};
  // Shows the pictures of window style 1..3 and hides the others'.
  void ShowStylePictures(int style);
  QLabel* Label10 = nullptr;  // "Drawing style", before the effect box
  // The slider captions of every effect and the effect list's items, from the current language
  // (slider captions no language writes keep their text).
  void SetEffectTexts();
  // A language was applied: captions, list, the chosen effect's name and sliders follow; a
  // shown window is shown again.
  void ApplyLanguage();

  // The effect change: stores nothing of the old effect (the sliders never overwrite it),
  // maps the chosen item to the new effect, sets captions, ranges and values, arms the preview.
  void Edit1Change();
  // Sets Edit1's text; a changed text runs the effect change.
  void SetEditText(const QString& text);
  void ListBox1Click();
  // Opens the list (with the thumbnail popup when the settings ask for it) or closes it.
  void OpenList();
  // Hides the list and the thumbnail popup.
  void CloseList();
  // The list was drawn: the popup moves beside it at the pointer's height and shows the
  // highlighted item's sample (none for a header).
  void ListBox1DrawItem();
  // P0..P4 as the engines read them.
  int Param(int k) const;
  // A slider set by code: `correction` stores the value without a stop request or preview.
  void SetParam(int k, int value, bool correction);
  bool ParamIsMax(int k) const;
  void SliderChange(int k);
  void CaptionDblClick(int k);
  // "MAX" on P1 (k = 1, emergence) or P2 (k = 2, painting 7).
  void MaxClick(int k);
  // Keys as the window previews them; true when consumed.
  bool FormKeyDown(int key);
  bool MergeUnavailable() const;

  // --- Live preview ---
  TTimer Timer1{"preview"};
  TPreviewImage* Image2 = nullptr;
  QSlider* TrackBar6 = nullptr;  // zoom, 25 (100 %) at the top to 100 (25 %) at the bottom
  int PreviewZoom = 100;
  bool PreviewPanning = false;
  TPoint PanStart;
  TColor ColorDialog1 = clWhite;
  TColor FrameFillColor = clBlack;   // fill of margins and stroke bands
  TColor FrameLineColor = clWhite;   // the lined frame's line
  // Raises the preview timer's interval by `step`, at most `limit` (restarts the delay).
  void ArmPreview(int step, int limit);
  void Timer1Timer();
  // A tick that came while a render was still running or stopping (the window is shown as soon
  // as a render is stopped, and some renders take a while to end): the preview is armed again
  // once the render has ended (`ArmMissedPreview`, from the main window's idle), instead of
  // leaving the plain crop until the next change.
  bool PreviewMissed = false;
  void ArmMissedPreview();
  // A new or changed source: the crop starts again at 100 % near the picture's centre
  // (at the left or top edge when that side is at most `threshold` pixels).
  void ResetPreviewCrop(const TBitmap& source, int threshold);
  // The crop's origin near the middle of a width x height source: each coordinate at the edge
  // when that side is at most `threshold` pixels, else 100 pixels before the middle.
  static TPoint OriginNearCentre(int width, int height, int threshold = 200);
  void Image2MouseDown(int x, int y, Qt::MouseButton button);
  void Image2MouseMove(int x, int y);
  void Image2MouseUp(Qt::MouseButton button);
  void TrackBar6Change();
  // The crop after a drag to mouse (x, y): origin moved at the zoomed scale and clamped.
  static TPoint DraggedOrigin(TPoint origin, TPoint panStart, int x, int y, int zoom, int sourceWidth,
                              int sourceHeight);
  // The crop kept centred when the zoom changes from `oldZoom` to `newZoom`.
  static TPoint ZoomedOrigin(TPoint origin, int oldZoom, int newZoom);
  static int CropSizeFor(int zoom) { return 22000 / zoom; }
  // Shows the unprocessed crop of the source at the current origin.
  void DrawUnprocessedCrop();
  // Which sliders and extra controls the effect shows.
  void ApplySliderVisibility(int effect);
  // The window's width (wider with the brush buttons) and the controls of the current effect;
  // the script window beside it is placed again where either changed what it may cover.
  void FitToEffect();
  // Whether the effect shows the slider of P`k`.
  static bool SliderShown(int effect, int k);

  // --- Custom brushes ---
  // "Load custom brush" of paintings 4 and 10: the custom brushes window for painting 4, a
  // transparent PNG file for painting 10's brush otherwise (also by Enter and Go_Button).
  void Button6Click();
  // "Reset brush" of paintings 4 and 10: painting 4 back to its standard brushes (the list is
  // kept for the parameter files), painting 10 back to its built-in brush.
  void Button7Click();
  // "Load custom brush" and "Reset brush" of paintings 7 and 8.
  void spSkinButton1Click();
  void spSkinButton2Click();
  void Go_ButtonClick() { Button6Click(); }

  // --- Window behaviour ---
  TTimer Timer2{"delayed close"};
  bool ClosePending = false;
  bool FirstActivation = true;
  // "Draw!": requests the render of the current effect and hides the window (in batch mode it
  // only closes the window). It leaves NewPainting as the caller set it (the button's mouse
  // handlers, a script row after a "don't erase background" row); `focusMain` gives the
  // keyboard to the main window.
  void SpeedButton1Click(bool focusMain = true);
  // Shrinking to an 80 x 80 translucent thumbnail near the main window's top-left corner, and
  // back when the pointer enters the thumbnail. Shrunk stays set after a restore (the main
  // window's "Drawing parameters..." clears it).
  bool Shrunk = false;
  QRect SavedBounds;
  QPixmap FormSnapshot;
  QLabel* Image7 = nullptr;  // the shrink icon in the bottom-right corner
  QLabel* Panel1 = nullptr;  // the picture of the window shown while it is shrunk
  void Image7Click();
  // The window changes its frame or runs the shrink's or the restore's frames.
  bool Morphing() const { return Morphing_; }
  void Image8MouseEnter();
  // The script icon in the bottom-left corner: Image11 normally, Image10 under the mouse. It
  // opens the script window beside this one.
  TImage* Image10 = nullptr;
  TImage* Image11 = nullptr;
  void Image10Click();
  // How far the script window may reach over this window's right edge.
  int ScriptOverlap() const;

  // --- Finishing options and paper textures ---
  QCheckBox* CheckBox1 = nullptr;  // add a frame
  QCheckBox* CheckBox2 = nullptr;  // soften edges
  QCheckBox* CheckBox3 = nullptr;  // paper texture
  QCheckBox* CheckBox4 = nullptr;  // add text
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label14 = nullptr;
  QPushButton* Button2 = nullptr;  // frames window
  QPushButton* Button3 = nullptr;  // text window
  QToolButton* UpDownLeft = nullptr;   // the texture picture arrows
  QToolButton* UpDownRight = nullptr;
  QComboBox* TextureList = nullptr;  // light, normal, strong
  int UpDownPosition = 0;
  int TextureNumber = -1;
  int TextureStrength = -1;
  void FormActivate();
  void Button2Click();  // the frames window, modally
  void Button3Click();  // the text window
  void UpDown1Click(int position);
  void SetTextureCaption();

  // --- Retouch brush ---
  QPushButton* Button4 = nullptr;  // "Manual brush": retouch mode on and off
  void Button4Click();
  // Builds the retouch cursor for the brush window's size and "X 2" at the main window's zoom;
  // the main window shows it over the result pane in retouch mode.
  void CreateCursor();
  TBitmap RetouchCursor;  // 32-bit, transparent around the rings

  // --- High resolution and SVG ---
  // The buttons a main-window run of painting 4 shows: its strokes replayed at a larger size
  // (the high-resolution window) and saved as an SVG drawing. They are offered only while the
  // drawing shown is the one those strokes made: a slider other than the opacity, a new or
  // swapped source, another drawing, a crop, turn or resize, undo and redo hide them.
  TImage* Image12 = nullptr;  // HD
  TImage* Image13 = nullptr;  // SVG
  void ShowStrokeButtons(bool show);
  bool StrokeButtonsShown() const { return !Image12->isHidden(); }
  void Image12Click();
  // Saves the strokes as an SVG drawing of the source's size, through a temporary file; a
  // name without an extension gets ".svg". A failure is told, naming the file.
  void Image13Click();

  // --- Parameter files ---
  QMenuBar* MainMenu1 = nullptr;
  // Painting 4 paints with the custom brushes window's brushes.
  bool CustomBrushesLoaded = false;
  // Hidden option: paintings 7 and 8 paint with the user's brush (set by loading one for them).
  bool CheckBox5 = false;
  void Resetparameters1Click();
  void Saveparameters1Click();
  void Loadparameters1Click();
  // Writes / reads a parameter file; false after a message naming the file and the problem.
  bool SaveParameterFile(const std::string& path);
  bool LoadParameterFile(const std::string& path, bool reloadPictures);
  // A parameter file named on the command line: only the parameter table is taken.
  bool LoadParametersAtStartup(const std::string& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void moveEvent(QMoveEvent*) override;
  bool event(QEvent* e) override;

 private:
  void BuildControls();
  void BuildMenu();
  void ShowValue(int k);
  // Frame changes while shrinking re-show the window: no show or hide work then. Without its
  // frame the window also gives up its title bar's hints, which the window manager would
  // otherwise still draw. With `fixedSize`, the window has that size, fixed, when shown again:
  // the window manager frames a window as it is then (one that may be resized with a grip
  // below its client area, which it may keep).
  void SetFrameless(bool on, const QSize& fixedSize = {});
  Qt::WindowFlags titleBarFlags_;
  bool Morphing_ = false;
  int pressedValue_ = 0;  // the slider's value when the mouse pressed it
  int SettingByCode_ = 0;
  bool Correcting_ = false;
};

extern TForm4* Form4;
