/*
 * Previews a line of anti-aliased text on the main window's result picture and, on OK, draws it
 * into the picture for good. Before each drawing, CaptureBackground saves the rectangle under the
 * text, and WriteText keeps a copy of the drawn pixels. TextShown compares that copy with the
 * picture, so EraseText puts the background back only while the preview is really there.
 * Activation sets the font, the position and the scroll ranges, and draws the first preview. Each
 * later control change goes through Edit1Change, which erases and redraws. A 250 ms watch redraws
 * the preview when something else replaced the result; Cancel restores the choices saved when the
 * window was shown.
 */
#include "tools/text_window.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/styles.h"
#include "app/settings/settings.h"
#include "engine/store/builtin_picture.h"
#include "engine/text.h"
#include "localisation/language_texts.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/raster.h"
#include "platform/qt/cancel_key.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/named_control.h"
#include "platform/qt/window_place.h"

TForm9* Form9 = nullptr;

namespace {
QString T(int id) { return CurrentCaption(id); }

// Every preview and final drawing goes into this picture, the main window's right pane.
TBitmap& Result() { return Form1->Image2->Picture(); }

// The anchors' scroll bar positions reach this far; activation narrows them to the picture.
constexpr int kWideRange = 1 << 24;

// What a frame leaves of a w x h drawing on each side of the photo.
struct TInsets {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Taken from where the main window knows the photo lies in the drawing, so that a drawing
// larger or smaller for another reason (replayed at HD size, resized) has no frame to keep
// clear of; without that, half of what the drawing has beyond the photo on each axis. A side
// where the drawing was cut down inside the photo has no frame.
TInsets FrameInsets(int w, int h) {
  const std::optional<TRetouchPairing> kept = KeptPairing(Form1->RetouchPairing, Form1->Image1->Picture(), Result());
  if (!kept) {
    // Fallback example: a drawing 1200 wide over a photo 1000 wide gives 100 on the left and on
    // the right; a drawing narrower than the photo gives 0.
    const int ex = std::max((w - Form1->SourceWidth) / 2, 0), ey = std::max((h - Form1->SourceHeight) / 2, 0);
    return {ex, ey, ex, ey};
  }
  const TRect photo = PhotoInDrawing(*kept);
  // A side where the photo rectangle goes past the drawing's edge, such as photo.Left = -20,
  // counts as 0.
  return {std::max(photo.Left, 0), std::max(photo.Top, 0), std::max(w - photo.Right, 0),
          std::max(h - photo.Bottom, 0)};
}

// A whole number from a field's digits; nothing when the digits leave the integer range.
std::optional<int> FieldValue(const QString& text) {
  // An empty field reads as 0.
  if (text.isEmpty()) return 0;
  long long v = 0;
  for (QChar c : text) {
    // Each character is treated as a digit; CoordinateChange calls this only after IsNumber has
    // accepted the text. The check after each step keeps v at or below INT_MAX before the next
    // multiply, so the long long cannot overflow; "2147483648" gives nothing on its last digit.
    v = v * 10 + (c.unicode() - '0');
    if (v > INT_MAX) return std::nullopt;
  }
  return int(v);
}
}  // namespace

// With no parent given, the main window is the parent, and showEvent centres the window over it.
TForm9::TForm9(QWidget* parent)
    : QWidget(parent ? parent : Form1, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form9");
  setWindowTitle(T(138));
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  // The 1 x 1 picture holds the place until the first CaptureBackground. With Ready false, no
  // control change draws before the first activation.
  TextBackground = TBitmap(1, 1);
  Ready = false;
  drawn_ = false;
  resultWatch_.SetOnTimer([this] { CheckResult(); });
}

void TForm9::BuildControls() {
  Label1 = Named(new QLabel(T(139), this), "Label1", 10, 8, 300, 16);
  Edit1 = Named(new QLineEdit("Atelvion", this), "Edit1", 10, 26, 481, 22);
  Edit1->setStyleSheet("QLineEdit { background: white; color: black; }");
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Guarded("text", [this] { Edit1Change(); }); });

  BitBtn1 = Named(new QPushButton(T(140), this), "BitBtn1", 10, 60, 96, 26);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Guarded("font", [this] { BitBtn1Click(); }); });
  BitBtn2 = Named(new QPushButton(T(141), this), "BitBtn2", 112, 60, 96, 26);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Guarded("colour", [this] { BitBtn2Click(); }); });

  ComboBox1 = Named(new QComboBox(this), "ComboBox1", 216, 62, 200, 22);
  ComboBox1->setCursor(Qt::PointingHandCursor);
  ComboBox1->setFocusPolicy(Qt::NoFocus);
  // Ids 142..151 fill indexes 0..9. Index 0 is the user-defined position set by
  // UserDefinedPosition, 1..9 are the anchors SetPos places, and 9 is the default.
  for (int id = 142; id <= 151; ++id) ComboBox1->addItem(T(id));
  ComboBox1->setCurrentIndex(9);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
    Guarded("text position", [&] {
      // SetPos moves the scroll bars, and their valueChanged handlers redraw the preview through
      // ScrollBarChange.
      PositionIndex = index;
      SetPos();
    });
  });

  CheckBox1 = new QCheckBox(T(152), this);
  CheckBox1->setObjectName("CheckBox1");
  // On a row of its own, below the opacity: long enough for its caption in every language.
  CheckBox1->setGeometry(10, 160, 290, 22);
  CheckBox1->setChecked(true);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { Guarded("shadow", [this] { Edit1Change(); }); });

  TransparencyImage = new TImage(this);
  TransparencyImage->setObjectName("TransparencyImage");
  TransparencyImage->SetPicture(
      BuiltinPicture("TForm9/TransparencyImage.png", PixelFormat::pf24bit, TBitmap(100, 15)));
  TransparencyImage->move(10, 102);
  TrackBar1 = Named(new QSlider(Qt::Horizontal, this), "TrackBar1", 6, 119, 108, 22);
  TrackBar1->setRange(0, 255);
  TrackBar1->setValue(255);
  TrackBar1->setTickPosition(QSlider::NoTicks);
  TrackBar1->setFocusPolicy(Qt::NoFocus);
  connect(TrackBar1, &QSlider::valueChanged, this, [this] {
    Guarded("opacity", [this] {
      // Focus goes to the text field with the cursor at its end, and pending events are processed
      // before the redraw.
      Edit1->setFocus();
      Edit1->setCursorPosition(int(Edit1->text().size()));
      EventLoop::Instance().ProcessMessages();
      Edit1Change();
    });
  });

  // Builds one coordinate's label, number field and scroll bar; which is 1 for x and 2 for y and
  // picks the handlers' targets.
  auto axis = [this](QLabel*& label, QLineEdit*& edit, QScrollBar*& bar, const char* names[3], const char* caption,
                     int y, int which) {
    label = new QLabel(caption, this);
    label->setObjectName(names[0]);
    label->setGeometry(134, y + 3, 26, 16);
    edit = new QLineEdit("0", this);
    edit->setObjectName(names[1]);
    edit->setGeometry(160, y, 60, 22);
    edit->installEventFilter(this);
    bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(names[2]);
    bar->setGeometry(226, y + 2, 265, 18);
    bar->setRange(-kWideRange, kWideRange);
    bar->setValue(0);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->installEventFilter(this);
    connect(bar, &QScrollBar::valueChanged, this, [this, which] { Guarded("text position", [&] { ScrollBarChange(which); }); });
    // textEdited fires only for typing, not for setText, so ScrollBarChange writing the field does
    // not call CoordinateChange again.
    connect(edit, &QLineEdit::textEdited, this, [this, which] { Guarded("text position", [&] { CoordinateChange(which); }); });
  };
  const char* xNames[3] = {"Label2", "Edit2", "ScrollBar1"};
  const char* yNames[3] = {"Label3", "Edit3", "ScrollBar2"};
  axis(Label2, Edit2, ScrollBar1, xNames, "x =", 102, 1);
  axis(Label3, Edit3, ScrollBar2, yNames, "y =", 132, 2);

  Button1 = Named(new QPushButton("OK", this), "Button1", 312, 190, 86, 28);
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded("text", [this] { Button1Click(false); }); });
  Button3 = Named(new QPushButton(T(137), this), "Button3", 405, 190, 86, 28);
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded("text", [this] { Button3Click(); }); });
  // Hidden; it runs the same cancel as Button3.
  Button2 = Named(new QPushButton(T(137), this), "Button2", 405, 300, 86, 28);
  Button2->hide();
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded("text", [this] { Button3Click(); }); });
  EscPresses(Button3);
}


