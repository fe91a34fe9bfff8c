// Drawing an effect at full size. A requester ("Draw !", a batch or script step) raises the stop
// flag and arms Timer1; the next idle clears the flags, and the timer's tick runs the effect
// once nothing else is rendering. While a render runs the user can stop it three ways: the
// render-time menu's cancel, Esc, and the stop marker on the status bar.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <exception>
#include <new>

#include "app/main_window.h"
#include "app/app_host.h"
#include "engine/contract.h"
#include "engine/progress.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/raster.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "tools/batch_window.h"
#include "tools/script_window.h"

namespace {
std::string Text(int id) { return CurrentText(id); }

bool BatchMode() { return Form2 && Form2->isVisible(); }

// The status bar's marker and the main window's closing reach the render's handlers here.
class RenderEvents : public QObject {
 public:
  explicit RenderEvents(TForm1* form) : QObject(form), form_(form) {
    form->installEventFilter(this);
    form->StopCursor->installEventFilter(this);
    form->Panel2->installEventFilter(this);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    Guarded("stop marker", [&] { Handle(obj, e); });
    return false;
  }

 private:
  void Handle(QObject* obj, QEvent* e) {
    if (obj == form_) {
      // A close while a render runs stops it for good: no later answer takes the stop back.
      if (e->type() == QEvent::Close) form_->ShuttingDown = true;
      return;
    }
    if (obj == form_->Panel2) {
      if (e->type() == QEvent::Enter) form_->Panel2MouseEnter();
      if (e->type() == QEvent::Leave) form_->Panel2MouseLeave();
      return;
    }
    // Only a mouse event is read as one.
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        form_->StopCursorMouseDown();
        break;
      case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        form_->StopCursorMouseMove(form_->Panel2->mapFromGlobal(at).x());
        break;
      }
      case QEvent::MouseButtonRelease:
        form_->StopCursorMouseUp();
        break;
      default:
        break;
    }
  }
  TForm1* form_;
};

// A small red pin: the stop marker's picture.
void PaintStopMarker(QWidget* marker) {
  QPixmap pin(marker->size());
  pin.fill(Qt::transparent);
  QPainter p(&pin);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 10, 10), 1));
  p.setBrush(QColor(220, 30, 30));
  const int w = marker->width();
  p.drawPolygon(QPolygon({QPoint(2, 2), QPoint(w - 3, 2), QPoint(w - 3, 12), QPoint(w / 2, 20), QPoint(2, 12)}));
  p.end();
  auto* label = new QLabel(marker);
  label->setPixmap(pin);
  label->setGeometry(0, 0, marker->width(), marker->height());
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
}
}  // namespace

void TForm1::WireRender() {
  Timer1.SetOnTimer([this] { Timer1Timer(); });
  // The marker carries its own picture and the hand cursor; it is wider than its pin so that
  // it is easy to catch.
  StopCursor->setFixedSize(20, 22);
  StopCursor->setCursor(Qt::PointingHandCursor);
  PaintStopMarker(StopCursor);
  StopPercentEdit->setFixedHeight(20);
  Panel2->setAttribute(Qt::WA_Hover);
  new RenderEvents(this);

  CancelProcess1 = new QAction(QString::fromStdString(Text(18)), this);
  CancelProcess1->setObjectName("CancelProcess1");
  connect(CancelProcess1, &QAction::triggered, this, [this] { Guarded("cancel", [this] { Canceloperation1Click(); }); });
  ActionMainMenuBar2->addAction(CancelProcess1);
  Savecurrentimage1->setText(QString::fromStdString(Text(2)));
  ActionMainMenuBar2->addAction(Savecurrentimage1);

}

// --- The render guard ---

void TForm1::RequestRender(int intervalMs) { Timer1.SetInterval(intervalMs); }

bool TForm1::RenderGuarded() const { return Host().Busy || Timer1.Interval() > 0 || renderSpans_ > 0; }

