/*
 * Builds and drives the frame-settings tool window: a style list, fill and line swatches, spin
 * boxes, tint sliders, a custom-frame picker and a 200 x 200 preview. Control changes do not
 * redraw directly. Each one re-arms Timer1 with a delay, and Timer1Timer then refreshes the
 * swatches from Form4 and redraws the preview with DrawFramePreview, so a burst of edits ends in
 * one redraw. The colours live in Form4 and the style index in Form1. The window copies that index
 * back into its list whenever it is activated or its settings are stored. LoadSettings and
 * StoreSettings move the same fields between the controls and a TSettings.
 */
#include "tools/frames_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "app/main_window.h"
#include "app/styles.h"
#include "app/render/frame_preview.h"
#include "app/settings/settings.h"
#include "engine/store/builtin_picture.h"
#include "localisation/language_texts.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/named_control.h"
#include "platform/qt/window_place.h"

TForm5* Form5 = nullptr;

namespace {
// Shorthand for the current language's caption with the given id.
QString T(int id) { return CurrentCaption(id); }

// List item texts of the seven styles.
constexpr int kStyleTexts[7] = {121, 122, 123, 124, 125, 232, 240};

// Only the red, green and blue parts of the TColor are carried over; the QColor is fully opaque.
QColor Q(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Without Form4 the swatches and settings fall back to black fill and white line, so this window
// works even when Form4 does not exist.
TColor FillColour() { return Form4 ? Form4->FrameFillColor : clBlack; }
TColor LineColour() { return Form4 ? Form4->FrameLineColor : clWhite; }

// The picture a framed drawing starts from in the preview: a white square in a double black
// border.
TBitmap BlankPreview() {
  TBitmap b(200, 200);
  TCanvas c(b);
  // With a clear brush each Rectangle call draws only an outline, so the two calls give two nested
  // outlines one pixel apart.
  c.BrushClear = true;
  c.Rectangle(Rect(0, 0, 200, 200));
  c.Rectangle(Rect(1, 1, 199, 199));
  return b;
}

QSpinBox* SpinBox(QWidget* parent, const char* name, int lo, int hi, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(lo, hi);
  s->setValue(value);
  // Holding an arrow steps faster the longer it is held.
  s->setAccelerated(true);
  return s;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

TShape::TShape(QWidget* parent, TColor colour) : QWidget(parent), colour_(colour) {}

void TShape::SetColour(TColor colour) {
  colour_ = colour;
  // Only schedules a repaint; the new colour shows at the next paint.
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Q(colour_));
  p.setPen(QColor(90, 90, 90));
  // The rectangle is shrunk by one pixel on the right and bottom so the one-pixel grey outline
  // stays inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShape::mousePressEvent(QMouseEvent* e) {
  // Other buttons are ignored, so the colour dialogs and the swap open only on a left click.
  if (e->button() == Qt::LeftButton) emit pressed();
}

// ---------------------------------------------------------------------------------------------

TForm5::TForm5(QWidget* parent)
    : QWidget(parent ? parent : Form1, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  // With no parent given, the window hangs under Form1 as a tool window that stays on top and has
  // only a title and a close button.
  setObjectName("Form5");
  setWindowTitle(T(115));
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  // Timer1 fires Timer1Timer after the interval last set; every control handler below arms it this
  // way.
  Timer1.SetOnTimer([this] { Timer1Timer(); });
  // Image3 is the backdrop passed to DrawFramePreview on every redraw.
  Image3 = BuiltinPicture("TForm5/Image3.jpg", PixelFormat::pf24bit, TBitmap(200, 200));
  Shape1->SetColour(FillColour());
  Shape2->SetColour(LineColour());
  Image1->SetPicture(BlankPreview());
  {
    // Signals are blocked so that selecting the first item does not run the connected handler; the
    // handler is called once directly below instead.
    QSignalBlocker quiet(ListOfFrames);
    ListOfFrames->setCurrentIndex(0);
  }
  // Sets which controls show for style 0 and copies the index into Form1; it also arms the timer
  // for 500 ms.
  FrameTypeEditChange();
  // Cancels the timer just armed, so the first preview waits until showEvent arms it.
  Timer1.SetInterval(0);
}

void TForm5::BuildControls() {
  auto label = [this](const char* name, const QString& text, int x, int y, int w) {
    // Every label is 16 px high at the given position and width.
    return Named(new QLabel(text, this), name, x, y, w, 16);
  };
  Label1 = label("Label1", T(116), 10, 8, 155);
  ListOfFrames = Named(new QComboBox(this), "ListOfFrames", 10, 25, 230, 22);
  ListOfFrames->setCursor(Qt::PointingHandCursor);
  ListOfFrames->setFocusPolicy(Qt::NoFocus);
  // The item's position is the style number that Style() returns and the other methods test: 0 to
  // 6.
  for (int id : kStyleTexts) ListOfFrames->addItem(T(id));
  connect(ListOfFrames, &QComboBox::currentIndexChanged, this,
          [this] { Guarded("frame style", [this] { FrameTypeEditChange(); }); });

  Label3 = label("Label3", T(117), 10, 56, 155);
  Shape1 = Named(new TShape(this), "Shape1", 10, 73, 43, 43);
  Shape1->setCursor(Qt::PointingHandCursor);
  connect(Shape1, &TShape::pressed, this, [this] { Guarded("fill colour", [this] { Shape1MouseDown(); }); });
  Label4 = label("Label4", T(118), 10, 122, 112);
  Shape2 = Named(new TShape(this, clWhite), "Shape2", 10, 139, 43, 43);
  Shape2->setCursor(Qt::PointingHandCursor);
  connect(Shape2, &TShape::pressed, this, [this] { Guarded("line colour", [this] { Shape2MouseDown(); }); });
  Image2 = new TImage(this);
  Image2->setObjectName("Image2");
  Image2->SetPicture(BuiltinPicture("TForm5/Image2.png", PixelFormat::pf32bit, TBitmap(35, 79)));
  Image2->move(125, 88);
  // The picture's transparent parts let the window's background show through, instead of being
  // treated as opaque.
  Image2->setAttribute(Qt::WA_OpaquePaintEvent, false);
  Image2->setCursor(Qt::PointingHandCursor);
  Image2->setToolTip("Swap");
  connect(Image2, &TImage::mousePressed, this, [this](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Guarded("swap colours", [this] { Image2Click(); });
  });

  Label2 = label("Label2", T(119), 10, 190, 155);
  // Margin from 0 to 5000, starting at 150.
  UpDown1 = SpinBox(this, "UpDown1", 0, 5000, 150);
  UpDown1->setGeometry(10, 207, 90, 24);
  UpDown1->setSuffix(" px");
  Label5 = label("Label5", T(120), 10, 240, 155);
  UpDown5 = SpinBox(this, "UpDown5", 0, 500, 75);
  UpDown5->setGeometry(10, 257, 90, 24);
  UpDown5->setSuffix(" px");
  for (QSpinBox* s : {UpDown1, UpDown5}) {
    // Typed keys reach the spin box's inner line edit rather than the spin box itself, so the
    // filter watches both.
    s->installEventFilter(this);
    s->findChild<QLineEdit*>()->installEventFilter(this);
  }
  connect(UpDown1, &QSpinBox::valueChanged, this, [this] {
    // The brush-stroke preview paints strokes: it waits until the arrows are let go.
    if (Style() != 5) Timer1.SetInterval(300);
  });
  connect(UpDown5, &QSpinBox::valueChanged, this, [this] { Timer1.SetInterval(300); });

  // UpDown2, UpDown3 and UpDown4 share one place beside the list; FrameTypeEditChange shows at
  // most one of them (2 for style 2, 3 for style 3, 4 never).
  UpDown2 = SpinBox(this, "UpDown2", 1, 12, 1);
  UpDown2->setGeometry(246, 24, 56, 24);
  UpDown3 = SpinBox(this, "UpDown3", 1, 5, 1);
  UpDown3->setGeometry(246, 24, 56, 24);
  UpDown4 = SpinBox(this, "UpDown4", 1, 5, 1);
  UpDown4->setGeometry(246, 24, 56, 24);
  UpDown4->hide();
  connect(UpDown2, &QSpinBox::valueChanged, this, [this] {
    Timer1.SetInterval(300);
    // The list item is renamed only while that style is chosen, so ShowFrameNumber never changes
    // an item that is not shown.
    if (Style() == 2) ShowFrameNumber(2);
  });
  connect(UpDown3, &QSpinBox::valueChanged, this, [this] {
    Timer1.SetInterval(300);
    if (Style() == 3) ShowFrameNumber(3);
  });
  connect(UpDown4, &QSpinBox::valueChanged, this, [this] { Timer1.SetInterval(300); });

  const char* sliderNames[3] = {"TrackBar1", "TrackBar2", "TrackBar3"};
  const char* shapeNames[3] = {"Shape3", "Shape4", "Shape5"};
  const TColor patches[3] = {RGB(255, 0, 0), 55552, 16725815};
  for (int k = 0; k < 3; ++k) {
    TintShapes[k] = new TShape(this, patches[k]);
    TintShapes[k]->setObjectName(shapeNames[k]);
    // Rows are 24 px apart: the patches sit at y 244, 268 and 292. Each 20 px slider starts 2 px
    // higher, so both are centred on 254, 278 and 302. This is the same area as Label5 and
    // UpDown5, which show only for style 4, while these show only for style 3.
    TintShapes[k]->setGeometry(10, 244 + 24 * k, 16, 16);
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(sliderNames[k]);
    // The tooltip starts as "0" to match the starting value; TintChange keeps it equal to the
    // value afterwards.
    s->setRange(-255, 255);
    s->setValue(0);
    s->setTickPosition(QSlider::NoTicks);
    s->setGeometry(30, 242 + 24 * k, 100, 20);
    s->setCursor(Qt::PointingHandCursor);
    s->setFocusPolicy(Qt::NoFocus);
    s->setToolTip("0");
    // `k` is captured by value, so each slider reports its own index.
    connect(s, &QSlider::valueChanged, this, [this, k] { Guarded("tint", [this, k] { TintChange(k); }); });
    TrackBars[k] = s;
  }

  CustomFramePicto = new TImage(this);
  CustomFramePicto->setObjectName("CustomFramePicto");
  CustomFramePicto->SetPicture(
      BuiltinPicture("TForm5/CustomFramePicto.png", PixelFormat::pf32bit, TBitmap(42, 37)));
  CustomFramePicto->move(248, 18);
  CustomFramePicto->setAttribute(Qt::WA_OpaquePaintEvent, false);
  CustomFramePicto->setCursor(Qt::PointingHandCursor);
  CustomFramePicto->setToolTip("PNG...");
  connect(CustomFramePicto, &TImage::mousePressed, this, [this](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Guarded("custom frame", [this] { CustomFramePictoClick(); });
  });
  AutoFitCheckBox = Named(new QCheckBox("Autofit", this), "AutoFitCheckBox", 294, 26, 80, 20);
  // Ticked by default; the box is visible only for style 6.
  AutoFitCheckBox->setChecked(true);
  AutoFitCheckBox->setFocusPolicy(Qt::NoFocus);
  // `clicked` fires only on user clicks, not when the state is set in code.
  connect(AutoFitCheckBox, &QCheckBox::clicked, this, [this] { Timer1.SetInterval(300); });

  Image1 = new TImage(this);
  Image1->setObjectName("Image1");
  // The preview picture is set by the constructor and redrawn in place by Timer1Timer.
  Image1->move(170, 56);

  Button1 = Named(new QPushButton("OK", this), "Button1", 287, 287, 83, 26);
  // The other controls already hold the values the frame step reads, so OK only closes the window.
  connect(Button1, &QPushButton::clicked, this, [this] { close(); });
}

// currentIndex is -1 while nothing is chosen; that case is read as style 0.
int TForm5::Style() const { return std::max(ListOfFrames->currentIndex(), 0); }

TFrameSettings TForm5::Settings() const {
  TFrameSettings s;
  // Off when Form4 does not exist.
  s.On = Form4 && Form4->CheckBox1->isChecked();
  s.Style = Style();
  s.Margin = UpDown1->value();
  s.RealisticNumber = UpDown2->value();
  s.ColouredNumber = UpDown3->value();
  for (int k = 0; k < 3; ++k) s.Tint[k] = TrackBars[k]->value();
  s.Gap = UpDown5->value();
  s.AutoFit = AutoFitCheckBox->isChecked();
  s.LineColour = LineColour();
  return s;
}


void TForm5::showEvent(QShowEvent*) {
  // Placed centrally over the parent each time the window is shown.
  if (parentWidget()) CentreOver(this, parentWidget());
  // Skin 3 is used when Form1 does not exist.
  StyleDropDownList(ListOfFrames, Form1 ? Form1->SkinNumber : 3);
  // Syncs the list to Form1's index, which may have changed while the window was hidden.
  FormActivate();
  // Draws the first preview 200 ms after the window comes up.
  Timer1.SetInterval(200);
  // Lets the brush-stroke preview run again after an earlier close stopped it.
  Closing = false;
  raise();
  activateWindow();
}

// A pending preview is dropped while the window is hidden.
void TForm5::hideEvent(QHideEvent*) { Timer1.SetInterval(0); }

void TForm5::closeEvent(QCloseEvent* e) {
  // DrawFramePreview polls this through hooks.Closing, so a preview already being drawn can stop
  // early.
  Closing = true;
  Timer1.SetInterval(0);
  e->accept();
}

bool TForm5::event(QEvent* e) {
  // The main window may change FrameStyleIndex at any time, so each activation copies it into the
  // list again.
  if (e->type() == QEvent::WindowActivate) Guarded("frames window", [this] { FormActivate(); });
  return QWidget::event(e);
}

void TForm5::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  const bool margin = watched == UpDown1 || watched == UpDown1->findChild<QLineEdit*>();
  const bool gap = watched == UpDown5 || watched == UpDown5->findChild<QLineEdit*>();
  // Only key presses on UpDown1, UpDown5 or their line edits are handled here; other events pass
  // on unchanged.
  if ((margin || gap) && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter takes the typed value and closes the window.
      (margin ? UpDown1 : UpDown5)->interpretText();
      close();
      // The Enter key is consumed here so it goes no further.
      return true;
    }
    // Any other key delays the preview 500 ms, restarting with each key while typing goes on.
    Timer1.SetInterval(500);
  }
  // Style 5's valueChanged handler arms nothing, so a release on the spin box, for example after
  // an arrow click, starts its preview 100 ms later.
  if (watched == UpDown1 && event->type() == QEvent::MouseButtonRelease && Style() == 5) Timer1.SetInterval(100);
  // A wheel sends no release: each notch puts the brush-stroke preview off again, so that it
  // draws once the wheel has stopped.
  if (margin && event->type() == QEvent::Wheel && Style() == 5) Timer1.SetInterval(400);
  return QWidget::eventFilter(watched, event);
}

