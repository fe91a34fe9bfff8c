// The script window: the grid's commands and value boxes, script files through the window, the
// docking beside the parameters window, the picture steps, and runs through a recording effect
// method: order, values, empty rows, the final pass, a stop, an error, a second Run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStringEncoder>
#include <QWindow>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <optional>
#include <stdexcept>

#include "common/test_pictures.h"
#include "engine/operations/colour.h"
#include "engine/operations/histogram.h"
#include "engine/text_list.h"
#include "parameters/effect_thumbnail_window.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/table/effect_table.h"
#include "parameters/window_layout.h"
#include "platform/qt/animated_strip.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/window_place.h"
#include "qt/window_fixture.h"
#include "tools/batch_window.h"
#include "localisation/languages.h"
#include "platform/graphics/imageio.h"
#include "tools/pause_window.h"
#include "tools/script_window.h"
#include "common/scratch.h"

namespace fs = std::filesystem;

namespace {
struct Call {
  int effect;
  std::array<int, 5> params;
  bool newPainting;
  bool frameTicked;
  std::uint64_t source;
  bool inPause;
};

struct ScriptWindow : WindowTest {
  std::vector<Call> calls;
  std::function<void(int call)> behaviour;
  std::uint64_t start = 0;

  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(Gradient(30, 20), Gradient(30, 20));
    start = PictureHash(Form1->Image1->Picture());
    ShowMainWindow();
    EventLoop::Instance().OnIdle = [] { Form1->AppIdle(); };
    Form15->PauseMs = 10;
    // Each effect fills the result with a colour of its own, at the source's size.
    Form1->EffectMethodHook = [this](int effect) {
      h.Busy = true;
      Call c{effect, {}, h.NewPainting, Form4->CheckBox1->isChecked(), PictureHash(Form1->Image1->Picture()),
             Form15->Pausing()};
      for (int k = 0; k < 5; ++k) c.params[std::size_t(k)] = h.Param(k);
      calls.push_back(c);
      TBitmap drawing(Form1->Image1->Picture().Width(), Form1->Image1->Picture().Height());
      drawing.Fill(RGB(effect + 1, int(calls.size()), 7));
      Form1->Image2->SetPicture(std::move(drawing));
      if (behaviour) behaviour(int(calls.size()));
      return MethodEnd::Finalize;
    };
  }
  void TearDown() override {
    Form1->EffectMethodHook = nullptr;
    Form1->Timer1.SetInterval(0);
    Form14->Timer2.SetInterval(0);
    Form14->hide();
    Form4->hide();
    Form1->hide();
    EventLoop::Instance().OnIdle = nullptr;
    WindowTest::TearDown();
  }
  static void Row(int row, TScriptRow cells) {
    Form14->Script.SetRow(row, std::move(cells));
    Form14->ShowScript();
  }
  static TScriptRow Effect(int code, std::array<const char*, 5> values = {"", "", "", "", ""}) {
    return {"effect", values[0], values[1], values[2], values[3], values[4], std::to_string(code)};
  }
  static TScriptRow Command(int code, const char* a = "", const char* b = "") {
    return {"command", a, b, "", "", "", std::to_string(code)};
  }
  void RunScript() {
    Form14->SpeedButton1Click();
    ASSERT_EQ(Form14->Timer2.Interval(), 1000);
    Form14->Timer2Timer();
  }
  // "Process" in the batch window: `during` sees the windows while the effect is chosen, then
  // "Draw !" makes the choice.
  static void ChooseForTheBatch(const std::function<void()>& during) {
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      if (!Form4->isVisible() || !Form4->isModal()) return;
      chooser.stop();
      during();
      Form4->SpeedButton1Click();
    });
    chooser.start(0);
    Form2->Button5Click();
  }
  // Stands in for a window manager that frames windows late, as X's does: from the making of
  // its native window on, the platform reports no frame around a window given to FrameLate,
  // until FrameArrives frames it where it stands (Qt hears of that frame only with the window's
  // next move) or, as a window manager may, with its frame's corner at `at`, a place the window
  // had before. The platform takes a window's frame when it is placed.
  struct LateFrames : QObject {
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::WinIdChange)
        if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle()) {
          window->setFlags(window->flags() | Qt::FramelessWindowHint);
          window->setFramePosition(window->framePosition());
        }
      return false;
    }
  } lateFrames;
  void FrameLate(QWidget* w) { w->installEventFilter(&lateFrames); }
  void FrameArrives(QWidget* w, std::optional<QPoint> at = {}) {
    w->removeEventFilter(&lateFrames);
    QWindow* window = w->windowHandle();
    window->setFlags(window->flags() & ~Qt::FramelessWindowHint);
    // Where it stands: the frame around its client area, as around the main window's.
    const QMargins m = Form1->windowHandle()->frameMargins();
    window->setFramePosition(at.value_or(w->geometry().topLeft() - QPoint(m.left(), m.top())));
    QCoreApplication::processEvents();
  }
  // The window's frame as the platform has it.
  static QRect PlatformFrame(const QWidget* w) { return w->geometry().marginsAdded(w->windowHandle()->frameMargins()); }
  std::vector<int> Effects() const {
    std::vector<int> e;
    for (const Call& c : calls) e.push_back(c.effect);
    return e;
  }
  // The windows as a run leaves them, whatever ended it.
  void ExpectWindowsBack() {
    EXPECT_FALSE(Form14->Running());
    EXPECT_TRUE(Form14->isEnabled());
    EXPECT_TRUE(Form4->isEnabled());
    EXPECT_TRUE(Form1->Savecurrentimage1->isEnabled());
    EXPECT_FALSE(Form1->RenderGuarded());
    EXPECT_TRUE(Form1->Image6->isHidden());
  }
};

// Rows run in order with their values; empty cells keep the stored values and empty rows are
// no steps. "Don't erase background" serves the next painting 4 row only. Every render is
// waited for, also one that begins after the pause. The source comes back at the end.
TEST_F(ScriptWindow, RowsRunInOrderWithTheirValues) {
  Row(1, Effect(1, {"10", "20", "", "", ""}));
  Row(3, Command(kScriptKeepBackground));
  Row(4, Effect(7));
  Row(5, Effect(7));
  const int steps = Form1->History.HistoryCount();
  RunScript();
  ASSERT_EQ(Effects(), (std::vector<int>{1, 7, 7}));
  EXPECT_EQ(calls[0].params, (std::array<int, 5>{10, 20, Defaults[1][2], Defaults[1][3], Defaults[1][4]}));
  EXPECT_EQ(calls[1].params, Defaults[7]);
  EXPECT_FALSE(calls[1].newPainting);
  EXPECT_TRUE(calls[2].newPainting);
  for (const Call& c : calls) EXPECT_FALSE(c.inPause);  // each began after its pause
  EXPECT_EQ(Form4->Params[1][0], 10);
  // Three results and the source put back.
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 4);
  EXPECT_EQ(PictureHash(Form1->Image1->Picture()), start);
  EXPECT_EQ(Get(Form1->Image2->Picture(), 0, 0), (std::array<int, 3>{8, 3, 7}));
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_TRUE(Form14->isVisible());
  ExpectWindowsBack();
}

// With a finishing option ticked the rows draw without it, and one final pass frames the last
// result once; with none ticked no final pass runs.
TEST_F(ScriptWindow, FrameTextureAndTextOnceAtTheEnd) {
  Row(1, Effect(1));
  Row(2, Effect(2));
  Form4->CheckBox1->setChecked(true);
  RunScript();
  ASSERT_EQ(Effects(), (std::vector<int>{1, 2, kNoEffect}));
  EXPECT_FALSE(calls[0].frameTicked);
  EXPECT_FALSE(calls[1].frameTicked);
  EXPECT_TRUE(calls[2].frameTicked);
  EXPECT_NE(calls[2].source, start);  // the last result, made the source
  EXPECT_TRUE(Form4->CheckBox1->isChecked());
  EXPECT_EQ(PictureHash(Form1->Image1->Picture()), start);
  EXPECT_GT(Form1->Image2->Picture().Width(), 30);  // framed
  // The framed drawing is still the last row's.
  EXPECT_EQ(Form1->Label4->text().toStdString(), EffectName(2, CurrentText) + "   ");
  ExpectWindowsBack();

  calls.clear();
  Form4->CheckBox1->setChecked(false);
  RunScript();
  EXPECT_EQ(Effects(), (std::vector<int>{1, 2}));
}

