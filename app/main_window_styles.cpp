// The main window's window-style commands: the three style choices, the Insert key's cycle and
// the routine that applies a style with the pictures and window states that go with it.
#include <QActionGroup>

#include "engine/store/builtin_picture.h"
#include "engine/text_list.h"
#include "app/main_window.h"
#include "app/app_host.h"
#include "app/styles.h"
#include "localisation/donation_window.h"
#include "localisation/credits_window.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/effect_thumbnail_window.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "tools/batch_window.h"
#include "tools/frames_window.h"
#include "tools/print_preview_window.h"
#include "tools/source_modification_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

namespace {
// Setting a window flag re-creates the native window and hides it; a visible window is shown
// again, a hidden one keeps the flag for when it shows.
void KeepOnTop(QWidget* w) {
  if (!w || w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
  const bool shown = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (shown) w->show();
}

// The choice that stands for style `number`.
QAction* StyleAction(const TForm1& f, int number) {
  return number == 1 ? f.Carbon1 : number == 2 ? f.Slate1 : f.Obsidian1;
}
}  // namespace

void TForm1::WireStyles() {
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  auto make = [&](QAction*& action, int number, const char* name, void (TForm1::*click)()) {
    action = new QAction(QString::fromLatin1(FindWindowStyle(number)->caption), this);
    action->setObjectName(name);
    action->setCheckable(true);
    group->addAction(action);
    // A choice made during a render applies once the render has ended (applying hides the
    // parameters window and re-creates windows); until then the tick stays on the style in use.
    connect(action, &QAction::triggered, this, [this, click] {
      if (RenderGuarded()) StyleAction(*this, SkinNumber)->setChecked(true);
      AfterRender([this, click] { Guarded("changing the window style", [&] { (this->*click)(); }); });
    });
  };
  make(Carbon1, 1, "Carbon1", &TForm1::Carbon1Click);
  make(Slate1, 2, "Slate1", &TForm1::Slate1Click);
  make(Obsidian1, 3, "Obsidian1", &TForm1::Obsidian1Click);

  PaneCursor = HandCursor();
  Image1->setCursor(PaneCursor);
  Image2->setCursor(PaneCursor);
}

void TForm1::Carbon1Click() { ApplyWindowStyle(1); }
void TForm1::Slate1Click() { ApplyWindowStyle(2); }
void TForm1::Obsidian1Click() { ApplyWindowStyle(3); }

void TForm1::NextWindowStyle() {
  if (RenderGuarded()) return;
  EventLoop& loop = EventLoop::Instance();
  hide();
  if (Form4) Form4->hide();
  loop.ProcessMessages();
  if (Carbon1->isChecked())
    Obsidian1Click();
  else if (Obsidian1->isChecked())
    Slate1Click();
  else
    Carbon1Click();
  loop.ProcessMessages();
  show();
  // Shown again, the window takes the keyboard back, so the next key reaches it too.
  raise();
  activateWindow();
}

void TForm1::ApplyWindowStyle(int number) {
  const WindowStyleInfo* style = FindWindowStyle(number);
  if (!style) return;
  if (Form16) Form16->close();
  if (Form4) Form4->hide();
  SkinNumber = number;

  // An unknown style is reported and the rest still follows the chosen number, so the pictures
  // and the tick always agree with SkinNumber.
  if (!SetApplicationStyle(QString::fromLatin1(style->name)))
    Dialogs().Message(CurrentTextWith(kTextWindowStyleMissing, {style->name}));
  if (Form14) Form14->FitMenuBar();

  NegativeMenuIcons = number == 1;
  StyleArrow = style->arrow;
  StyleInnerShadow = style->innerShadow;
  StyleReflections[0] = style->reflections[0];
  StyleReflections[1] = style->reflections[1];
  DownArrow = BuiltinPicture(std::string("TForm4/") + style->arrow + ".png", PixelFormat::pf32bit);
  // The pictures that go with the style: its arrow and inner shadow on the parameters window,
  // its pair of reflections on the toolbar; the others are hidden.
  if (Form4) Form4->ShowStylePictures(number);
  for (int i = 0; i < 6; ++i) Reflections[std::size_t(i)]->setVisible(i / 2 == number - 1);
  if (number != 1) EventLoop::Instance().ProcessMessages();

  StyleAction(*this, number)->setChecked(true);

  // The panes' pattern follows the style.
  PaintBox1->update();
  PaintBox2->update();

  ScrollBox1->setAcceptDrops(true);
  if (Form2) Form2->setAcceptDrops(true);
  if (Form2) EmphasiseCaption(Form2->Button5);

  for (QWidget* w : std::initializer_list<QWidget*>{Form2, Form5, Form6, Form8, Form9, Form11, Form12, Form13})
    KeepOnTop(w);
  if (number == 1) KeepOnTop(Form14);
}
