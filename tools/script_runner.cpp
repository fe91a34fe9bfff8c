// The script runner: the script window's rows run one after the other, effect rows through the
// parameters window and the main window's render exactly as a user would draw them, command
// rows at once. Before the first row the tool windows step aside, the source is kept and the
// finishing options are switched off; after the last row frame, texture and text are applied
// once to the final result, the starting source comes back and the windows return.
#include <QApplication>
#include <array>
#include <new>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/contract.h"
#include "engine/host.h"
#include "engine/operations/colour.h"
#include "engine/operations/histogram.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/window_layout.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/memory.h"
#include "platform/qt/animated_strip.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/window_place.h"
#include "tools/pause_window.h"
#include "tools/script_window.h"

namespace {
using Outcome = TForm1::TRenderEnd::Outcome;

// The finishing options a run switches off until its end: frame, text, texture.
std::array<QCheckBox*, 3> FinishingBoxes() { return {Form4->CheckBox1, Form4->CheckBox4, Form4->CheckBox3}; }

void SetFinishingOptions(const std::array<bool, 3>& on) {
  const std::array<QCheckBox*, 3> boxes = FinishingBoxes();
  for (std::size_t k = 0; k < boxes.size(); ++k) boxes[k]->setChecked(on[k]);
}
}  // namespace

void TForm14::SpeedButton1Click() {
  if (running_ || Timer2.Interval() > 0 || !Form1) return;
  if (std::optional<std::string> problem = CheckScript(Script)) {
    Dialogs().Message(CurrentTextWith(kTextScriptCannotRun, {*problem}));
    return;
  }
  if (Form4) Form4->hide();
  Host().AbortRender = true;
  EventLoop::Instance().ProcessMessages();
  Timer2.SetInterval(1000);
}

void TForm14::SetRunLook(bool running) {
  // Practically invisible during the run; without a compositor the windows stay in sight,
  // disabled, so that nothing is typed into a run.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Form4)}) {
    if (!w) continue;
    w->setWindowOpacity(running ? 1 / 255.0 : 1.0);
    w->setEnabled(!running);
  }
}

void TForm14::Timer2Timer() {
  Timer2.SetInterval(0);
  if (running_ || !Form1 || !Form4 || !Form15) return;
  EngineHost& h = Host();
  h.AbortRender = true;
  // A render that ignores the stop (vivify, vintage photo, merge) ends first.
  if (Form1->RenderGuarded()) {
    Timer2.SetInterval(250);
    return;
  }
  EventLoop::Instance().ProcessMessages();
  if (std::optional<std::string> problem = CheckScript(Script)) {
    Dialogs().Message(CurrentTextWith(kTextScriptCannotRun, {*problem}));
    Form4->show();
    return;
  }

  // Copied before the run takes Esc and the window's commands: a copy the memory refuses
  // leaves nothing switched on.
  startSource_ = Form1->Image1->Picture();
  startSource_.SetPixelFormat(PixelFormat::pf24bit);
  running_ = true;
  leftOverStart_ = RetouchPairingOf(startSource_, startSource_);
  stopAsked_ = false;
  // Esc stays the run's own from here to its end, between renders too.
  Form15->WatchEsc(true);
  // Picture commands of the main window wait for the whole run, pauses included.
  TForm1::RenderSpan guard(*Form1);
  Form1->Savecurrentimage1->setEnabled(false);
  SetRunLook(true);
  const std::array<QCheckBox*, 3> boxes = FinishingBoxes();
  for (std::size_t k = 0; k < boxes.size(); ++k) options_[k] = boxes[k]->isChecked();
  SetFinishingOptions({false, false, false});
  // The busy strip over the result until the run ends.
  if (Form1->Image6) {
    Form1->Image6->move(Form1->Image2->x() + Form1->Image2->width() / 2 - Form1->Image6->width() / 2,
                        Form1->Image2->y() + Form1->Image2->height() / 2 - Form1->Image6->height() / 2);
    Form1->Image6->show();
    Form1->Image6->raise();
    Form1->Image6->Start();
  }

  RowEnd how = RowEnd::Next;
  std::string error;
  // The row the run is at: -1 before the first, rows for the final pass.
  int where = -1;
  try {
    const int rows = Script.RowCount();
    for (int i = 0; i < rows && how == RowEnd::Next; ++i) {
      const std::string code = Script.Cell(kScriptCodeColumn, i);
      if (code.empty()) continue;
      where = i;
      SetCurrentRow(i);
      const int n = ScriptValue(code);
      switch (StepKind(n)) {
        case ScriptStepKind::Effect: {
          const int item = EffectItem(n);
          Form4->ListBox1->ItemIndex = Form4->ListBox1->HotItem = item;
          how = RunEffectRow(i, item, error);
          break;
        }
        case ScriptStepKind::Command:
          RunCommand(n, i);
          break;
        case ScriptStepKind::None:
          break;
      }
      // Between rows the program answers the user: menus, repaints, and Esc, whose confirmed
      // stop ends the run after the row that was under way, whatever that row did.
      EventLoop::Instance().ProcessMessages();
      if (stopAsked_ && how == RowEnd::Next) how = RowEnd::Stop;
    }
    if (how == RowEnd::Next) {
      where = rows;
      SetFinishingOptions(options_);
      // Frame, texture and text once, on the final result made the source for it.
      if (options_[0] || options_[1] || options_[2]) {
        // The finished drawing is still the last row's, under its name.
        struct Finishing {
          std::string& caption;
          ~Finishing() { caption.clear(); }
        } finishing{Form1->FinishedDrawingCaption};
        finishing.caption = Form1->ResultCaption;
        SwapPanes();
        Form4->ListBox1->ItemIndex = Form4->ListBox1->HotItem = kNoEffectItem;
        how = RunEffectRow(-1, kNoEffectItem, error);
      }
      if (how == RowEnd::Next) RestoreSourceBitmap(startSource_);
    }
  } catch (const std::bad_alloc&) {
    how = RowEnd::Error;
    error = kNotEnoughMemoryMessage;
  } catch (const std::exception& e) {
    how = RowEnd::Error;
    error = e.what();
  }
  if (how == RowEnd::Error) {
    error = where < 0                 ? CurrentTextWith(kTextScriptStoppedAtStart, {error})
            : where >= Script.RowCount() ? CurrentTextWith(kTextScriptStoppedAtFinish, {error})
                                         : CurrentTextWith(kTextScriptStoppedAtRow, {std::to_string(where), error});
  }
  EndRun(how, error);
}