// A confirmed stop in the second of three rows ends the run: the partial drawing stays, the
// options and windows come back, the source is not put back. Run pressed during a run does
// nothing.
TEST_F(ScriptWindow, StopAndSecondRun) {
  Row(1, Effect(1));
  Row(2, Effect(2));
  Row(3, Effect(1));
  Row(4, Command(kScriptInvert));
  Form4->CheckBox4->setChecked(true);
  bool secondRunArmed = true;
  behaviour = [&](int call) {
    if (call != 2) return;
    Form14->SpeedButton1Click();
    Form14->Timer2Timer();
    secondRunArmed = Form14->Timer2.Interval() > 0;
    h.AbortRender = true;
  };
  RunScript();
  EXPECT_EQ(Effects(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(secondRunArmed);
  EXPECT_EQ(Get(Form1->Image2->Picture(), 0, 0), (std::array<int, 3>{3, 2, 7}));
  EXPECT_EQ(PictureHash(Form1->Image1->Picture()), start);  // never inverted
  EXPECT_TRUE(Form4->CheckBox4->isChecked());
  EXPECT_TRUE(dialogs.Messages.empty());
  ExpectWindowsBack();
}

// An error ends the run with a message naming the row; the script window closes.
TEST_F(ScriptWindow, AnErrorNamesTheRow) {
  Row(1, Effect(1));
  Row(2, Effect(2));
  behaviour = [&](int call) {
    if (call == 2) throw std::runtime_error("no paper");
  };
  Form14->ShowOnTop();
  RunScript();
  EXPECT_EQ(Effects(), (std::vector<int>{1, 2}));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages.front(), "The script stopped at row 2: The drawing could not be made: no paper");
  EXPECT_FALSE(Form14->isVisible());
  ExpectWindowsBack();
}

// The grid is checked before the first row: a script that cannot run names the row and runs
// nothing.
TEST_F(ScriptWindow, ScriptsThatCannotRunRunNothing) {
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {{"30", "row 2: 30 is no action's code"},
               {"999", "row 2: 999 is no action's code"},
               {"abc", "row 2: its code is not a whole number"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dialogs.Messages.clear();
    Row(1, Effect(1));
    Row(2, {"x", "", "", "", "", "", c.code});
    Form4->show();
    Form14->SpeedButton1Click();
    EXPECT_EQ(Form14->Timer2.Interval(), 0);
    EXPECT_TRUE(Form4->isVisible());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_NE(dialogs.Messages.front().find(c.message), std::string::npos) << dialogs.Messages.front();
  }
  // In the user's language.
  SetCurrentLanguage(TextList::Builtin("lang/German.txt"));
  dialogs.Messages.clear();
  Form14->SpeedButton1Click();
  SetCurrentLanguage(EnglishText());
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages.front(),
            "Das Skript kann nicht laufen: Zeile 2: ihr Code ist keine ganze Zahl. Nichts wurde geändert.");
  EXPECT_TRUE(calls.empty());
}

// Esc anywhere during the pause reaches the main window's key handler, which asks whether to
// stop the render; the pause ends by its timer.
TEST_F(ScriptWindow, EscDuringThePauseAsksToStop) {
  EventLoop::Instance().OnIdle = nullptr;
  h.Busy = true;
  dialogs.Answers = {true};
  Form15->PauseMs = 50;
  QTimer::singleShot(5, [] {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Form14, &esc);
  });
  Form15->Pause();
  EXPECT_EQ(Form15->ModalResult, 127);
  EXPECT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_TRUE(h.AbortRender);
  h.Busy = false;
}

// A modal box open during the pause takes its own Esc: the box closes with Cancel and no stop
// question follows.
TEST_F(ScriptWindow, AModalBoxTakesItsOwnEscDuringThePause) {
  EventLoop::Instance().OnIdle = nullptr;
  h.Busy = true;
  Form15->PauseMs = 100;
  h.AbortRender = false;
  int answer = -1;
  QTimer::singleShot(5, [&] {
    QMessageBox box(QMessageBox::Question, "Interrupt process (ESC)", "Stop?", QMessageBox::Ok | QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(20, [&box] {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &esc);
    });
    QTimer::singleShot(1000, &box, [&box] { box.done(-2); });  // never left hanging
    answer = box.exec();
  });
  Form15->Pause();
  EXPECT_EQ(answer, QMessageBox::Cancel);
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_FALSE(h.AbortRender);
  h.Busy = false;
}

// A script of picture commands only stays stoppable: Esc on the main window asks, and a
// confirmed stop ends the run after the row under way. Closing the main window, by Ctrl+Q or by
// its frame's close button, ends the run the same way, without a question.
TEST_F(ScriptWindow, EscOrClosingStopsAScriptOfCommandsOnly) {
  std::vector<TScriptRow> rows(1, Form14->Script.Row(0));
  for (int i = 0; i < 2000; ++i) rows.push_back(Command(kScriptInvert));
  Form14->Script = TScript(rows);
  Form14->ShowScript();
  struct Case {
    const char* stop;
    std::function<void()> send;
    std::size_t questions;
  } cases[] = {
      // As the platform hands a key to the main window.
      {"Esc",
       [] {
         QCoreApplication::postEvent(Form1->windowHandle(),
                                     new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
       },
       1},
      {"Ctrl+Q", [] { Form1->Quitter1->trigger(); }, 0},
      // As the window manager asks the window to close (Alt+F4, the frame's button).
      {"close button", [] { QCoreApplication::postEvent(Form1->windowHandle(), new QCloseEvent); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    ShowMainWindow();
    LoadPanes(Gradient(30, 20), Gradient(30, 20));
    dialogs.Questions.clear();
    dialogs.Answers = {true};
    // The stop once the run is a few rows in.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
      if (!Form14->Running() || Form14->CurrentRow() < 3) return;
      stop.stop();
      c.send();
    });
    stop.start(0);
    RunScript();
    EXPECT_EQ(dialogs.Questions.size(), c.questions);
    const int rowsRun = Form14->CurrentRow();
    EXPECT_GE(rowsRun, 3);
    EXPECT_LT(rowsRun, 10);
    // Stopped there: the source is not put back, an odd number of rows left it inverted.
    EXPECT_EQ(PictureHash(Form1->Image1->Picture()) == start, rowsRun % 2 == 0);
    ExpectWindowsBack();
    Form1->ShuttingDown = false;
  }
}

// A row stopped while it draws leaves the picture a stopped "Draw !" leaves, here after a
// script made the result smaller than the source: the pane, the recorded size and the zoom
// agree with that picture, which is what would be saved.
TEST_F(ScriptWindow, AStoppedEffectRowLeavesAConsistentResult) {
  Form1->EffectMethodHook = nullptr;
  LoadPanes(Gradient(400, 250), Gradient(400, 250));
  Row(1, Command(kScriptResizeRight, "200", "125"));
  Row(2, Effect(4));
  dialogs.Answers = {true};
  QTimer stopper;
  bool asked = false;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    QString shown = Form1->Label3->text();
    shown.chop(1);
    if (!asked && h.Busy && shown.toInt() >= 40) {
      asked = true;
      Form1->EscapeDuringRender();
    }
  });
  stopper.start(0);
  RunScript();
  stopper.stop();
  ASSERT_TRUE(asked);
  const TBitmap& result = Form1->Image2->Picture();
  EXPECT_EQ(Form1->TrackBar3->value(), 100);
  EXPECT_EQ(Form1->Label2->text(), "100 %");
  EXPECT_EQ(Form1->Image2->width(), result.Width());
  EXPECT_EQ(Form1->Image2->height(), result.Height());
  EXPECT_EQ(h.ResultWidth, result.Width());
  EXPECT_EQ(h.ResultHeight, result.Height());
  ExpectWindowsBack();
}