TTextExtent TForm9::MeasureText(const QString& text) const { return ::MeasureText(CanvasFont, text); }

// False while the host is busy or finishing, or while a render holds the guard, unless the
// finishing step is drawing its own text.
bool TForm9::CanDraw() const {
  if (!Form1 || Result().Empty()) return false;
  const EngineHost& h = Host();
  // From the request of a render to its end the result belongs to the render, except for the
  // finishing step's own text.
  return !h.Busy && !h.FinalizeRunning && (Form1->FinishingText || !Form1->RenderGuarded());
}

bool TForm9::TextShown() const {
  if (!drawn_ || !Form1) return false;
  const TBitmap& r = Result();
  // A result of another size or pixel format is a replaced picture, so the preview counts as gone.
  if (r.Width() != drawnWidth_ || r.Height() != drawnHeight_ || r.Format() != PixelFormat::pf24bit) return false;
  // The part of the text rectangle that lies on the picture must be as the preview left it.
  const int x0 = std::max(TextX, 0), y0 = std::max(TextY, 0);
  const int x1 = std::min(TextX + drawnPixels_.Width(), r.Width());
  const int y1 = std::min(TextY + drawnPixels_.Height(), r.Height());
  // Rows are compared 3 bytes per pixel, over the part on the picture only. With TextX -5, x0 is 0
  // and the comparison starts at column 5 of drawnPixels_.
  for (int y = y0; y < y1; ++y)
    if (x1 > x0 && std::memcmp(r.ScanLine(y) + std::size_t(x0) * 3,
                               drawnPixels_.ScanLine(y - TextY) + std::size_t(x0 - TextX) * 3,
                               std::size_t(x1 - x0) * 3) != 0)
      return false;
  return true;
}