void TForm5::FormActivate() {
  // The stored index is clamped: no Form1 or a negative index gives 0, and an index of 9 gives 6.
  const int index = Form1 && Form1->FrameStyleIndex >= 0 ? std::min(Form1->FrameStyleIndex, 6) : 0;
  // Not blocked: a real change runs FrameTypeEditChange through the list's signal.
  if (ListOfFrames->currentIndex() != index) ListOfFrames->setCurrentIndex(index);
}

// Fill colour and margin always show. Line colour and swap show for style 1, the realistic number
// for 2, the coloured number and tint for 3, the panel gap for 4, and the custom picture with
// Autofit for 6.
void TForm5::FrameTypeEditChange() {
  const int style = Style();
  AutoFitCheckBox->hide();
  Image2->setVisible(style == 1);
  Label4->setVisible(style == 1);
  Shape2->setVisible(style == 1);
  UpDown2->setVisible(style == 2);
  UpDown3->setVisible(style == 3);
  for (int k = 0; k < 3; ++k) {
    TrackBars[k]->setVisible(style == 3);
    TintShapes[k]->setVisible(style == 3);
  }
  Label5->setVisible(style == 4);
  UpDown5->setVisible(style == 4);
  CustomFramePicto->setVisible(style == 6);
  AutoFitCheckBox->setVisible(style == 6);
  UpDown4->hide();
  Timer1.SetInterval(500);
  // The raw currentIndex is written, which is -1 if the list is empty.
  if (Form1) Form1->FrameStyleIndex = ListOfFrames->currentIndex();
}