// Store, resize and retrieve: the retrieved picture keeps its size, and the pane's recorded
// size follows it. The swap starts the preview again at its corner at full size.
TEST_F(ScriptWindow, PictureSteps) {
  Row(1, Command(kScriptStoreLeft));
  Row(2, Command(kScriptResizeLeft, "20", "10"));
  Row(3, Command(kScriptResizeRight, "1", "10"));  // too small: nothing happens
  Row(4, Command(kScriptRetrieveRight));
  Row(5, Command(kScriptRotateRight));
  RunScript();
  EXPECT_TRUE(calls.empty());
  // Turned: the stored 30 x 20 source in the result pane, 20 x 10 source put back as 30 x 20.
  EXPECT_EQ(Form1->Image2->Picture().Width(), 20);
  EXPECT_EQ(Form1->Image2->Picture().Height(), 30);
  EXPECT_EQ(h.ResultWidth, 20);
  EXPECT_EQ(PictureHash(Form1->Image1->Picture()), start);
  EXPECT_EQ(Form1->SourceWidth, 30);
  EXPECT_EQ(Form14->StoredBitmap.Width(), 30);

  Form1->Image2->SetPicture(Grey(30, 20, 9));
  Form4->TrackBar6->setValue(60);
  Form4->PanStart = {5, 5};
  h.Origin = {7, 7};
  Form14->swapimages();
  EXPECT_EQ(Get(Form1->Image1->Picture(), 0, 0), (std::array<int, 3>{9, 9, 9}));
  EXPECT_EQ(PictureHash(Form1->Image2->Picture()), start);
  EXPECT_EQ(Form4->TrackBar6->value(), 25);
  EXPECT_EQ(Form4->PreviewZoom, 100);
  EXPECT_EQ(Form4->PanStart.X, 0);
  EXPECT_EQ(h.Origin.X, 0);
  EXPECT_EQ(h.Origin.Y, 0);
}