void TForm9::SetScrollMinima() {
  const TTextExtent e = MeasureText(Edit1->text());
  // Negative minima of 150% of the text's size let the text sit partly off the left or top edge; a
  // text 200 wide gives -300.
  ScrollBar1->setMinimum(-(e.Width * 150) / 100);
  ScrollBar2->setMinimum(-(e.Height * 150) / 100);
}

void TForm9::TakeDialogFont() {
  CanvasFont.Color = FontDialog1.Color;
  CanvasFont.Size = FontDialog1.Size;
  CanvasFont.Bold = FontDialog1.Bold;
  CanvasFont.Italic = FontDialog1.Italic;
  CanvasFont.Underline = FontDialog1.Underline;
  CanvasFont.Strikeout = FontDialog1.Strikeout;
}

void TForm9::Edit1Change() {
  // The flag stops re-entry from the scroll bar handlers that SetPos triggers, and Done clears it
  // on every exit, exceptions included. The order matters: the old preview is erased before the
  // new background is captured.
  if (!Ready || inTextChange_ || !CanDraw()) return;
  inTextChange_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inTextChange_};
  TakeDialogFont();
  SetScrollMinima();
  SetPos();
  EraseText();
  WriteText();
}

void TForm9::SetPos() {
  if (!Form1) return;
  const EngineHost& h = Host();
  const int w = h.ResultWidth, hh = h.ResultHeight;
  // Corner anchors keep clear of a frame.
  const TInsets in = Form4 && Form4->CheckBox1->isChecked() ? FrameInsets(w, hh) : TInsets{};
  const TTextExtent e = MeasureText(Edit1->text());
  const int tw = e.Width, th = e.Height;
  // A text that is italic only is measured with a trailing blank for right anchors, so its slant
  // stays inside the edge.
  const int right = CanvasFont.ItalicOnly() ? MeasureText(Edit1->text() + " ").Width : tw;
  int x = ScrollBar1->value(), y = ScrollBar2->value();
  const int index = ComboBox1->currentIndex();
  // Index 0 is the user-defined position, so the scroll bars stay where the user put them.
  if (index <= 0 || index > 9) return;
  const int column = (index - 1) % 3, row = (index - 1) / 3;
  // Example: index 9 gives column 2 and row 2, the bottom-right corner; index 5 centres the text,
  // so a picture 800 wide and a text 100 wide give x 350.
  x = column == 0 ? in.Left + 3 : column == 1 ? (w - tw) / 2 : w - in.Right - right - 3;
  y = row == 0 ? in.Top + 3 : row == 1 ? (hh - th) / 2 : hh - in.Bottom - th + 3;
  ScrollBar1->setValue(x);
  ScrollBar2->setValue(y);
}