void TForm5::ShowFrameNumber(int style) {
  const int number = style == 2 ? UpDown2->value() : UpDown3->value();
  const LanguageTexts& texts = CurrentLanguage();
  // The item's text becomes the language's name for the style plus the number. For example, style
  // 2 with UpDown2 at 7 shows the realistic frame name followed by " 7".
  ListOfFrames->setItemText(
      style, QString::fromStdString(style == 2 ? texts.RealisticFrameText : texts.ColoredFrameText) + " " +
                 QString::number(number));
}

void TForm5::Shape1MouseDown() {
  // An empty result means the dialog was cancelled.
  std::optional<TColor> chosen = Dialogs().ChooseColour(FillColour(), this);
  // Without Form4 the choice is not stored, so the next Timer1Timer puts the swatch back to the
  // default colour.
  if (chosen && Form4) Form4->FrameFillColor = *chosen;
  // On cancel the swatch is reset to the stored colour.
  Shape1->SetColour(chosen ? *chosen : FillColour());
  Timer1.SetInterval(200);
}

void TForm5::Shape2MouseDown() {
  std::optional<TColor> chosen = Dialogs().ChooseColour(LineColour(), this);
  if (chosen && Form4) Form4->FrameLineColor = *chosen;
  Shape2->SetColour(chosen ? *chosen : LineColour());
  Timer1.SetInterval(200);
}