TForm1::RenderSpan::RenderSpan(TForm1& form) : form_(form) { ++form_.renderSpans_; }

TForm1::RenderSpan::~RenderSpan() {
  --form_.renderSpans_;
  form_.RunAfterRender();
}

void TForm1::AfterRender(std::function<void()> action) {
  if (!action) return;
  if (!RenderGuarded()) {
    action();
    return;
  }
  afterRender_.push_back(std::move(action));
}

void TForm1::RunAfterRender() {
  // Each waiting action runs once, in the order asked, when nothing renders any more; one that
  // starts a render makes the rest wait for that one too.
  while (!afterRender_.empty() && !RenderGuarded()) {
    std::function<void()> action = std::move(afterRender_.front());
    afterRender_.erase(afterRender_.begin());
    Guarded("a change that waited for the render", action);
  }
}

// --- The dispatcher ---

void TForm1::Timer1Timer() {
  EngineHost& h = Host();
  // A stop request, a live preview or a retouch stroke still pending: try again one interval
  // later.
  if (h.AbortRender || AppHost::Instance().PreviewBusy || RetouchStrokeActive) return;
  // Picture commands stay refused until the tail below has run, also once the engine has
  // cleared Busy at its own end.
  RenderSpan guard(*this);
  Timer1.SetInterval(0);
  ZoomBeforeEffect = TrackBar3->value();
  const int effect = h.EffectIndex();
  TRenderEnd::Outcome ran = TRenderEnd::Outcome::Failed;
  renderFailure_.clear();
  dispatching_ = true;
  struct Dispatching {
    bool& flag;
    ~Dispatching() { flag = false; }
  } dispatching{dispatching_};
  if (effect >= 0 && effect < kEffectCount) {
    ran = ProcessEffect(effect);
  } else {
    EventLoop::Instance().ProcessMessages();
    h.Busy = false;
    ReportRenderFailure(EffectNotAvailableMessage(effect));
  }
  TrackBar3->setValue(ZoomBeforeEffect);
  PaintBox1->update();
  PaintBox2->update();
  h.Busy = false;
  TRenderEnd end;
  if (ran == TRenderEnd::Outcome::NotDispatched) {
    // Stopped before it drew anything: as if the stop had come before the render began.
    end.outcome = ran;
  } else if (ran == TRenderEnd::Outcome::Completed) {
    // Painting 8 sets Busy only inside its engine, so a preview tick could have marked itself
    // busy while the method prepared the panes.
    if (effect == 20) AppHost::Instance().PreviewBusy = false;
    NewImage = false;
    // A new drawing is named after its effect (the finishing step has paired it with the photo).
    // Strokes painted over the replay at the photo's size make no replay either: the status
    // line tells the photo again.
    DrawingReplaced(FinishedDrawingCaption.empty() ? EffectName(effect, Text) : FinishedDrawingCaption);
    SaveToHistory(kHistoryResult);
    end.outcome = h.AbortRender ? TRenderEnd::Outcome::Stopped : TRenderEnd::Outcome::Completed;
    // A stopped render skips the finishing step that lays the result pane out: the pane takes
    // the recorded size at the zoom shown, also when the zoom did not change (a script row
    // after a resize of the result left the pane at that smaller size).
    if (end.outcome == TRenderEnd::Outcome::Stopped) TrackBar3Change();
  } else {
    // A render that failed or could not run leaves no undo step and keeps the result's name.
    end.outcome = TRenderEnd::Outcome::Failed;
    end.message = renderFailure_.empty() ? CurrentText(kTextDrawingNotMadeNote) : renderFailure_;
  }
  dispatching_ = false;
  if (RenderEnded) {
    // One notice per render, also when the listener requests the next one.
    std::function<void(const TRenderEnd&)> notice = RenderEnded;
    notice(end);
  }
}

void TForm1::ReportRenderFailure(const std::string& message) {
  if (message.empty()) return;
  if (!TakeRenderMessage(message)) Dialogs().Message(message);
}