TForm14::RowEnd TForm14::RunEffectRow(int row, int item, std::string& error) {
  EngineHost& h = Host();
  Form4->ListBox1Click();
  if (row > 0) SetSliders(row);
  EventLoop::Instance().ProcessMessages();
  // Each row waits for its own render, also one that starts only after the pause.
  TForm1::RenderWatch watch(*Form1);
  Form4->SpeedButton1Click(false);
  Form15->Pause();
  const TForm1::TRenderEnd& end = watch.Wait();
  switch (end.outcome) {
    case Outcome::Completed:
      break;
    case Outcome::Stopped:
    case Outcome::NotDispatched:
      return RowEnd::Stop;
    case Outcome::Failed:
      error = end.message;
      return RowEnd::Error;
  }
  // A background kept by a "don't erase" row serves one painting 4 row only.
  if (item == 14) h.NewPainting = true;
  return RowEnd::Next;
}

void TForm14::RunCommand(int code, int row) {
  TForm1& f = *Form1;
  EngineHost& h = Host();
  auto value = [&](int column) { return ScriptValue(Script.Cell(column, row)); };
  switch (code) {
    case kScriptResizeLeft:
      resizeleftimage(value(1), value(2));
      break;
    case kScriptAutoContrast:
      // Gentler than the main window's command: no saturation boost.
      f.AdjustSource([](TBitmap& source) {
        EqualizeHistogram(source, 0.23f);
        BoostLocalContrast(source, source, 25);
      });
      break;
    case kScriptRotateLeft:
    case kScriptRotateRight:
      f.TurnPanes(code == kScriptRotateLeft ? -90 : 90);
      if (leftOverStart_) leftOverStart_ = PairingAfterDrawingTurn(*leftOverStart_, code == kScriptRotateRight);
      break;
    case kScriptStoreLeft:
      Storeimage(f.Image1->Picture());
      break;
    case kScriptStoreRight:
      Storeimage(f.Image2->Picture(), f.ResultCaption);
      break;
    case kScriptRetrieveLeft:
      Retrieveimage("left");
      break;
    case kScriptRetrieveRight:
      Retrieveimage("right");
      break;
    case kScriptResizeRight:
      resizerightimage(value(1), value(2));
      break;
    case kScriptSwap:
      SwapPanes();
      break;
    case kScriptRestoreSource:
      RestoreSourceBitmap(startSource_);
      break;
    case kScriptInvert:
      f.NegativeImages();
      f.SaveToHistory(kHistorySource);
      f.SaveToHistory(kHistoryResult);
      break;
    case kScriptKeepBackground:
      h.NewPainting = false;
      break;
    default:
      break;
  }
}

void TForm14::EndRun(RowEnd how, const std::string& error) {
  TForm1& f = *Form1;
  f.ShowFinishingAnimation(false);
  // What a stop or an error leaves: the options as they were before the run, the windows back.
  SetFinishingOptions(options_);
  SetRunLook(false);
  f.Savecurrentimage1->setEnabled(true);
  startSource_ = TBitmap();
  running_ = false;
  leftOverStart_.reset();
  stopAsked_ = false;
  Form15->WatchEsc(false);
  // The runner shows the parameters window itself.
  f.ShowParamsOnIdle = false;
  if (how == RowEnd::Stop) return;
  if (f.isMinimized()) f.showNormal();
  EventLoop::Instance().ProcessMessages();
  if (how == RowEnd::Error) {
    close();
    Dialogs().Message(error);
    return;
  }
  Form4->show();
  ShowOnTop();
  f.raise();
  f.activateWindow();
  if (Form4->Panel1->isVisible()) Form4->Image8MouseEnter();
  EventLoop::Instance().ProcessMessages();
  // Against the script window's right where the screen has room, like every other placing of
  // the pair, never under the script window.
  WindowLayout::ScriptRunEnded();
}