void TForm5::Image2Click() {
  // Reads the swatches rather than Form4, so the swap also shows on screen when Form4 does not
  // exist.
  const TColor fill = Shape1->Colour(), line = Shape2->Colour();
  if (Form4) {
    Form4->FrameFillColor = line;
    Form4->FrameLineColor = fill;
  }
  Shape1->SetColour(line);
  Shape2->SetColour(fill);
  // Only 50 ms, so the swapped preview follows almost at once.
  Timer1.SetInterval(50);
}

void TForm5::TintChange(int k) {
  QSlider* s = TrackBars[k];
  // The tooltip always holds the slider's current value as text.
  s->setToolTip(QString::number(s->value()));
  Timer1.SetInterval(200);
  // The value follows the pointer at once, without the usual hint delay.
  if (isVisible()) QToolTip::showText(QCursor::pos(), s->toolTip(), s);
}

void TForm5::Timer1Timer() {
  // Stops the timer first, so each arming gives exactly one redraw.
  Timer1.SetInterval(0);
  // The swatches are refreshed from Form4, which can pick up colours changed outside this window.
  Shape1->SetColour(FillColour());
  Shape2->SetColour(LineColour());
  TFramePreviewHooks hooks;
  // The hooks let a long preview poll Closing and show its progress in Image1 while it draws.
  hooks.Closing = [this] { return Closing; };
  hooks.Repaint = [this] { Image1->repaint(); };
  DrawFramePreview(Image1->Picture(), Image3, hooks);
  Image1->ApplyAutoSize();
  Image1->update();
}