// Automatic contrast (0.23, 25) changes the source and records it once; invert turns both
// pictures and records both. The run ends with the starting source put back.
TEST_F(ScriptWindow, AutomaticContrastAndInvert) {
  TBitmap contrasted = Form1->Image1->Picture();
  EqualizeHistogram(contrasted, 0.23f);
  BoostLocalContrast(contrasted, contrasted, 25);
  ASSERT_NE(PictureHash(contrasted), start);
  TBitmap negative = Form1->Image1->Picture();
  NegateBitmap(negative);
  struct Case {
    int code;
    int steps;  // history steps of the row
    std::uint64_t source, result;  // the source it leaves (read through a store row) and the result
  } cases[] = {{kScriptAutoContrast, 1, PictureHash(contrasted), start},
               {kScriptInvert, 2, PictureHash(negative), PictureHash(negative)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LoadPanes(Gradient(30, 20), Gradient(30, 20));
    Form14->Script.Clear();
    Row(1, Command(c.code));
    Row(2, Command(kScriptStoreLeft));
    const int steps = Form1->History.HistoryCount();
    RunScript();
    EXPECT_EQ(Form1->History.HistoryCount(), steps + c.steps + 1);
    EXPECT_EQ(PictureHash(Form14->StoredBitmap), c.source);
    EXPECT_EQ(PictureHash(Form1->Image2->Picture()), c.result);
    EXPECT_EQ(PictureHash(Form1->Image1->Picture()), start);
  }
}

// The pop-up's commands write the current row; value boxes set a value and apply the row.
TEST_F(ScriptWindow, GridCommands) {
  struct Rowed {
    const char* name;
    int code;
  } commands[] = {{"Storeleftpanelimage1", 105}, {"Storerightpanelimage1", 106},
                  {"Retrievestoredimagetoleftpanel1", 107}, {"Retrievestoredimagetorightpanel1", 108},
                  {"Swapleftandrightimages1", 110},  {"Restoresourceimage1", 111},
                  {"Automaticcontrast1", 102},       {"Invertcolors1", 112},
                  {"NoBlankDest", 113}};
  for (const Rowed& c : commands) {
    QAction* action = Form14->CommandAction(c.code);
    ASSERT_TRUE(action) << c.name;
    EXPECT_EQ(action->objectName(), c.name);
    Form14->SetCurrentRow(3);
    action->trigger();
    EXPECT_EQ(Form14->Script.Row(3), (TScriptRow{action->text().toStdString(), "", "", "", "", "", std::to_string(c.code)}));
    EXPECT_EQ(Form14->CurrentRow(), 3);
  }
  // The main window's rotations are no pop-up command.
  EXPECT_EQ(Form14->CommandAction(kScriptRotateLeft), nullptr);
  EXPECT_EQ(Form14->CommandAction(kScriptRotateRight), nullptr);
  // An effect with three sliders leaves the last two value cells empty; the row moves down.
  Form4->ListBox1->ItemIndex = EffectItem(21);
  Form4->ListBox1Click();
  Form4->Sliders[0]->setValue(77);
  Form14->SetCurrentRow(5);
  Form14->Addcurrenteffect1->trigger();
  EXPECT_EQ(Form14->Script.Row(5), (TScriptRow{Form4->ListBox1->Items[9].toStdString(), "77",
                                               std::to_string(Defaults[21][1]), std::to_string(Defaults[21][2]), "", "",
                                               "21"}));
  EXPECT_EQ(Form14->CurrentRow(), 6);
  Form14->SetCurrentRow(49);
  Form14->Addcurrenteffect1->trigger();
  EXPECT_EQ(Form14->CurrentRow(), 49);

  // The resize asks for the size, offering the source's; sizes below 1 change nothing.
  dialogs.Inputs = {QString("640"), QString("480"), QString("0"), QString("10"), std::nullopt};
  Form14->SetCurrentRow(7);
  Form14->CommandAction(kScriptResizeRight)->trigger();
  EXPECT_EQ(Form14->Script.Row(7), (TScriptRow{"Resize right image", "640", "480", "", "", "", "109"}));
  EXPECT_EQ(dialogs.Prompts, (std::deque<QString>{"x = ", "y = "}));
  EXPECT_EQ(dialogs.Offered, (std::deque<QString>{"30", "20"}));
  Form14->CommandAction(kScriptResizeLeft)->trigger();
  Form14->CommandAction(kScriptResizeLeft)->trigger();
  EXPECT_EQ(Form14->Script.Cell(6, 7), "109");

  // Delete and insert move the rows below.
  Form14->SetCurrentRow(6);
  Form14->Deleteline1->trigger();
  EXPECT_EQ(Form14->Script.Cell(6, 6), "109");
  Form14->Insertline1->trigger();
  EXPECT_EQ(Form14->Script.RowCount(), 51);
  EXPECT_EQ(Form14->Script.Cell(6, 7), "109");
  EXPECT_EQ(Form14->StringGrid1->rowCount(), 50);

  // A value cell of an empty row: the box, then code 0 applied (pencil sketch 1) with the value.
  dialogs.Prompts.clear();
  dialogs.Inputs = {QString("33")};
  Form14->StringGrid1MouseUp(10, 2, Qt::RightButton, QPoint());
  EXPECT_EQ(dialogs.Prompts, (std::deque<QString>{"# = "}));
  EXPECT_EQ(Form14->Script.Cell(2, 10), "33");
  EXPECT_EQ(Form4->ListBox1->ItemIndex, 1);
  EXPECT_EQ(Form4->Sliders[1]->value(), 33);
  EXPECT_EQ(Form14->StringGrid1->currentColumn(), 0);
  // The action column: the left button opens the pop-up, the right one does not.
  bool popupShown = false;
  QTimer::singleShot(0, [&] {
    popupShown = Form14->PopupMenu1->isVisible();
    Form14->PopupMenu1->close();
  });
  Form14->StringGrid1MouseUp(10, 0, Qt::LeftButton, QPoint(10, 10));
  EXPECT_TRUE(popupShown);
  popupShown = false;
  Form14->StringGrid1MouseUp(10, 0, Qt::RightButton, QPoint(10, 10));
  EXPECT_FALSE(popupShown);
  // A value the row's run could not read as a number is not taken: the cell keeps its value and
  // the loader's message for that cell says why, in the user's language, as a script file holding
  // one would be refused.
  // An effect row's empty cell leaves its slider as it is; a resize row's size is never empty.
  const struct {
    int row, column;
    const char* typed;
    const char* taken;  // nullptr: the cell keeps what it had
    const char* said;
  } values[] = {{5, 1, "abc", nullptr, "row 5: \"abc\" in column 1 is not a whole number"},
                {5, 2, "1.5", nullptr, "row 5: \"1.5\" in column 2 is not a whole number"},
                {5, 1, "", "", nullptr},
                {7, 1, "x640", nullptr, "row 7: \"x640\" in column 1 is not a whole number"},
                {7, 2, "", nullptr, "row 7: \"\" in column 2 is not a whole number"},
                {7, 2, " 360 ", " 360 ", nullptr}};
  for (const auto& v : values) {
    SCOPED_TRACE(std::to_string(v.row) + "," + std::to_string(v.column) + ": " + v.typed);
    const std::string before = Form14->Script.Cell(v.column, v.row);
    dialogs.Inputs = {QString(v.typed)};
    dialogs.Messages.clear();
    Form14->StringGrid1MouseUp(v.row, v.column, Qt::RightButton, QPoint());
    EXPECT_EQ(Form14->Script.Cell(v.column, v.row), v.taken ? std::string(v.taken) : before);
    EXPECT_EQ(dialogs.Messages, v.said ? std::deque<std::string>{v.said} : std::deque<std::string>{});
  }
  SetCurrentLanguage(TextList::Builtin("lang/German.txt"));
  dialogs.Inputs = {QString("1.5")};
  dialogs.Messages.clear();
  Form14->StringGrid1MouseUp(5, 2, Qt::RightButton, QPoint());
  SetCurrentLanguage(EnglishText());
  EXPECT_EQ(dialogs.Messages, std::deque<std::string>{"Zeile 5: \"1.5\" in Spalte 2 ist keine ganze Zahl"});
  // Just after a load, clicks do nothing.
  Form14->Timer1.SetInterval(500);
  Form14->StringGrid1MouseUp(10, 2, Qt::LeftButton, QPoint());
  EXPECT_EQ(Form14->Script.Cell(2, 10), "33");

  // "New script": Cancel keeps the script, OK empties it.
  dialogs.Answers = {false, true};
  Form14->Newscript1->trigger();
  EXPECT_EQ(Form14->Script.Cell(6, 7), "109");
  Form14->Newscript1->trigger();
  EXPECT_EQ(Form14->Script.Row(7), TScriptRow{});
  EXPECT_EQ(Form14->CurrentRow(), 1);
}

// Saved and loaded through the window; a damaged file changes nothing and the window comes
// back.
TEST_F(ScriptWindow, SaveAndLoad) {
  const fs::path dir = ScratchPath("script_window_files");
  fs::create_directories(dir);
  Row(1, {"Pencil sketch 2 (b&w)", "5", "", "", "", "", "1"});
  Row(2, {"Invert colors", "", "", "", "", "", "112"});
  const TScript saved = Form14->Script;
  dialogs.Files = {QString::fromStdString((dir / "two").string())};
  Form14->Savescript1->trigger();
  ASSERT_TRUE(fs::exists(dir / "two.ats"));
  EXPECT_TRUE(Form14->isVisible());

  Form14->Script.Clear();
  dialogs.Files = {QString::fromStdString((dir / "two.ats").string())};
  Form14->Loadscript1->trigger();
  EXPECT_EQ(Form14->Script, saved);
  EXPECT_EQ(Form14->Timer1.Interval(), 500);

  // Damaged copies of the saved file: a file cut short, an action's name replaced by a name of
  // no action, a value by a text that is no number, a code by no action's code, a value by a
  // very long text. Each is refused with the line it names, and the grid stays as it was.
  std::vector<std::string> lines;
  {
    std::ifstream in(dir / "two.ats");
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  }
  ASSERT_EQ(lines.size(), 352u);
  auto damaged = [&](std::size_t keep, std::initializer_list<std::pair<std::size_t, std::string>> changes) {
    std::vector<std::string> copy(lines.begin(), lines.begin() + std::ptrdiff_t(keep));
    for (const auto& [index, value] : changes) copy[index] = value;
    std::ofstream out(dir / "bad.ats", std::ios::binary);
    for (const std::string& line : copy) out << line << "\r\n";
  };
  const struct {
    std::function<void()> write;
    std::string said;
  } cases[] = {
      {[&] { damaged(3, {}); }, "line 3: the file ends here"},
      {[&] { damaged(352, {{53, "abc"}}); }, "line 54: row 1: \"abc\" in column 1"},
      // Two problems: the one the file reaches first.
      {[&] { damaged(352, {{53, "abc"}, {4, "Crosshatch"}}); },
       "line 5: row 2: \"Crosshatch\" is not the name of the action of code 112"},
      // Row 2's hidden code, on the file's line 305.
      {[&] { damaged(352, {{304, "999"}}); }, "line 305: row 2: 999 is no action's code"},
      {[&] { damaged(352, {{53, std::string(200000, '9') + "x"}}); },
       "line 54: row 1: \"" + std::string(39, '9') + "…\" in column 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    c.write();
    Form14->Script.Clear();
    dialogs.Messages.clear();
    dialogs.Files = {QString::fromStdString((dir / "bad.ats").string())};
    Form14->Loadscript1->trigger();
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_NE(dialogs.Messages.front().find((dir / "bad.ats").string()), std::string::npos);
    EXPECT_NE(dialogs.Messages.front().find(c.said), std::string::npos) << dialogs.Messages.front();
    EXPECT_EQ(Form14->Script, TScript());
    EXPECT_TRUE(Form14->isVisible());
  }
  fs::remove_all(dir);
}

// Scripts from older desktops, in their languages' code pages: the grid shows their names as the
// program showed them when it saved them in that language. A file in no such code page is refused
// and changes nothing.
TEST_F(ScriptWindow, ScriptsFromOlderDesktopsShowTheirNames) {
  const fs::path folder = ATELVION_SCRIPT_FIXTURES;
  const struct {
    const char* file;
    const char* firstName;  // row 1, as the program wrote it
  } cases[] = {{"russian-1251.ats", "Карандашный набросок 1"},
               {"greek-1253.ats", "Σκίτσο με μολύβι 1"},
               {"arabic-1256.ats", "رسم تخطيطي بالرصاص 1"},
               {"japanese-932.ats", "鉛筆スケッチ 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dialogs.Messages.clear();
    ASSERT_TRUE(Form14->LoadStringGrid((folder / c.file).string()));
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Form14->StringGrid1->item(0, 0)->text(), QString::fromUtf8(c.firstName));
    const std::string original = (folder / c.file).string().substr(0, (folder / c.file).string().rfind('-')) + ".ats";
    const TScriptRead saved = ReadScriptFile(original);
    ASSERT_TRUE(saved.script.has_value());
    for (int row = 1; row < saved.script->RowCount(); ++row)
      for (int column = 0; column < 6; ++column)
        EXPECT_EQ(Form14->StringGrid1->item(row - 1, column)->text().toStdString(), saved.script->Cell(column, row));
  }
  // Russian names in KOI8-R, which no Windows desktop wrote.
  const fs::path dir = ScratchPath("script_code_pages");
  fs::create_directories(dir);
  {
    std::ifstream in(folder / "russian.ats", std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QStringEncoder koi8("KOI8-R");
    ASSERT_TRUE(koi8.isValid());
    const QByteArray bytes = koi8.encode(QString::fromStdString(utf8));
    std::ofstream(dir / "koi8.ats", std::ios::binary).write(bytes.data(), bytes.size());
  }
  const TScript before = Form14->Script;
  dialogs.Messages.clear();
  EXPECT_FALSE(Form14->LoadStringGrid((dir / "koi8.ats").string()));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages.front().find("line 4: the file is not UTF-8, and its action names match no language in "
                                          "any of the Windows code pages 932, 936, 949, 1250"),
            std::string::npos)
      << dialogs.Messages.front();
  EXPECT_EQ(Form14->Script, before);
  fs::remove_all(dir);
}

// A script saved, then saved again by an editor as UTF-16 with its byte-order mark, little or big
// endian, loads as it was saved, in English and in Japanese. Saved without the mark, it is refused
// with the encodings a script is read in, in the user's language, and the grid stays as it was.
TEST_F(ScriptWindow, ScriptsSavedAgainAsUtf16) {
  const fs::path dir = ScratchPath("script_utf16");
  fs::create_directories(dir);
  const std::string path = (dir / "saved.ats").string(), again = (dir / "again.ats").string();
  auto rewrite = [&again](const QString& text, QStringConverter::Encoding encoding, bool mark) {
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    std::ofstream(again, std::ios::binary).write(bytes.data(), bytes.size());
  };
  for (const char* language : {"English", "Japanese"}) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    Form14->Script.Clear();
    Form14->ShowScript();
    Form14->SetCurrentRow(1);
    Form14->Addcurrenteffect1->trigger();
    Form14->CommandAction(kScriptSwap)->trigger();
    const TScript saved = Form14->Script;
    ASSERT_TRUE(Form14->SaveStringGrid(path));
    QString text;
    {
      std::ifstream in(path, std::ios::binary);
      text = QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
      rewrite(text, encoding, true);
      Form14->Script.Clear();
      dialogs.Messages.clear();
      EXPECT_TRUE(Form14->LoadStringGrid(again)) << (dialogs.Messages.empty() ? "" : dialogs.Messages.front());
      EXPECT_EQ(Form14->Script, saved);
      EXPECT_EQ(Form14->StringGrid1->item(0, 0)->text().toStdString(), saved.Cell(0, 1));

      rewrite(text, encoding, false);
      Form14->Script.Clear();
      Form14->ShowScript();
      const TScript before = Form14->Script;
      dialogs.Messages.clear();
      EXPECT_FALSE(Form14->LoadStringGrid(again));
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      const std::string pages = "932, 936, 949, 1250, 1251, 1252, 1253, 1254, 1256, 1257";
      EXPECT_EQ(dialogs.Messages.front(),
                CurrentTextWith(kTextScriptFileNotLoaded, {again, CurrentTextWith(kTextScriptFileNotText, {pages})}));
      EXPECT_EQ(Form14->Script, before);
    }
  }
  SetLanguage("English");
  fs::remove_all(dir);
}

// Rows written through the pop-up's commands in each language, saved, load again after the
// language has changed: the pop-up's captions and the names the reader knows are one table.
TEST_F(ScriptWindow, RowsThePopupWritesInEveryLanguageLoadInTheNext) {
  const fs::path dir = ScratchPath("script_every_language");
  fs::create_directories(dir);
  const std::string path = (dir / "popup.ats").string();
  const std::span<const LanguageRow> languages = Languages();
  ASSERT_EQ(languages.size(), 25u);
  for (std::size_t k = 0; k < languages.size(); ++k) {
    SCOPED_TRACE(languages[k].word);
    SetLanguage(languages[k].word);
    Form14->Script.Clear();
    Form14->ShowScript();
    int row = 1;
    Form14->SetCurrentRow(row++);
    Form14->Addcurrenteffect1->trigger();
    for (const TScriptCommand& c : ScriptCommands()) {
      if (!c.popupItem) continue;
      auto* action = Form14->PopupMenu1->findChild<QAction*>(c.popupItem);
      ASSERT_TRUE(action) << c.popupItem;
      dialogs.Inputs = {QString("64"), QString("48")};
      Form14->SetCurrentRow(row);
      action->trigger();
      ASSERT_EQ(Form14->Script.Cell(kScriptCodeColumn, row), std::to_string(c.code));
      ++row;
    }
    const TScript written = Form14->Script;
    ASSERT_TRUE(Form14->SaveStringGrid(path));
    SetLanguage(languages[(k + 1) % languages.size()].word);
    Form14->Script.Clear();
    dialogs.Messages.clear();
    EXPECT_TRUE(Form14->LoadStringGrid(path)) << (dialogs.Messages.empty() ? "" : dialogs.Messages.front());
    EXPECT_EQ(Form14->Script, written);
  }
  SetLanguage("English");
  fs::remove_all(dir);
}

// The two windows stay side by side whichever the user drags (whichever window the drag's
// report finds active), on the other side where the screen has no room on the usual one, both
// whole on the screen and neither covering the other; so do they when either is shown again;
// and closing the parameters window closes the script window. On the wide screen, which has
// room for the two side by side.
TEST_F(ScriptWindow, DockedBesideTheParametersWindowAndOnTheScreen) {
  ASSERT_GE(QGuiApplication::screens().size(), 2);
  const QRect area = QGuiApplication::screens()[1]->availableGeometry();
  Form4->move(area.left() + 700, area.top() + 100);
  Form4->show();
  Form14->ShowOnTop();
  QCoreApplication::processEvents();
  const int w14 = Form14->frameGeometry().width(), h14 = Form14->frameGeometry().height();
  const int w4 = Form4->frameGeometry().width();
  const struct Case {
    QWidget *dragged, *follower;
    QPoint to, expected;
    // The window active when the drag is reported: the dragged one, unless named. The window
    // manager takes the keyboard while it drags a window, so the report may come first.
    QWidget* active = nullptr;
  } cases[] = {
      {Form4, Form14, {area.left() + w14 + 30, area.top() + 40}, {area.left() + 30, area.top() + 40}},
      {Form4, Form14, {area.left() + w14 + 50, area.top() + 70}, {area.left() + 50, area.top() + 70}, Form14},
      {Form4, Form14, {area.right() + 1 - w4 - 100, area.top() + 70}, {area.right() + 1 - w4 - 100 - w14, area.top() + 70},
       Form1},
      {Form14, Form4, {area.left() + 40, area.top() + 90}, {area.left() + 40 + w14, area.top() + 90}, Form4},
      // No room on the left: the script window goes to the right.
      {Form4, Form14, area.topLeft(), {area.left() + w4, area.top()}},
      {Form4, Form14, {area.left() + w14 + 60, area.bottom() - 300}, {area.left() + 60, area.bottom() + 1 - h14}},
      {Form14, Form4, {area.left() + 20, area.top() + 50}, {area.left() + 20 + w14, area.top() + 50}},
      // No room on the right: the parameters window goes to the left.
      {Form14, Form4, {area.right() + 1 - w14, area.top() + 60}, {area.right() + 1 - w14 - w4, area.top() + 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragged->objectName().toStdString() + " to " + std::to_string(c.to.x()) + "," +
                 std::to_string(c.to.y()));
    QWidget* active = c.active ? c.active : c.dragged;
    active->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), active);
    c.dragged->move(c.to);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.dragged->pos(), c.to);
    EXPECT_EQ(c.follower->pos(), c.expected);
    EXPECT_FALSE(Form4->frameGeometry().intersects(Form14->frameGeometry()));
    EXPECT_TRUE(area.contains(c.follower->frameGeometry()));
  }
  // Shown again where it was, the script window would cover the parameters window, which has
  // moved since: it goes beside it. And the parameters window shown under the script window.
  Form14->hide();
  Form4->activateWindow();
  QCoreApplication::processEvents();
  Form4->move(area.right() + 1 - w14 - 100, area.top() + 60);
  Form1->Script1Click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form14->isVisible());
  EXPECT_EQ(Form14->pos(), QPoint(Form4->x() - w14, Form4->y()));
  Form4->hide();
  Form14->move(area.left() + 300, area.top() + 60);
  Form4->move(area.left() + 400, area.top() + 60);
  Form4->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form4->pos(), QPoint(area.left() + 300 + w14, area.top() + 60));
  Form4->close();
  EXPECT_FALSE(Form14->isVisible());
}

