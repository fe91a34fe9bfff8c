// Retouch brush strokes on the result picture. In retouch mode a press starts a stroke, moves
// with the left button stamp the brush (a tint shows where it went), and the release draws the
// current effect under the stroke and blends it in. The stroke holds the render guard from its
// press to its undo step, so no picture command can change the result between two stamps.
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cstdint>
#include <exception>
#include <new>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/text.h"
#include "engine/text_list.h"
#include "platform/graphics/memory.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/table/effect_table.h"
#include "tools/text_window.h"
#include "platform/qt/cursors.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/picture_view.h"

namespace {
// How often a release that had to wait is tried again.
constexpr int kRetryMs = 50;

// The cursor as a picture over the pane, for displays that refuse a cursor that large. It goes
// when the pointer leaves the result picture.
class TCursorRing : public QWidget {
 public:
  TCursorRing(QWidget* parent, QWidget* picture) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    picture->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Leave) hide();
    return false;
  }
  void SetPicture(const TBitmap& picture) {
    image_ = PictureImage(picture).copy();
    resize(image_.size());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

 private:
  QImage image_;
};
}  // namespace

void TForm1::ShowRetouchCursor(bool on) {
  if (!on || !Form4 || Form4->RetouchCursor.Empty()) {
    Image2->setCursor(PaneCursor);
    if (retouchRing_) retouchRing_->hide();
    return;
  }
  const TBitmap& picture = Form4->RetouchCursor;
  const int side = picture.Width(), largest = LargestCursorSide();
  if (largest == 0 || side <= largest) {
    Image2->setCursor(PictureCursor(picture, side / 2, side / 2));
    if (retouchRing_) retouchRing_->hide();
    return;
  }
  // The display would shrink or refuse it: a cross marks the pointer, the ring follows it.
  if (!retouchRing_) retouchRing_ = new TCursorRing(ScrollBox2, Image2);
  static_cast<TCursorRing*>(retouchRing_)->SetPicture(picture);
  Image2->setCursor(Qt::CrossCursor);
  const QPoint at = Image2->mapFromGlobal(QCursor::pos());
  if (Image2->rect().contains(at)) FollowRetouchRing(at);
}

void TForm1::FollowRetouchRing(QPointF control) {
  if (!retouchRing_ || Image2->cursor().shape() != Qt::CrossCursor || !Host().RetouchMode) return;
  const QPoint at = Image2->mapTo(ScrollBox2, control.toPoint());
  retouchRing_->move(at.x() - retouchRing_->width() / 2, at.y() - retouchRing_->height() / 2);
  retouchRing_->show();
  retouchRing_->raise();
}

// --- The stroke ---

void TForm1::RetouchPress(QMouseEvent* e) {
  EngineHost& h = Host();
  // Nothing starts while something is drawn or about to be.
  if (RenderGuarded() || !Form13) return;
  // The text window's unconfirmed text is not part of the drawing: it comes off before the
  // brush paints, and the window puts it on the retouched result again.
  if (Form9 && Form9->TextShown()) Form9->EraseText();
  // The mask and the brush first: a stroke that cannot get its memory does not begin.
  retouchStroke_.Begin(Image2->Picture(),
                       MakeRetouchBrush(Form13->Image4->Picture(), Form13->TrackBar1->value(),
                                        Form13->CheckBox1->isChecked()));
  RetouchStrokeActive = true;
  // A drag with the left button draws its line from here.
  retouchTrail_.reset();
  if (e->buttons() & Qt::LeftButton) retouchTrail_ = PicturePixel(e->position().toPoint());
  retouchSpan_ = std::make_unique<RenderSpan>(*this);
  const int stroke = ++retouchStrokeId_;
  retouchReleasePending_ = false;
  if (Form4 && Form4->isVisible()) {
    // The live preview stops and the parameters window makes room. A release that comes
    // meanwhile waits: the stroke's end never runs inside its start.
    retouchStarting_ = true;
    h.AbortRender = true;
    Form4->close();
    EventLoop::Instance().ProcessMessages();
    Delay(200);
    EventLoop::Instance().ProcessMessages();
    retouchStarting_ = false;
  }
  // A stroke taken back meanwhile (its window closed) has already let go of everything.
  if (stroke != retouchStrokeId_) return;
}

void TForm1::RetouchMove(QMouseEvent* e) {
  EngineHost& h = Host();
  FollowRetouchRing(e->position());
  if (RetouchStrokeActive && !retouchEnding_ && !retouchReleasePending_ && (e->buttons() & Qt::LeftButton) &&
      !h.Busy) {
    const TPoint at = PicturePixel(e->position().toPoint());
    h.Busy = true;
    // However far the pointer went since the last event, the brush paints the whole way.
    if (retouchTrail_)
      StampAlong(retouchStroke_, Image2->Picture(), *retouchTrail_, at, RetouchStampSpacing(TrackBar3->value()));
    else
      retouchStroke_.Stamp(Image2->Picture(), at.X, at.Y);
    retouchTrail_ = at;
    h.Busy = false;
    Image2->update();
  }
  const QPoint inPane = Image2->mapTo(ScrollBox2, e->position().toPoint());
  RetouchEdgeScroll(inPane.x(), inPane.y());
}