bool TForm5::LoadCustomFrame(const std::string& path) {
  try {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    // The file's type is judged by its bytes, not by its extension.
    if (DetectImageType(bytes) != ImageFileType::Png) throw EImageError(CurrentText(kTextFrameNotPng));
    TBitmap frame = DecodePng(bytes, PixelFormat::pf32bit);
    // The decoded frame replaces Form1's frame only on success; true is still returned when Form1
    // does not exist.
    if (Form1) Form1->TransparentFrame = std::move(frame);
    return true;
  } catch (const std::exception& e) {
    // Any std::exception from reading, checking or decoding ends here: a message names the path
    // and the reason, and Form1's frame is kept.
    Dialogs().Message(CurrentTextWith(kTextFrameNotUsable, {path, e.what()}));
  }
  return false;
}

void TForm5::CustomFramePictoClick() {
  std::optional<QString> file =
      Dialogs().OpenFile(QString(), QString(), "Portable Network Graphics (*.png)", this);
  if (file) LoadCustomFrame(file->toStdString());
  show();
  raise();
  Timer1.SetInterval(500);
}

void TForm5::LoadSettings(const TSettings& s) {
  {
    QSignalBlocker quiet(ListOfFrames);
    // Blocked and clamped to 0 to 6, so a stored 9 selects item 6 without firing the handler.
    ListOfFrames->setCurrentIndex(std::clamp(s.FrameStyleIndex, 0, 6));
  }
  // The stored value goes to Form1 unclamped.
  if (Form1) Form1->FrameStyleIndex = s.FrameStyleIndex;
  // Setting these values fires their change handlers, which arm the timer; the final
  // SetInterval(0) cancels all those armings.
  UpDown2->setValue(s.RealisticFrame);
  UpDown3->setValue(s.ColouredFrame);
  UpDown4->setValue(s.SpareFrameNumber);
  TrackBars[0]->setValue(s.TintRed);
  TrackBars[1]->setValue(s.TintGreen);
  TrackBars[2]->setValue(s.TintBlue);
  if (Form4) {
    // Only the low 24 bits are kept. For example, 0x01FF0000 becomes 0xFF0000.
    Form4->FrameFillColor = TColor(s.FrameFillColor) & 0xFFFFFF;
    Form4->FrameLineColor = TColor(s.FrameLineColor) & 0xFFFFFF;
  }
  Shape1->SetColour(FillColour());
  Shape2->SetColour(LineColour());
  UpDown1->setValue(s.MarginValue());
  UpDown5->setValue(s.PanelGapValue());
  // Run once after every value is in place, to set which controls are visible.
  FrameTypeEditChange();
  // FrameTypeEditChange has just written the clamped list index into Form1; this puts the stored
  // value back. A stored 9 stays 9 in Form1 while the list shows 6.
  if (Form1) Form1->FrameStyleIndex = s.FrameStyleIndex;
  // No preview is drawn until the window is next shown.
  Timer1.SetInterval(0);
}

void TForm5::StoreSettings(TSettings& s) {
  // The list is brought in line with Form1's index before it is saved.
  FormActivate();
  s.FrameStyleIndex = ListOfFrames->currentIndex();
  s.RealisticFrame = UpDown2->value();
  s.ColouredFrame = UpDown3->value();
  s.SpareFrameNumber = UpDown4->value();
  s.TintRed = TrackBars[0]->value();
  s.TintGreen = TrackBars[1]->value();
  s.TintBlue = TrackBars[2]->value();
  s.FrameFillColor = int(FillColour());
  s.FrameLineColor = int(LineColour());
  // Margin and gap are saved as decimal text.
  s.MarginText = std::to_string(UpDown1->value());
  s.PanelGapText = std::to_string(UpDown5->value());
}