void TForm9::KeepCarriedTextInside() {
  // The text is drawn at (x - 1, y - 5) (CaptureBackground); right-aligned anchors measure an
  // italic text with its blank, which its slant reaches into.
  const TTextExtent e = MeasureText(CanvasFont.ItalicOnly() ? Edit1->text() + " " : Edit1->text());
  // With a result 800 wide and a text 100 wide, lastX is 701, so the text drawn from x 700 ends at
  // 800. The floors of 1 and 5 keep TextX and TextY at 0 or above when the text is larger than the
  // picture.
  const int lastX = std::max(Host().ResultWidth - e.Width + 1, 1);
  const int lastY = std::max(Host().ResultHeight - e.Height + 5, 5);
  if (ScrollBar1->value() > lastX) ScrollBar1->setValue(lastX);
  if (ScrollBar2->value() > lastY) ScrollBar2->setValue(lastY);
}

void TForm9::CaptureBackground() {
  const TTextExtent e = MeasureText(DrawnText());
  TextBackground.SetPixelFormat(PixelFormat::pf24bit);
  // The saved rectangle is the text's extent plus 50 x 20, starting 1 pixel left of and 5 pixels
  // above the scroll bar position.
  TextBackground.SetSize(e.Width + 50, e.Height + 20);
  TextX = ScrollBar1->value() - 1;
  TextY = ScrollBar2->value() - 5;
  TBitmap& r = Result();
  // The result is set to 24 bits because DrawText and TextShown read it as 3 bytes per pixel.
  r.SetPixelFormat(PixelFormat::pf24bit);
  TCanvas(TextBackground)
      .CopyRect(Rect(0, 0, TextBackground.Width(), TextBackground.Height()), r,
                Rect(TextX, TextY, TextX + TextBackground.Width(), TextY + TextBackground.Height()));
}

void TForm9::WriteText() {
  if (!CanDraw()) return;
  // The background is captured before drawing; after drawing, the same rectangle is copied into
  // drawnPixels_ so TextShown can recognise the preview later.
  CaptureBackground();
  TBitmap& r = Result();
  DrawText();
  drawnPixels_ = TBitmap(TextBackground.Width(), TextBackground.Height());
  TCanvas(drawnPixels_)
      .CopyRect(Rect(0, 0, drawnPixels_.Width(), drawnPixels_.Height()), r,
                Rect(TextX, TextY, TextX + drawnPixels_.Width(), TextY + drawnPixels_.Height()));
  drawnWidth_ = r.Width();
  drawnHeight_ = r.Height();
  drawn_ = true;
  Form1->Image2->Refresh();
}

void TForm9::DrawText() {
  TBitmap& r = Result();
  const QString text = DrawnText();
  // The black shadow is drawn first, one pixel down and right, and the text goes over it.
  if (CheckBox1->isChecked()) {
    TTextFont shadow = CanvasFont;
    shadow.Color = clBlack;
    TForm1::WriteAntiAlias(r, shadow, TextX + 1, TextY + 1, text);
    CanvasFont.Color = FontDialog1.Color;
  }
  TForm1::WriteAntiAlias(r, CanvasFont, TextX, TextY, text);
  const int o = TrackBar1->value();
  // At 255 the text stays fully opaque. Below 255, each byte in the rectangle is blended with the
  // saved background; with o = 128, text 255 over background 0 gives 128.
  if (o >= 255) return;
  const int x0 = std::max(TextX, 0), y0 = std::max(TextY, 0);
  const int x1 = std::min(TextX + TextBackground.Width(), r.Width());
  const int y1 = std::min(TextY + TextBackground.Height(), r.Height());
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* d = r.ScanLine(y) + std::size_t(x0) * 3;
    const std::uint8_t* b = TextBackground.ScanLine(y - TextY) + std::size_t(x0 - TextX) * 3;
    for (int i = 0; i < (x1 - x0) * 3; ++i) d[i] = std::uint8_t((o * d[i] + (255 - o) * b[i]) / 255);
  }
}