void TForm1::RetouchEdgeScroll(int x, int y) {
  const int bw = ScrollBox2->width(), bh = ScrollBox2->height();
  const QRect r = Image2->geometry();
  int left = r.x(), top = r.y();
  if (y < 50 && top < 0) top += (50 - y) / 3 + 1;
  if (x < 50 && left < 0) left += (50 - x) / 3 + 1;
  // At the bottom and right edges only while part of the picture lies beyond them, as at the
  // top and left: the picture never slides away from the pane.
  if (y > bh - 50 && r.bottom() + 1 > bh) top -= std::abs((bh - y - 50) / 3) + 1;
  if (x > bw - 50 && r.right() + 1 > bw) left -= std::abs((bw - x - 50) / 3) + 1;
  if (left == r.x() && top == r.y()) return;
  Image2->move(left, top);
  Image1->move((Image2->width() - Image1->width()) / 2 + left, (Image2->height() - Image1->height()) / 2 + top);
  PaintBox1->update();
  PaintBox2->update();
}

void TForm1::RetouchRelease(QMouseEvent* e) {
  // A second button's release, or one after the end was already asked for, ends nothing more.
  if (retouchReleasePending_ || retouchEnding_) return;
  retouchRelease_ = PicturePixel(e->position().toPoint());
  if (RetouchEndMayRun()) {
    EndRetouchStroke();
    return;
  }
  retouchReleasePending_ = true;
  RetouchTimer.SetInterval(kRetryMs);
}

bool TForm1::RetouchEndMayRun() const {
  // The patch render must start with the stop flag clear, or the engines stop at once.
  const EngineHost& h = Host();
  return !retouchStarting_ && !h.Busy && !AppHost::Instance().PreviewBusy && !h.AbortRender;
}

void TForm1::RetouchTimerTimer() {
  if (!RetouchStrokeActive || !retouchReleasePending_) {
    RetouchTimer.SetInterval(0);
    return;
  }
  const TBitmap& result = Image2->Picture();
  if (!Host().RetouchMode || result.Width() != retouchStroke_.Width() ||
      result.Height() != retouchStroke_.Height()) {
    CancelRetouchStroke();
    return;
  }
  if (!RetouchEndMayRun()) return;
  EndRetouchStroke();
}

void TForm1::EndRetouchStroke() {
  RetouchTimer.SetInterval(0);
  retouchReleasePending_ = false;
  retouchEnding_ = true;
  EngineHost& h = Host();
  AppHost& app = AppHost::Instance();
  // The parameters window goes first: hiding it while the preview's mark is set would raise
  // the stop flag under the patch render.
  if (Form4 && Form4->isVisible()) Form4->hide();
  app.PreviewBusy = true;
  h.Busy = true;
  const int effect = h.EffectIndex();
  TBitmap& result = Image2->Picture();
  bool record = false;
  std::string message;
  try {
    if (retouchTrail_)
      StampAlong(retouchStroke_, result, *retouchTrail_, retouchRelease_, RetouchStampSpacing(TrackBar3->value()));
    retouchTrail_.reset();
    const TRetouchStroke::TEnd end =
        retouchStroke_.End(Image1->Picture(), result, retouchRelease_.X, retouchRelease_.Y, effect, RetouchPairing,
                           ResultIsReplay);
    if (end.Outcome == TRetouchStroke::TOutcome::NoPatchCase) {
      retouchStroke_.Cancel(result);
      message = EffectNotAvailableMessage(effect);
    } else if (!h.RetouchMode) {
      // Retouch mode ended while the patch was drawn: the stroke goes with it.
      retouchStroke_.Cancel(result);
    } else {
      if (end.Outcome == TRetouchStroke::TOutcome::Blended && Form4) {
        // The status bar names the effect that drew last; the stroke's step records that name,
        // so undo brings back the name of the drawing before it.
        ResultCaption = Form4->Edit1->text().toStdString();
        ShowResultCaption();
        // The drawing is no longer the one painting 4's strokes made: a replay or an SVG file
        // of them would leave the stroke out.
        Form4->ShowStrokeButtons(false);
      }
      retouchStroke_.Finish();
      record = true;
    }
  } catch (const std::bad_alloc&) {
    retouchStroke_.Cancel(result);
    message = kNotEnoughMemoryMessage;
  } catch (const std::exception& e) {
    retouchStroke_.Cancel(result);
    message = CurrentTextWith(kTextRetouchNotDrawn, {e.what()});
  }
  Image2->Refresh();
  h.Busy = false;
  // The preview and the dispatcher wait for the next idle, except after a merge.
  if (effect == kMergeEffect || !record) app.PreviewBusy = false;
  if (!message.empty()) Dialogs().Message(message);
  if (record) SaveToHistoryPumping(kHistoryResult);
  if (Form13 && Form13->isVisible()) Form13->activateWindow();
  retouchEnding_ = false;
  RetouchStrokeActive = false;
  retouchSpan_.reset();
}

void TForm1::CancelRetouchStroke() {
  // A stroke that is being drawn sees the change itself when its patch is done.
  if (!RetouchStrokeActive || retouchEnding_) return;
  RetouchTimer.SetInterval(0);
  retouchReleasePending_ = false;
  retouchStroke_.Cancel(Image2->Picture());
  Image2->update();
  RetouchStrokeActive = false;
  ++retouchStrokeId_;
  retouchSpan_.reset();
}