// Every change of the parameters window's place or size keeps the pair apart and whole on the
// wide screen: back from its thumbnail after the script window moved over its place, wider for
// the brush buttons with the script window on its right or at the screen's right edge. The
// narrow screen cannot hold both: they overlap by the least there, right of "Draw !", the
// sliders and the list's texts, and the brush buttons stay clear though the script window then
// runs off the screen's edge.
TEST_F(ScriptWindow, ApartWhenTheParametersWindowChangesPlaceOrSize) {
  ASSERT_GE(QGuiApplication::screens().size(), 3);
  const QRect wide = QGuiApplication::screens()[1]->availableGeometry();
  const QRect narrow = QGuiApplication::screens()[2]->availableGeometry();
  constexpr int kPencilSketch1 = 1, kPainting4 = 14;
  const auto drag = [](QWidget* w, QPoint to) {
    w->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), w);
    w->move(to);
    QCoreApplication::processEvents();
  };
  const auto choose = [](int item) {
    Form4->ListBox1->ItemIndex = item;
    Form4->ListBox1Click();
    AppHost::Instance().AbortRender = false;
    Form4->Timer1Timer();
    QCoreApplication::processEvents();
  };
  const auto showPair = [] {
    Form4->show();
    Form14->ShowOnTop();
    QCoreApplication::processEvents();
  };
  const auto atRightEdge = [&] { return QPoint(wide.right() + 1 - Form14->frameGeometry().width(), wide.top() + 200); };
  Row(1, Effect(kPencilSketch1));
  // The batch's choice: the frames of the parameters and batch windows while it is made.
  const std::filesystem::path folder = ScratchPath("script_docking_batch");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "out");
  const std::string photo = (folder / "photo.png").string();
  WriteImageFile(photo, Gradient(12, 9));
  QRect batchFrame, choiceFrame;
  const auto batchChoice = [&] {
    Form1->Batchprocessing1Click();
    Form2->FilesDrop({QString::fromStdString(photo)});
    Form2->Edit1->setText(QString::fromStdString((folder / "out").string()));
    ChooseForTheBatch([&] {
      choiceFrame = Form4->frameGeometry();
      batchFrame = Form2->frameGeometry();
    });
    Form2->hide();
  };
  showPair();
  const struct Case {
    const char* what;
    QRect area;
    std::function<void()> change;
    bool scriptWhole;
    // What the case holds besides the pair's rule.
    std::function<void()> also;
  } cases[] = {
      {"restored after the script window moved over its place", wide,
       [&] {
         drag(Form4, wide.topLeft());
         Form4->Image7Click();
         drag(Form14, wide.topLeft());
         Form4->Image8MouseEnter();
       },
       true, {}},
      {"widened with the script window on its right", wide,
       [&] {
         drag(Form4, wide.topLeft());
         choose(kPainting4);
       },
       true, {}},
      {"widened at the screen's right edge", wide,
       [&] {
         drag(Form4, {wide.right() + 1 - Form4->frameGeometry().width(), wide.top() + 247});
         choose(kPainting4);
       },
       true, {}},
      // The script window stays at the edge; the parameters window makes room and takes it back.
      {"widened with the script window at the screen's right edge", wide,
       [&] {
         drag(Form14, atRightEdge());
         choose(kPainting4);
       },
       true,
       [&] {
         EXPECT_EQ(Form14->frameGeometry().topLeft(), atRightEdge());
         const QRect params = Form4->frameGeometry();
         choose(kPencilSketch1);
         EXPECT_EQ(Form14->frameGeometry().topLeft(), atRightEdge());
         EXPECT_EQ(Form4->frameGeometry().right(), params.right());
       }},
      // Where the old run's end put it (the script window's right) the screen has no room.
      {"at the end of a run, the script window at the screen's right edge", wide,
       [&] {
         drag(Form14, atRightEdge());
         RunScript();
       },
       true, {}},
      {"at the end of a run, the script window with room on its right", wide,
       [&] {
         drag(Form14, wide.topLeft() + QPoint(100, 100));
         RunScript();
       },
       true, [] { EXPECT_EQ(Form4->frameGeometry().left(), Form14->frameGeometry().right() + 1); }},
      {"on a narrow screen", narrow, [&] { drag(Form4, {narrow.left() + 252, narrow.top() + 135}); }, true, {}},
      {"widened on a narrow screen", narrow,
       [&] {
         drag(Form4, {narrow.left() + 252, narrow.top() + 135});
         choose(kPainting4);
       },
       false, {}},
      {"at the end of a run on a narrow screen", narrow,
       [&] {
         drag(Form4, {narrow.left() + 252, narrow.top() + 135});
         RunScript();
       },
       true, {}},
      // The texts change the windows' widths; the brush buttons are back, and clear, at once.
      {"after a language change on a narrow screen, widened", narrow,
       [&] {
         drag(Form4, {narrow.left() + 252, narrow.top() + 135});
         choose(kPainting4);
         SetLanguage("German");
       },
       false,
       [] {
         EXPECT_TRUE(Form4->Button6->isVisible());
         SetLanguage("English");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choose(kPencilSketch1);
    c.change();
    const QRect params = Form4->frameGeometry(), script = Form14->frameGeometry();
    EXPECT_TRUE(c.area.contains(params));
    EXPECT_EQ(script.top(), params.top());
    EXPECT_EQ(c.area.contains(script), c.scriptWhole);
    if (c.area == wide) {
      EXPECT_FALSE(params.intersects(script));
      EXPECT_TRUE(script.right() + 1 == params.left() || params.right() + 1 == script.left());
    } else {
      // What must stay in reach lies left of the script window, which reaches over the rest.
      EXPECT_EQ(params.left(), c.area.left());
      if (c.scriptWhole) {
        EXPECT_EQ(params.right() + 1 - script.left(), params.width() + script.width() - c.area.width());
      }
      EXPECT_LE(script.left(), params.right());
      const QPoint listText = Form4->ListBox1->mapToGlobal(QPoint(Form4->ListBox1->TextWidth() - 1, 0));
      EXPECT_LT(listText.x(), script.left());
      for (const QWidget* w :
           std::initializer_list<const QWidget*>{Form4->SpeedButton1, Form4->Sliders[0], Form4->Button6, Form4->Button7})
        if (w->isVisible()) {
          EXPECT_LT(w->mapToGlobal(QPoint(w->width() - 1, 0)).x(), script.left()) << w->objectName().toStdString();
        }
    }
    if (c.also) c.also();
    showPair();
  }

  // The batch's choice on a narrow screen that holds both windows: side by side, both whole.
  choose(kPencilSketch1);
  drag(Form4, {narrow.left() + 250, narrow.top() + 90});
  batchChoice();
  EXPECT_TRUE(narrow.contains(choiceFrame));
  EXPECT_TRUE(narrow.contains(batchFrame));
  EXPECT_FALSE(choiceFrame.intersects(batchFrame));
  std::filesystem::remove_all(folder);

  // The thumbnail, with the script window over the corner of the main window where it goes:
  // beside the script window, seen whole, without a frame; restored, the frame comes back.
  showPair();
  drag(Form14, Form1->frameGeometry().topLeft() + QPoint(0, 60));
  Form4->Image7Click();
  const QRect thumbnail = Form4->frameGeometry();
  EXPECT_EQ(thumbnail.size(), QSize(80, 80));
  EXPECT_FALSE(thumbnail.intersects(Form14->frameGeometry()));
  EXPECT_TRUE(Form14->screen()->availableGeometry().contains(thumbnail));
  EXPECT_TRUE(Form4->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(Form4->windowFlags().testFlag(Qt::WindowTitleHint));
  // It goes with the main window, still beside the script window.
  Form1->FormConstrainedResize();
  EXPECT_FALSE(Form4->frameGeometry().intersects(Form14->frameGeometry()));
  Form4->Image8MouseEnter();
  EXPECT_TRUE(Form4->windowFlags().testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(Form4->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(Form4->frameGeometry().intersects(Form14->frameGeometry()));

  // The effect sample beside the open list, with the parameters window at the right edge: on
  // the list's left, whole on the screen.
  choose(kPencilSketch1);
  drag(Form4, {wide.right() + 1 - Form4->frameGeometry().width(), wide.top() + 247});
  EXPECT_TRUE(wide.contains(QRect(WindowLayout::SamplePlace(wide.top() + 400), Form16->size())));
  EXPECT_LT(WindowLayout::SamplePlace(wide.top() + 400).x(), Form4->ListBox1->mapToGlobal(QPoint()).x());
  Form4->close();
}

// Back from the thumbnail by F10 (the toolbar's pencil and the menu take the same way), which
// gives the window the keyboard: the window system reports the shrink's and the restore's
// frames after they were drawn. Neither window moves, however often, whether the two stood
// docked or apart.
TEST_F(ScriptWindow, BackFromTheThumbnailByF10WhereTheyStood) {
  ASSERT_GE(QGuiApplication::screens().size(), 2);
  const QRect wide = QGuiApplication::screens()[1]->availableGeometry();
  const struct Case {
    const char* what;
    QPoint params, script;  // frames' corners; the script window placed first, then dragged
  } cases[] = {
      {"docked", {wide.left() + 700, wide.top() + 100}, {}},
      {"apart", {wide.left() + 900, wide.top() + 150}, {wide.left() + 40, wide.top() + 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form4->show();
    Form14->ShowOnTop();
    QCoreApplication::processEvents();
    if (c.script.isNull()) {
      Form4->move(c.params);
    } else {
      // Apart: the script window moved while the parameters window was away.
      Form4->hide();
      Form14->move(c.script);
      Form4->move(c.params);
      Form4->show();
    }
    QCoreApplication::processEvents();
    const QRect params = Form4->frameGeometry(), script = Form14->frameGeometry();
    ASSERT_FALSE(params.intersects(script));
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      Form4->Image7Click();
      QCoreApplication::processEvents();
      Form1->Sketchit1Click();
      QCoreApplication::processEvents();
      EXPECT_EQ(Form4->frameGeometry(), params);
      EXPECT_EQ(Form14->frameGeometry(), script);
    }
    Form4->hide();
  }
}

// The script and batch windows both stay on top: the one shown goes beside the other where it
// would cover it, on the narrow screen too, which holds both side by side; and for the batch's
// effect choice with the script window open, the parameters window is covered by neither, and
// the batch window covers the script window only where the screen cannot hold the three apart.
TEST_F(ScriptWindow, BatchAndScriptWindowsKeepClearOfEachOther) {
  ASSERT_GE(QGuiApplication::screens().size(), 3);
  const QRect wide = QGuiApplication::screens()[1]->availableGeometry();
  const QRect narrow = QGuiApplication::screens()[2]->availableGeometry();
  const fs::path folder = ScratchPath("script_and_batch");
  fs::remove_all(folder);
  fs::create_directories(folder / "out");
  const std::string photo = (folder / "photo.png").string();
  WriteImageFile(photo, Gradient(12, 9));
  const auto openBatch = [&] {
    Form1->Batchprocessing1Click();
    ASSERT_TRUE(Form2->isVisible());
    Form2->FilesDrop({QString::fromStdString(photo)});
    Form2->Edit1->setText(QString::fromStdString((folder / "out").string()));
    QCoreApplication::processEvents();
  };
  const auto expectApart = [](const QWidget* a, const QWidget* b, const QRect& area) {
    EXPECT_FALSE(a->frameGeometry().intersects(b->frameGeometry()));
    EXPECT_TRUE(area.contains(a->frameGeometry()));
    EXPECT_TRUE(area.contains(b->frameGeometry()));
  };

  // The script window shown again (F5) where the batch window now stands.
  Form1->Script1Click();
  Form4->close();
  QCoreApplication::processEvents();
  openBatch();
  Form2->move(narrow.left() + 300, narrow.top() + 100);
  Form14->move(narrow.left() + 450, narrow.top() + 60);
  Form14->hide();
  Form1->Script1Click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Form14->isVisible());
  EXPECT_FALSE(Form4->isVisible());
  {
    SCOPED_TRACE("script window shown over the batch window");
    expectApart(Form14, Form2, narrow);
  }
  // The batch window shown again where the script window stands.
  Form2->hide();
  Form14->move(narrow.left() + 100, narrow.top() + 60);
  Form2->move(narrow.left() + 250, narrow.top() + 100);
  Form2->show();
  QCoreApplication::processEvents();
  {
    SCOPED_TRACE("batch window shown over the script window");
    expectApart(Form2, Form14, narrow);
  }

  // The effect choice with the script window open: the frames of the three while it is made.
  QRect params, batch, script;
  int reach = 0;  // the right end of what must stay in reach: "Draw !" and the sliders
  const auto choose = [&](QPoint scriptAt, QPoint batchAt) {
    // The parameters window was left where the script window now stands.
    Form4->move(scriptAt + QPoint(-100, 40));
    Form14->move(scriptAt);
    Form2->move(batchAt);
    QCoreApplication::processEvents();
    ChooseForTheBatch([&] {
      params = Form4->frameGeometry();
      batch = Form2->frameGeometry();
      script = Form14->frameGeometry();
      reach = 0;
      for (const QWidget* w : {static_cast<QWidget*>(Form4->SpeedButton1), static_cast<QWidget*>(Form4->Sliders[0])})
        reach = std::max(reach, w->mapToGlobal(QPoint(w->width() - 1, 0)).x());
    });
  };
  const int scriptWidth = Form14->frameGeometry().width();
  const struct Case {
    const char* what;
    QRect area;
    QPoint script, batch;
    bool threeApart;
  } cases[] = {
      {"wide screen", wide, {wide.left() + 700, wide.top() + 60}, {wide.left(), wide.top() + 150}, true},
      {"wide screen, script window at the right edge", wide,
       {wide.right() + 1 - scriptWidth, wide.top() + 60}, {wide.left() + 200, wide.top() + 150}, true},
      {"narrow screen", narrow, {narrow.left() + 500, narrow.top() + 60}, {narrow.left(), narrow.top() + 150}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The run closed the script window with the parameters window: F5 with the batch window up.
    if (!Form2->isVisible()) openBatch();
    Form1->Script1Click();
    ASSERT_TRUE(Form14->isVisible());
    choose(c.script, c.batch);
    EXPECT_TRUE(c.area.contains(params));
    EXPECT_TRUE(c.area.contains(batch));
    EXPECT_FALSE(params.intersects(batch));
    // The narrow screen cannot hold the pair side by side either: the script window reaches
    // only over the parameters window's margin, as it does without the batch window.
    if (c.threeApart) {
      EXPECT_FALSE(params.intersects(script));
      EXPECT_FALSE(batch.intersects(script));
    } else {
      EXPECT_LT(reach, script.left());
    }
  }
  Form2->hide();
  fs::remove_all(folder);
}

// The script window opened from the parameters window (its scroll icon), during a batch's
// effect choice or without a batch, on screens of 1280 x 720 and larger and on the narrow one:
// no window of the three stands wholly inside another's frame (the script and batch windows
// both stay on top, so the one in front would hide the other), the batch window keeps clear of
// the parameters window, and the parameters and script windows of each other where the screen
// holds the two. Closed, the script window gives the windows that made room for it back the
// places they had before it opened; with the parameters window after the choice too.
TEST_F(ScriptWindow, OpenedFromTheParametersWindowItHidesNoneAndGivesTheirPlacesBack) {
  ASSERT_GE(QGuiApplication::screens().size(), 5);
  const fs::path folder = ScratchPath("script_from_parameters");
  fs::remove_all(folder);
  fs::create_directories(folder / "out");
  const std::string photo = (folder / "photo.png").string();
  WriteImageFile(photo, Gradient(12, 9));
  const auto expectInSight = [](const QRect& area, const QRect& params, const QRect& script,
                                const std::optional<QRect>& batch) {
    std::vector<std::pair<const char*, QRect>> frames = {{"parameters", params}, {"script", script}};
    if (batch) frames.push_back({"batch", *batch});
    for (const auto& [name, frame] : frames) {
      EXPECT_TRUE(area.contains(frame)) << name;
      for (const auto& [otherName, other] : frames) {
        if (name != otherName) {
          EXPECT_FALSE(other.contains(frame)) << name << " inside " << otherName;
        }
      }
    }
    if (batch) {
      EXPECT_FALSE(batch->intersects(params));
    }
    if (area.width() >= params.width() + script.width()) {
      EXPECT_FALSE(params.intersects(script));
    }
  };
  const struct Screen {
    const char* name;
    int index;
  } screens[] = {{"1280 x 720", 3}, {"1366 x 768", 4}, {"1920 x 1080", 1}, {"1024 x 768", 2}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    const QRect area = QGuiApplication::screens()[screen.index]->availableGeometry();
    Form1->move(area.topLeft());
    // Each window where it first comes up on this screen: the parameters window centred, the
    // batch window over the main window, and the script window, closed, where the parameters
    // window now stands.
    const auto centred = [&](QWidget* w) {
      MoveFrameTo(w, area.center() - QPoint(FrameSize(w).width() / 2, FrameSize(w).height() / 2));
    };
    centred(Form4);
    centred(Form2);
    Form14->move(Form4->pos());
    QCoreApplication::processEvents();
    {
      SCOPED_TRACE("without a batch");
      Form1->Sketchit1Click();
      QCoreApplication::processEvents();
      const QPoint before = Form4->pos();
      Form4->Image10Click();
      QCoreApplication::processEvents();
      ASSERT_TRUE(Form14->isVisible());
      expectInSight(area, Form4->frameGeometry(), Form14->frameGeometry(), {});
      Form14->close();
      QCoreApplication::processEvents();
      EXPECT_EQ(Form4->pos(), before);
      Form4->close();
    }
    {
      SCOPED_TRACE("during the batch's effect choice");
      Form1->Batchprocessing1Click();
      ASSERT_TRUE(Form2->isVisible());
      Form2->FilesDrop({QString::fromStdString(photo)});
      Form2->CheckBox1->setChecked(true);
      Form2->Edit1->setText(QString::fromStdString((folder / "out").string()));
      Form14->move(Form4->pos());
      QPoint paramsBefore;
      ChooseForTheBatch([&] {
        paramsBefore = Form4->pos();
        const QPoint batchBefore = Form2->pos();
        Form4->Image10Click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Form14->isVisible());
        expectInSight(area, Form4->frameGeometry(), Form14->frameGeometry(), Form2->frameGeometry());
        Form14->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(Form4->pos(), paramsBefore);
        EXPECT_EQ(Form2->pos(), batchBefore);
        // Open again: "Draw !" closes it with the parameters window.
        Form4->Image10Click();
        QCoreApplication::processEvents();
      });
      EXPECT_FALSE(Form14->isVisible());
      EXPECT_EQ(Form4->pos(), paramsBefore);
      Form2->hide();
    }
  }
  fs::remove_all(folder);
}

// F5 soon after start, the parameters window still coming up (or shown by F10 just before):
// neither window has its frame yet when the layout places them (on the narrow screen, the
// parameters window at its left edge and the script window level with it). Each frame comes
// where it was put, and neither window moves when the frames arrive; where the window manager
// frames the parameters window at the place it had when shown, it goes back to its place, and
// the script window does not follow.
TEST_F(ScriptWindow, PlacedExactlyBeforeTheWindowManagerFramesThem) {
  ASSERT_GE(QGuiApplication::screens().size(), 3);
  const QRect narrow = QGuiApplication::screens()[2]->availableGeometry();
  // At the screen's top: the showing moves the window up where 600 pixels do not fit below it.
  const QPoint shown(narrow.left() + 252, narrow.top());
  const struct Case {
    const char* what;
    bool f10First, olderPlace;
  } cases[] = {
      {"F5", false, false},
      {"F10, then F5", true, false},
      {"F5, the parameters window framed at the place it had when shown", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    // The script window stays on top, as its showing makes it; the parameters window where the
    // user left it.
    Form14->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FrameLate(Form4);
    FrameLate(Form14);
    MoveFrameTo(Form4, shown);
    if (c.f10First) {
      Form1->Sketchit1Click();
      QCoreApplication::processEvents();
    }
    Form1->Script1Click();
    const QRect params = Form4->geometry(), script = Form14->geometry();
    struct Moves : QObject {
      int n = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Move;
        return false;
      }
    } scriptMoves;
    Form14->installEventFilter(&scriptMoves);
    FrameArrives(Form14);
    if (c.olderPlace) FrameArrives(Form4, shown);
    else FrameArrives(Form4);
    QCoreApplication::processEvents();
    Form14->removeEventFilter(&scriptMoves);
    EXPECT_EQ(Form4->geometry(), params);
    EXPECT_EQ(Form14->geometry(), script);
    EXPECT_EQ(scriptMoves.n, 0);
    const QRect paramsFrame = PlatformFrame(Form4), scriptFrame = PlatformFrame(Form14);
    ASSERT_NE(paramsFrame, params);
    ASSERT_NE(scriptFrame, script);
    EXPECT_EQ(paramsFrame.topLeft(), QPoint(narrow.left(), shown.y()));
    EXPECT_EQ(scriptFrame.top(), paramsFrame.top());
    EXPECT_LE(scriptFrame.left(), paramsFrame.right());
  }
}

// F5 soon after the batch window came up, neither it nor the script window framed yet: the
// script window goes beside the batch window, which moves over to make room at its own height,
// and neither moves when the frames arrive.
TEST_F(ScriptWindow, BesideTheBatchWindowBeforeTheWindowManagerFramesThem) {
  ASSERT_GE(QGuiApplication::screens().size(), 3);
  const QRect narrow = QGuiApplication::screens()[2]->availableGeometry();
  // The batch window comes up over the main window; the parameters window was left on the same
  // screen, where the script window beside it would cover the batch window.
  Form1->move(narrow.topLeft());
  MoveFrameTo(Form4, narrow.topLeft() + QPoint(252, 0));
  QCoreApplication::processEvents();
  Form14->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  FrameLate(Form2);
  FrameLate(Form14);
  Form1->Batchprocessing1Click();
  const int batchTop = Form2->geometry().top();
  Form1->Script1Click();
  const QRect batch = Form2->geometry(), script = Form14->geometry();
  EXPECT_EQ(batch.top(), batchTop);
  FrameArrives(Form2);
  FrameArrives(Form14);
  EXPECT_EQ(Form2->geometry(), batch);
  EXPECT_EQ(Form14->geometry(), script);
  const QRect batchFrame = PlatformFrame(Form2), scriptFrame = PlatformFrame(Form14);
  ASSERT_NE(batchFrame, batch);
  EXPECT_FALSE(batchFrame.intersects(scriptFrame));
  EXPECT_TRUE(narrow.contains(batchFrame));
  EXPECT_TRUE(narrow.contains(scriptFrame));
  Form2->hide();
}

// Beside the other side where one side has no room; where neither has, the window that moved
// makes room, when the screen is wide enough for both (plain windows on the 800-pixel screen).
TEST(WindowPlace, BesideOnTheSideWithRoom) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget leader, follower;
  leader.show();
  follower.show();
  QCoreApplication::processEvents();
  // The widths below are the frames'.
  const int margins = leader.frameGeometry().width() - leader.width();
  leader.setFixedSize(300 - margins, 200);
  const struct Case {
    int followerWidth, leaderX;
    Side side;
    int expectedLeaderX, expectedFollowerX;
  } cases[] = {
      {250, 400, Side::Left, 400, 150},  // room on its own side
      {250, 100, Side::Left, 100, 400},  // none on the left
      {250, 400, Side::Right, 400, 150},  // none on the right
      {280, 260, Side::Left, 280, 0},     // room on neither: the leader moves right, more room there
      {280, 240, Side::Right, 220, 520},  // room on neither: the leader moves left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.followerWidth) + " beside " + std::to_string(c.leaderX));
    follower.setFixedSize(c.followerWidth - margins, 150);
    leader.move(area.left() + c.leaderX, area.top() + 350);
    PlaceBeside(&follower, &leader, c.side);
    EXPECT_EQ(leader.pos(), QPoint(area.left() + c.expectedLeaderX, area.top() + 350));
    EXPECT_EQ(follower.pos(), QPoint(area.left() + c.expectedFollowerX, area.top() + 350));
    EXPECT_FALSE(FramesOverlap(&leader, &follower));
  }
}

// The script and retouch brush windows, dragged partly off the screen and closed, open again
// whole on the screen (the wide one, where the script window has room beside the parameters
// window).
TEST_F(ScriptWindow, ToolWindowsOpenAgainOnTheScreen) {
  ASSERT_GE(QGuiApplication::screens().size(), 2);
  const QRect area = QGuiApplication::screens()[1]->availableGeometry();
  Form4->move(area.left() + 900, area.top() + 50);
  Form4->show();
  for (QWidget* w : std::initializer_list<QWidget*>{Form14, Form13}) {
    SCOPED_TRACE(w->objectName().toStdString());
    w->show();
    QCoreApplication::processEvents();
    w->move(area.left() + 40, area.bottom() - 60);
    w->hide();
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(w->frameGeometry()));
    EXPECT_EQ(w->x(), area.left() + 40);
    w->hide();
  }
  Form4->close();
}

// The grid shows its six columns whole, in a window of one width whatever the desktop's
// language: a Chinese, Japanese or Korean desktop gives the windows a font of that language,
// whose Latin letters are narrower than those of the others, and an Arabic one a font whose
// widest character is narrower. The five value columns fill the grid's visible width, equally
// wide, and end inside it, also once the row numbers take another digit.
TEST_F(ScriptWindow, OneWidthWhateverTheDesktopsLanguage) {
  const QFont desktop = QApplication::font();
  const struct {
    const char* family;
    const char* desktopLanguage;
  } fonts[] = {{"Noto Sans", "English"},          {"Noto Sans CJK JP", "Japanese"}, {"Noto Sans CJK SC", "Chinese"},
               {"Noto Sans CJK KR", "Korean"},    {"DejaVu Sans", "Arabic"}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.desktopLanguage);
    QFont font = desktop;
    font.setFamily(f.family);
    ASSERT_EQ(QFontInfo(font).family(), f.family);
    QApplication::setFont(font);
    TForm14 window(Form1);
    EXPECT_EQ(window.width(), 564);
    window.show();
    for (int rows : {50, 1000}) {
      SCOPED_TRACE(rows);
      window.Script = TScript(std::vector<TScriptRow>(std::size_t(rows), window.Script.Row(0)));
      window.ShowScript();
      QCoreApplication::processEvents();
      const QTableWidget* grid = window.StringGrid1;
      const int visible = grid->viewport()->width();
      const int end = grid->columnViewportPosition(5) + grid->columnWidth(5);
      EXPECT_LE(end, visible);
      EXPECT_GT(end, visible - 5);
      for (int c = 2; c <= 5; ++c) EXPECT_EQ(grid->columnWidth(c), grid->columnWidth(1));
      if (rows == 50) {
        EXPECT_EQ(grid->columnWidth(1), 38);
      }
    }
  }
  QApplication::setFont(desktop);
}
}  // namespace