void TForm9::EraseText() {
  // When the preview is no longer on the picture, drawing the saved background would put back old
  // pixels, so the preview is only forgotten.
  if (!TextShown()) {
    drawn_ = false;
    return;
  }
  TCanvas(Result()).Draw(TextX, TextY, TextBackground);
  drawn_ = false;
  Form1->Image2->update();
}

void TForm9::FormActivate() {
  if (!Form1) return;
  // -1 means nothing chosen yet: the colour becomes white, the position 9 and the size 12.
  const TColor colour = FontColor == -1 ? clWhite : TColor(FontColor);
  FontDialog1.Color = colour;
  ColorDialog1 = colour;
  CanvasFont.Color = colour;
  {
    // The list is set without signals, so SetPos does not run before the scroll ranges are ready.
    QSignalBlocker quiet(ComboBox1);
    ComboBox1->setCurrentIndex(PositionIndex == -1 ? 9 : std::clamp(PositionIndex, 0, 9));
  }
  FontDialog1.Size = FontSize == -1 ? 12 : FontSize;
  // A preview that is still on the picture is only redrawn with the current settings.
  if (TextShown()) {
    Edit1Change();
    return;
  }
  // During a render the preview waits: the watch draws it on the finished drawing.
  if (!CanDraw()) return;
  {
    // The flag keeps the scroll bar changes below from drawing through ScrollBarChange, and Done
    // clears it at the end of the block.
    inTextChange_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{inTextChange_};
    TakeDialogFont();
    SetScrollMinima();
    // The maxima shrink from the wide start range to the result's size.
    ScrollBar1->setMaximum(Host().ResultWidth);
    ScrollBar2->setMaximum(Host().ResultHeight);
    // For a user-defined position, the saved coordinates come back and are then pulled inside the
    // picture.
    if (ComboBox1->currentIndex() == 0) {
      if (UserX >= 0) ScrollBar1->setValue(UserX);
      if (UserY >= 0) ScrollBar2->setValue(UserY);
      KeepCarriedTextInside();
    }
    CaptureBackground();
    const TBitmap& r = Result();
    // Nothing drawn yet: the rectangle holds exactly its background.
    drawnPixels_ = TextBackground;
    drawnWidth_ = r.Width();
    drawnHeight_ = r.Height();
    drawn_ = true;
    Edit2->setText(QString::number(ScrollBar1->value()));
    Edit3->setText(QString::number(ScrollBar2->value()));
    // Ready is set only here, so control changes draw only after one full activation.
    Ready = true;
  }
  Edit1Change();
  // SetPos places an anchored text again, and the scroll bars' handlers redraw it there.
  PositionIndex = ComboBox1->currentIndex();
  SetPos();
}

void TForm9::Button1Click(bool fromFinishingStep) {
  if (!CanDraw()) return;
  CanvasFont = FontDialog1;
  // A preview taken off a replaced picture would put the old picture's pixels back: draw one on
  // this picture first.
  if (!TextShown()) WriteText();
  EraseText();
  DrawText();
  Form1->Image2->Refresh();
  drawn_ = false;
  // A render records its drawing itself right after its finishing step.
  if (!fromFinishingStep) Form1->SaveToHistory(kHistoryResult);
  close();
}

void TForm9::Button3Click() {
  // Closing erases the preview, then the choices saved in showEvent come back, undoing this
  // opening's changes.
  if (!isVisible()) return;
  close();
  RestoreChoice(opened_);
}

TForm9::TChoice TForm9::Choice() const {
  TChoice c;
  c.Text = Edit1->text();
  c.Font = FontDialog1;
  c.Canvas = CanvasFont;
  c.Colour = ColorDialog1;
  c.FontColor = FontColor;
  c.PositionIndex = PositionIndex;
  c.FontSize = FontSize;
  c.UserX = UserX;
  c.UserY = UserY;
  c.Position = ComboBox1->currentIndex();
  c.X = ScrollBar1->value();
  c.XMin = ScrollBar1->minimum();
  c.XMax = ScrollBar1->maximum();
  c.Y = ScrollBar2->value();
  c.YMin = ScrollBar2->minimum();
  c.YMax = ScrollBar2->maximum();
  c.Opacity = TrackBar1->value();
  c.Shadow = CheckBox1->isChecked();
  return c;
}