bool TForm1::TakeRenderMessage(const std::string& text) {
  if (!RenderEnded || !dispatching_) return false;
  if (!renderFailure_.empty()) renderFailure_ += "; ";
  renderFailure_ += text;
  return true;
}

TForm1::RenderWatch::RenderWatch(TForm1& form, std::function<void(const TRenderEnd&)> atEnd)
    : form_(form), previous_(std::move(form.RenderEnded)) {
  form_.RenderEnded = [this, atEnd = std::move(atEnd)](const TRenderEnd& end) {
    if (ended_) return;
    ended_ = true;
    end_ = end;
    if (atEnd) atEnd(end);
  };
}

TForm1::RenderWatch::~RenderWatch() { form_.RenderEnded = std::move(previous_); }

const TForm1::TRenderEnd& TForm1::RenderWatch::Wait() {
  while (!ended_) {
    // Nothing requested any more (a stop came first, or the request was taken back): the
    // render will not come.
    if (form_.Timer1.Interval() == 0 || Host().AbortRender) {
      form_.Timer1.SetInterval(0);
      ended_ = true;
      end_ = {TRenderEnd::Outcome::NotDispatched, {}};
      break;
    }
    EventLoop::Instance().ProcessMessages();
    if (!ended_) QThread::msleep(1);
  }
  return end_;
}

TForm1::TRenderEnd::Outcome TForm1::ProcessEffect(int effect) {
  using Outcome = TRenderEnd::Outcome;
  EngineHost& h = Host();
  const EffectRunner* runner = FindEffectRunner(effect);
  if (!runner && !EffectMethodHook) {
    ReportRenderFailure(EffectNotAvailableMessage(effect));
    // "Draw !" hid the parameters window; it comes back for the other choice.
    if (!BatchMode()) ShowParamsOnIdle = true;
    return Outcome::Failed;
  }
  // The result as it was, so that a failed render leaves the panes as the history knows them,
  // and where it lay over the photo (the finishing step pairs the new drawing before its text).
  TBitmap before;
  const std::optional<TRetouchPairing> pairingBefore = RetouchPairing;
  // The buttons of painting 4's strokes serve its own drawing only: painting 4 offers them
  // again at its end, and a render that leaves the earlier result gives them back.
  const bool strokeButtons = Form4 && Form4->StrokeButtonsShown();
  if (Form4) Form4->ShowStrokeButtons(false);
  auto fail = [&](const std::string& message) {
    if (h.Busy || ProgressBar1->isVisible()) h.ProgressEnd();
    ActionMainMenuBar2->hide();
    ActionMainMenuBar1->show();
    h.Busy = false;
    h.FinalizeRunning = false;
    ShowFinishingAnimation(false);
    h.SetCursor(TCursor::Default);
    if (!before.Empty()) Image2->SetPicture(std::move(before));
    RetouchPairing = pairingBefore;
    Image2->show();
    h.ResultWidth = Image2->Picture().Width();
    h.ResultHeight = Image2->Picture().Height();
    CenterImages();
    if (Form4 && strokeButtons) Form4->ShowStrokeButtons(true);
    ReportRenderFailure(message);
  };
  try {
    before = Image2->Picture();
    MethodEnd end = EffectMethodHook ? EffectMethodHook(effect) : runner->method();
    if (end == MethodEnd::SkipFinalize || end == MethodEnd::NothingDrawn) {
      // The method has told the user and tidied its panes, or has nothing to show: only the
      // result goes back.
      fail("");
      return end == MethodEnd::NothingDrawn ? Outcome::NotDispatched : Outcome::Failed;
    }
    // The earlier result stays at hand until the frame and text are on: a builder that fails
    // (out of memory included) ends the render as a failed one.
    Finalize();
    h.Busy = false;
    return Outcome::Completed;
  } catch (const std::bad_alloc&) {
    fail(kNotEnoughMemoryMessage);
  } catch (const std::exception& e) {
    fail(CurrentTextWith(kTextDrawingNotMade, {e.what()}));
  } catch (...) {
    fail(CurrentText(kTextDrawingNotMadeNoReason));
  }
  return Outcome::Failed;
}

