#pragma once
// The text window: one line of text written onto the result picture, with its font, colour,
// shadow and opacity, placed at one of nine anchors or at coordinates of the user's own. While
// the window is open the text is drawn on the result picture as a live preview and taken off
// again before each redraw; "OK" draws it for good and records an undo step. The finishing step
// presses "OK" in code on every finished drawing while "Add text" is ticked. It is created once
// at start-up and lives until the program ends.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>

#include "platform/graphics/bitmap.h"
#include "platform/qt/image_control.h"
#include "platform/qt/text_font.h"
#include "platform/qt/timer.h"

struct TSettings;

// TForm9: the text overlay window.
class TForm9 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm9(QWidget* parent = nullptr);
  static constexpr int kClientWidth = 502, kClientHeight = 228;

  // --- Controls ---
  QLabel* Label1 = nullptr;        // "Enter text:"
  QLineEdit* Edit1 = nullptr;      // the text
  QPushButton* BitBtn1 = nullptr;  // "Font"
  QPushButton* BitBtn2 = nullptr;  // "Color"
  QComboBox* ComboBox1 = nullptr;  // the position: 0 user defined, 1..9 the anchors
  QCheckBox* CheckBox1 = nullptr;  // "Add shadow"
  TImage* TransparencyImage = nullptr;  // the scale above the opacity slider
  QSlider* TrackBar1 = nullptr;    // opacity 0..255
  QLabel* Label2 = nullptr;        // "x ="
  QLineEdit* Edit2 = nullptr;
  QScrollBar* ScrollBar1 = nullptr;
  QLabel* Label3 = nullptr;        // "y ="
  QLineEdit* Edit3 = nullptr;
  QScrollBar* ScrollBar2 = nullptr;
  QPushButton* Button1 = nullptr;  // "OK"
  QPushButton* Button3 = nullptr;  // "Cancel"
  QPushButton* Button2 = nullptr;  // hidden "Cancel"
  TTextFont FontDialog1;           // the text font: name, size, styles and colour
  TColor ColorDialog1 = clWhite;   // the colour dialog's colour

  // --- State ---
  // The result canvas's font, which measures and draws the text.
  TTextFont CanvasFont;
  TBitmap TextBackground;  // the result's pixels under the preview, taken before it was drawn
  bool Ready = false;      // activated once: text changes draw from now on
  int TextX = 0, TextY = 0;  // top-left of the text rectangle on the result picture
  int FontColor = -1;             // a colour, or -1: unset (white)
  int PositionIndex = -1;         // -1: unset (9, bottom right)
  int FontSize = -1;              // -1: unset (12 points)
  int UserX = -1, UserY = -1;     // -1: unset
  // An unconfirmed preview of the text is on the result picture now. It is true only while the
  // picture under the text rectangle still holds exactly what the preview left there: a render,
  // undo, crop or resize that replaced the result leaves nothing to take off.
  bool TextShown() const;

  // The text as drawn: the field's text followed by one blank.
  QString DrawnText() const { return Edit1->text() + " "; }
  // `text` measured with the result canvas's font (anchors, scroll bar ranges, the text
  // rectangle and the text dragging of the result pane all measure with it).
  TTextExtent MeasureText(const QString& text) const;

  void Edit1Change();  // the text change: places and redraws the preview
  void SetPos();       // the scroll bars to the chosen anchor
  void WriteText();    // draws the preview
  void EraseText();    // takes the preview off again
  void FormActivate();
  // "OK": the text drawn for good and, unless the finishing step pressed it (the render records
  // its own step), an undo step recorded; the window closes.
  void Button1Click(bool fromFinishingStep = false);
  // "Cancel" (and Esc, and the hidden Cancel): the preview taken off, the window closed and its
  // choices (text, font, colour, position, shadow, opacity) back as they were when it opened.
  void Button3Click();
  void BitBtn1Click();
  void BitBtn2Click();
  void ScrollBarChange(int which);  // 1 x, 2 y
  void CoordinateChange(int which);
  // The scroll bars or the coordinate fields taken in hand: the position becomes user defined.
  void UserDefinedPosition();

  // Restores the [Text] values of the settings file, and writes them back.
  void LoadSettings(const TSettings& s);
  void StoreSettings(TSettings& s);

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // The text rectangle at the scroll bars' position and what the result holds there.
  void CaptureBackground();
  // The scroll bars' minima: the text may be pushed 1.5 times its size off the left and top.
  void SetScrollMinima();
  // The result canvas's font takes the font dialog's colour, size and styles.
  void TakeDialogFont();
  // The user's position carried onto a new drawing: where the text would reach beyond the
  // drawing's right or bottom edge (a smaller drawing than the one it was placed on), it moves
  // back until it lies whole inside, or starts at the edge where it is wider or taller than the
  // drawing. It never moves right or down.
  void KeepCarriedTextInside();
  // Draws the shadow and the text at (TextX, TextY) and blends by the opacity.
  void DrawText();
  // The drawable state of the main window: no render, no frame step running.
  bool CanDraw() const;
  void CheckResult();
  void MainShortcuts(bool on);
  // What the window's controls chose, as its showing found them; Cancel puts it back.
  struct TChoice {
    QString Text;
    TTextFont Font, Canvas;
    TColor Colour = clWhite;
    int FontColor = -1, PositionIndex = -1, FontSize = -1, UserX = -1, UserY = -1;
    int Position = 9, X = 0, XMin = 0, XMax = 0, Y = 0, YMin = 0, YMax = 0, Opacity = 255;
    bool Shadow = true;
  };
  TChoice Choice() const;
  void RestoreChoice(const TChoice& c);
  TChoice opened_;
  bool drawn_ = false;        // the last WriteText has not been taken off since
  TBitmap drawnPixels_;       // the text rectangle as the last WriteText left it
  int drawnWidth_ = 0, drawnHeight_ = 0;  // the result's size then
  bool inTextChange_ = false;
  bool settingPosition_ = false;
  TTimer resultWatch_{"text on a new result"};
};

extern TForm9* Form9;
