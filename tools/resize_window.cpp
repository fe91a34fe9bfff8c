/*
 * The resize window: a fixed-size, always-on-top window whose four edit fields, two scroll bars
 * and two check boxes mirror a ResizeFields model held in fields_. Every user change goes the same
 * way: Read copies all the controls into fields_, a model rule (ResizeWidthEdited,
 * ResizeWidthScrolled and so on) updates them, and Show writes the result back. Activation stops
 * any render, closes two other tool windows and fills the model from the main window's source
 * size. OK resamples the source and records it in the history. Closing leaves only the logo in
 * sight and brings up the parameters window.
 */
#include "tools/resize_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QThread>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/store/builtin_picture.h"
#include "localisation/language_texts.h"
#include "platform/qt/cancel_key.h"
#include "parameters/parameters_window.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/named_control.h"
#include "platform/qt/picture_view.h"
#include "platform/qt/window_place.h"
#include "tools/source_modification_window.h"

TForm10* Form10 = nullptr;

namespace {
QString T(int id) { return CurrentCaption(id); }
// The edit's text as a std::string, the form in which ResizeFields keeps its four fields.
std::string S(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

TForm10::TForm10(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("Form10");
  setWindowTitle(T(153));
  setFixedSize(345, 159);
  BuildControls();
  // Enter anywhere in the window is OK.
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    enter->setContext(Qt::WindowShortcut);
    connect(enter, &QShortcut::activated, this, [this] { Guarded("resize", [this] { Button1Click(); }); });
  }
  EscPresses(Button2);
}

void TForm10::BuildControls() {
  // The logo fills the window behind the panel; it is what shows while the window goes away.
  logo = new QLabel(this);
  logo->setGeometry(0, 0, 345, 159);
  logo->setAlignment(Qt::AlignCenter);
  logo->setStyleSheet("background: white;");
  const TBitmap picture = BuiltinPicture("TSplashForm/Image2.png", PixelFormat::pf24bit);
  if (!picture.Empty())
    logo->setPixmap(QPixmap::fromImage(PictureImage(picture).scaled(335, 149, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  logo->hide();
  Panel1 = Named(new QWidget(this), "Panel1", 0, 0, 345, 159);
  // The panel has the window's full size and paints its own background, so the logo beneath it
  // stays covered until closeEvent hides the panel.
  Panel1->setAutoFillBackground(true);

  auto label = [this](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, Panel1);
    l->setGeometry(x, y, w, 18);
    return l;
  };
  Label1 = Named(new QLabel(T(154), Panel1), "Label1", 12, 8, 150, 18);
  Label2 = Named(new QLabel(T(155), Panel1), "Label2", 182, 8, 150, 18);
  Edit1 = Named(new QLineEdit("0", Panel1), "Edit1", 12, 26, 70, 22);
  Edit3 = Named(new QLineEdit("100", Panel1), "Edit3", 90, 26, 46, 22);
  label("%", 139, 28, 14);
  Edit2 = Named(new QLineEdit("0", Panel1), "Edit2", 182, 26, 70, 22);
  Edit4 = Named(new QLineEdit("100", Panel1), "Edit4", 260, 26, 46, 22);
  label("%", 309, 28, 14);
  ScrollBar1 = Named(new QScrollBar(Qt::Horizontal, Panel1), "ScrollBar1", 12, 53, 150, 16);
  ScrollBar2 = Named(new QScrollBar(Qt::Horizontal, Panel1), "ScrollBar2", 182, 53, 150, 16);
  // The maxima come from the model in Show; the minimum of 1 keeps a scroll bar from ever offering
  // zero.
  for (QScrollBar* s : {ScrollBar1, ScrollBar2}) s->setMinimum(1);
  // One above the other, wide enough for their captions in every language.
  CheckBox1 = Named(new QCheckBox(T(156), Panel1), "CheckBox1", 12, 78, 320, 20);
  CheckBox1->setChecked(true);
  CheckBox2 = Named(new QCheckBox(T(157), Panel1), "CheckBox2", 12, 100, 320, 20);
  Button1 = Named(new QPushButton("OK", Panel1), "Button1", 176, 128, 78, 25);
  Button2 = Named(new QPushButton(T(137), Panel1), "Button2", 259, 128, 78, 25);

  // Every user edit follows the field rules (typing and pasting alike); the program's own
  // writes do not.
  auto onEdit = [this](QLineEdit* e, void (*apply)(ResizeFields&)) {
    connect(e, &QLineEdit::textEdited, this, [this, apply] {
      Guarded("resize", [&] {
        // Read refreshes every field first, so the rule sees the other fields exactly as they are
        // shown. Show then writes back whatever the rule changed.
        apply(Read());
        Show(fields_);
      });
    });
  };
  onEdit(Edit1, ResizeWidthEdited);
  onEdit(Edit2, ResizeHeightEdited);
  onEdit(Edit3, ResizeWidthPercentEdited);
  onEdit(Edit4, ResizeHeightPercentEdited);
  // A scroll bar acts only while it has the focus: the program's own settings move it too.
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int v) {
    if (!ScrollBar1->hasFocus()) return;
    ResizeWidthScrolled(Read(), v);
    Show(fields_);
  });
  connect(ScrollBar2, &QScrollBar::valueChanged, this, [this](int v) {
    if (!ScrollBar2->hasFocus()) return;
    ResizeHeightScrolled(Read(), v);
    Show(fields_);
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
    Read().KeepRatio = on;
    // Unticking only records the flag; no field changes.
    if (!on) return;
    ScrollBar1->setFocus();
    ResizeKeepRatioTicked(fields_);
    Show(fields_);
  });
  connect(CheckBox2, &QCheckBox::clicked, this, [this](bool on) {
    Read().DesktopSize = on;
    if (!on) return;
    // The virtual geometry covers the whole desktop of the primary screen's group, so two 1920 x
    // 1080 screens side by side give 3840 x 1080.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    ResizeDesktopTicked(fields_, desktop.width(), desktop.height());
    Show(fields_);
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded("resize", [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

ResizeFields& TForm10::Read() {
  fields_.Width = S(Edit1);
  fields_.Height = S(Edit2);
  fields_.WidthPercent = S(Edit3);
  fields_.HeightPercent = S(Edit4);
  fields_.KeepRatio = CheckBox1->isChecked();
  fields_.DesktopSize = CheckBox2->isChecked();
  return fields_;
}

void TForm10::Show(const ResizeFields& f) {
  auto set = [](QLineEdit* e, const std::string& text) {
    const QString t = QString::fromStdString(text);
    // setText moves the caret to the end and clears the selection, so a field whose text is
    // unchanged is left alone and keeps the user's caret.
    if (e->text() != t) e->setText(t);
  };
  set(Edit1, f.Width);
  set(Edit2, f.Height);
  set(Edit3, f.WidthPercent);
  set(Edit4, f.HeightPercent);
  // While the model is written into the controls, the blockers keep them from emitting signals
  // back into the handlers.
  QSignalBlocker b1(ScrollBar1), b2(ScrollBar2), b3(CheckBox1), b4(CheckBox2);
  // The maximum is set before the value: with the old maximum at 100, a value of 250 would
  // otherwise be clamped to 100.
  ScrollBar1->setMaximum(f.WidthScrollMax());
  ScrollBar2->setMaximum(f.HeightScrollMax());
  ScrollBar1->setValue(f.WidthScroll);
  ScrollBar2->setValue(f.HeightScroll);
  CheckBox1->setChecked(f.KeepRatio);
  CheckBox2->setChecked(f.DesktopSize);
}

void TForm10::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (Form4 && Form4->isVisible()) Form4->hide();
  // This undoes what closeEvent did, because the same window is shown again.
  logo->hide();
  Panel1->show();
  setWindowTitle(T(153));
  if (Form1) CentreOver(this, Form1);
}

void TForm10::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // This acts only when the window gains activation, not when it loses it.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Guarded("resize", [this] { FormActivate(); });
}

void TForm10::FormActivate() {
  // The render is asked to stop, and pending events run, before the model is reset from the source
  // size.
  Host().AbortRender = true;
  EventLoop::Instance().ProcessMessages();
  if (Form11 && Form11->isVisible()) Form11->close();
  if (Form4 && Form4->isVisible()) Form4->close();
  // Without a main window, the model starts from a 1 x 1 source.
  fields_ = ResizeStart(Form1 ? Form1->SourceWidth : 1, Form1 ? Form1->SourceHeight : 1);
  Show(fields_);
  Edit3->setFocus();
  // The width percentage starts selected, so typing replaces its 100.
  Edit3->selectAll();
}

void TForm10::closeEvent(QCloseEvent* e) {
  // Only the logo shows while the window goes away.
  Panel1->hide();
  setWindowTitle(QString());
  logo->raise();
  logo->show();
  e->accept();
  Host().ShowParametersWindow();
}

void TForm10::Button1Click() {
  // ResizeChosenSize may adjust the fields; Show puts any such change on screen before the window
  // closes.
  const auto [w, h] = ResizeChosenSize(Read());
  Show(fields_);
  Form1->TrackBar3->setValue(100);
  for (TImage* image : {Form1->Image1, Form1->Image2}) {
    image->AutoSize = true;
    image->ApplyAutoSize();
  }
  // The panes settle before the pictures are resampled.
  QThread::msleep(200);
  const bool resized = Form1->resizesource(w, h);
  // The window closes whether or not the resize succeeded.
  close();
  // Out of memory: the pictures, the status line and the history stay as they were.
  if (!resized) return;
  if (Form4) {
    // The preview crop starts again at 220, with a blank 220 x 220 preview picture, and the
    // preview timer is set to 300 ms.
    Form4->ResetPreviewCrop(Form1->Image1->Picture(), 220);
    AppHost::Instance().PreviewPicture = TBitmap(220, 220);
    Form4->Timer1.SetInterval(300);
  }
  Form1->ShowSourceStatus(TForm1::TPhotoLine::WithoutResolution);
  // Both panes are saved to the history, so undo sees the resized source and its result together.
  Form1->SaveToHistory(kHistorySource);
  Form1->SaveToHistory(kHistoryResult);
}