// --- Cancel and stop at a percentage ---

void TForm1::PercentTimerTimer() {
  if (Label3->text() == "100%") return;
  QString shown = Label3->text();
  shown.chop(1);
  bool ok = false;
  int reached = shown.toInt(&ok);
  if (!ok) reached = 0;
  int stop = StopPercentEdit->text().toInt(&ok);
  if (!ok) stop = 0;
  if (reached < stop) return;
  Host().AbortRender = true;
  PercentTimer.SetEnabled(false);
  Canceloperation1Click();
}

bool TForm1::AskStopQuestion() {
  // Captioned with the cancel command's own caption, "Interrupt process (ESC)".
  return Dialogs().Ask(CurrentLanguage().StopProcessQuestion, DialogService::Buttons::OkCancel, Text(18));
}

void TForm1::Canceloperation1Click() {
  EngineHost& h = Host();
  const bool ok = BatchMode() || AskStopQuestion();
  if (ok) {
    h.AbortRender = true;
    // The display ends even when the render has already cleared Busy on its way out.
    h.ProgressEnd();
    if (!BatchMode()) h.ShowParametersWindow();
  } else {
    // The render goes on, unless the window is closing: that stop stands.
    h.AbortRender = ShuttingDown;
    StopPercentEdit->setText("100");
    PlaceStopMarker(false);
  }
}

void TForm1::EscapeDuringRender() {
  // A script run is stoppable at every row, also while no render runs (a picture command, a
  // pause before the render starts): the stop then ends the run after that row.
  const bool scriptRuns = Form14 && Form14->Running();
  if ((!Host().Busy && !scriptRuns) || BatchMode()) return;
  if (!AskStopQuestion()) return;
  Host().AbortRender = true;
  if (scriptRuns) Form14->StopAfterRow();
  Host().ShowParametersWindow();
}

void TForm1::StopCursorMouseDown() { StopMarkerDragging = true; }

void TForm1::StopCursorMouseMove(int panelX) {
  if (!StopMarkerDragging) return;
  const int w = Panel2->width();
  int left = panelX - 10;
  if (left > w - 15) left = w - 15;
  if (left < Panel2->x() - 5) left = Panel2->x() - 5;
  StopCursor->move(left, StopCursor->y());
  StopPercentEdit->move(left + 20, StopPercentEdit->y());
  if (w > 0) StopPercentEdit->setText(QString::number((left + 15) * 100 / w));
}

void TForm1::StopCursorMouseUp() { StopMarkerDragging = false; }

void TForm1::Panel2MouseEnter() {
  if (ProgressBar1->isVisible()) return;
  StopCursor->show();
  StopPercentEdit->show();
}

void TForm1::Panel2MouseLeave() { StopMarkerDragging = false; }

void TForm1::RenderIdleSteps() {
  if (!isVisible()) return;
  // A script run shows the parameters window itself when it ends.
  const bool scriptRuns = Form14 && Form14->Running();
  if (ShowParamsOnIdle && isActiveWindow() && !BatchMode() && !scriptRuns) {
    ShowParamsOnIdle = false;
    Host().ShowParametersWindow();
  }
  // Nothing renders now: a preview tick that came while the render was still ending runs.
  if (Form4) Form4->ArmMissedPreview();
  const QPoint cursor = QCursor::pos();
  if (highlight && !QRect(Panel1->mapToGlobal(QPoint(0, 0)), Panel1->size()).contains(cursor)) highlight->hide();
  // The marker is offered while the pointer is near the status bar, and never over a render's
  // progress bar.
  const bool near = mapFromGlobal(cursor).y() > Panel2->y() - 100 && !ProgressBar1->isVisible();
  StopCursor->setVisible(near || StopMarkerDragging);
  StopPercentEdit->setVisible(near || StopMarkerDragging);
}