void TForm9::RestoreChoice(const TChoice& c) {
  // Put back without drawing: the controls' handlers would draw the text again.
  QSignalBlocker quiet1(Edit1), quiet2(ComboBox1), quiet3(ScrollBar1), quiet4(ScrollBar2), quiet5(TrackBar1),
      quiet6(CheckBox1);
  Edit1->setText(c.Text);
  FontDialog1 = c.Font;
  CanvasFont = c.Canvas;
  ColorDialog1 = c.Colour;
  FontColor = c.FontColor;
  PositionIndex = c.PositionIndex;
  FontSize = c.FontSize;
  UserX = c.UserX;
  UserY = c.UserY;
  ComboBox1->setCurrentIndex(c.Position);
  // The range is set before the value so the old range cannot clamp it.
  ScrollBar1->setRange(c.XMin, c.XMax);
  ScrollBar1->setValue(c.X);
  ScrollBar2->setRange(c.YMin, c.YMax);
  ScrollBar2->setValue(c.Y);
  Edit2->setText(QString::number(c.X));
  Edit3->setText(QString::number(c.Y));
  TrackBar1->setValue(c.Opacity);
  CheckBox1->setChecked(c.Shadow);
}

void TForm9::BitBtn1Click() {
  // A cancelled dialog keeps the font, but the colour and size are still synced from FontDialog1
  // and the preview is redrawn.
  if (std::optional<TTextFont> chosen = Dialogs().ChooseFont(FontDialog1, this)) {
    FontDialog1 = *chosen;
    CanvasFont = FontDialog1;
  }
  ColorDialog1 = FontDialog1.Color;
  FontColor = int(FontDialog1.Color);
  FontSize = FontDialog1.Size;
  Edit1Change();
}

void TForm9::BitBtn2Click() {
  if (std::optional<TColor> chosen = Dialogs().ChooseColour(ColorDialog1, this)) {
    ColorDialog1 = *chosen;
    FontDialog1.Color = *chosen;
    CanvasFont.Color = *chosen;
    FontColor = int(*chosen);
    Edit1Change();
  }
}

void TForm9::ScrollBarChange(int which) {
  QScrollBar* bar = which == 1 ? ScrollBar1 : ScrollBar2;
  (which == 1 ? Edit2 : Edit3)->setText(QString::number(bar->value()));
  (which == 1 ? UserX : UserY) = bar->value();
  if (isVisible()) Edit1Change();
}

void TForm9::CoordinateChange(int which) {
  QLineEdit* edit = which == 1 ? Edit2 : Edit3;
  QScrollBar* bar = which == 1 ? ScrollBar1 : ScrollBar2;
  const QString text = edit->text();
  std::optional<int> v = IsNumber(text.toStdString()) ? FieldValue(text) : std::nullopt;
  // Only numbers between 0 and the bar's maximum are taken; anything else puts the bar's value
  // back in the field. With a maximum of 800, typing 900 restores the old value.
  if (v && *v >= 0 && *v <= bar->maximum()) {
    bar->setValue(*v);
  } else {
    edit->setText(QString::number(bar->value()));
  }
}

void TForm9::UserDefinedPosition() {
  QSignalBlocker quiet(ComboBox1);
  ComboBox1->setCurrentIndex(0);
  PositionIndex = 0;
}

bool TForm9::eventFilter(QObject* watched, QEvent* event) {
  // Hovering over a bar or focusing a coordinate field switches to the user-defined position, with
  // the list's signals blocked so SetPos does not snap the text back.
  if (((watched == ScrollBar1 || watched == ScrollBar2) && event->type() == QEvent::Enter) ||
      ((watched == Edit2 || watched == Edit3) && event->type() == QEvent::FocusIn))
    UserDefinedPosition();
  return QWidget::eventFilter(watched, event);
}

bool TForm9::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && isVisible()) Guarded("text window", [this] { FormActivate(); });
  return QWidget::event(e);
}

void TForm9::MainShortcuts(bool on) {
  if (!Form1) return;
  // While the window is open the letters and the copy and paste keys belong to the text field.
  Form1->Collerpressepapier1->setShortcut(on ? QKeySequence(Qt::CTRL | Qt::Key_V) : QKeySequence());
  Form1->Copierpressepapier1->setShortcut(on ? QKeySequence(Qt::CTRL | Qt::Key_C) : QKeySequence());
  Form1->RotLeft1->setShortcut(on ? QKeySequence(Qt::Key_L) : QKeySequence());
  Form1->RotRight1->setShortcut(on ? QKeySequence(Qt::Key_R) : QKeySequence());
}

void TForm9::showEvent(QShowEvent*) {
  // The snapshot is taken before activation changes anything, so Cancel returns to the state from
  // before this opening.
  opened_ = Choice();
  if (parentWidget()) CentreOver(this, parentWidget());
  StyleDropDownList(ComboBox1, Form1 ? Form1->SkinNumber : 3);
  MainShortcuts(false);
  resultWatch_.SetInterval(250);
  Guarded("text window", [this] { FormActivate(); });
}

void TForm9::closeEvent(QCloseEvent* e) {
  // The preview is erased only if it is still on the picture. After OK, drawn_ is already false,
  // so the final text stays.
  if (TextShown()) EraseText();
  drawn_ = false;
  resultWatch_.SetInterval(0);
  MainShortcuts(true);
  if (Form1) Form1->Image2->update();
  e->accept();
}

void TForm9::CheckResult() {
  // A render, undo, crop or resize replaced the result: the open window draws its preview on
  // the new picture as on a fresh activation.
  if (!isVisible() || !Ready || !CanDraw() || TextShown()) return;
  // Clearing drawn_ sends FormActivate down the fresh-activation path, which captures the new
  // picture's background.
  drawn_ = false;
  FormActivate();
}

void TForm9::LoadSettings(const TSettings& s) {
  {
    QSignalBlocker quiet(Edit1);
    Edit1->setText(QString::fromStdString(s.OverlayText));
  }
  PositionIndex = s.PositionIndex;
  UserX = s.UserX;
  UserY = s.UserY;
  FontDialog1.Name = QString::fromStdString(s.FontName);
  // A stored size of -1 leaves the dialog's size, but FontSize stays -1, so activation then uses
  // 12.
  if (s.FontSize != -1) FontDialog1.Size = s.FontSize;
  FontSize = s.FontSize;
  FontDialog1.Bold = s.FontStyle.Bold;
  FontDialog1.Italic = s.FontStyle.Italic;
  FontDialog1.Underline = s.FontStyle.Underline;
  FontDialog1.Strikeout = s.FontStyle.Strikeout;
  FontColor = s.FontColor;
  // Only the low 24 bits of the stored colour are used.
  if (FontColor != -1) FontDialog1.Color = TColor(FontColor) & 0xFFFFFF;
  CanvasFont = FontDialog1;
  // The blockers last to the end of the method, so loading the positions draws nothing.
  QSignalBlocker quietX(ScrollBar1), quietY(ScrollBar2);
  if (UserX >= 0) ScrollBar1->setValue(UserX);
  if (UserY >= 0) ScrollBar2->setValue(UserY);
  Edit2->setText(QString::number(ScrollBar1->value()));
  Edit3->setText(QString::number(ScrollBar2->value()));
}

void TForm9::StoreSettings(TSettings& s) {
  // What activation would show, without drawing on the result.
  s.OverlayText = Edit1->text().toStdString();
  // These are the same defaults that FormActivate applies.
  s.PositionIndex = PositionIndex == -1 ? 9 : std::clamp(PositionIndex, 0, 9);
  s.UserX = ScrollBar1->value();
  s.UserY = ScrollBar2->value();
  s.FontName = FontDialog1.Name.toStdString();
  s.FontSize = FontSize == -1 ? 12 : FontSize;
  s.FontStyle = {FontDialog1.Bold, FontDialog1.Italic, FontDialog1.Underline, FontDialog1.Strikeout};
  s.FontColor = FontColor == -1 ? int(clWhite) : FontColor;
}
