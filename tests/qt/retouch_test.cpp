// The retouch brush in the windows: retouch mode on and off, strokes driven by mouse events on
// the result pane, releases that must wait, strokes taken back, the wheel, the edge scrolling,
// the brush window's tip preview and the cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>

#include "qt/window_fixture.h"
#include "app/render/render.h"
#include "app/render/retouch.h"
#include "common/scratch.h"
#include "common/test_pictures.h"
#include "engine/effects/stroke_records.h"
#include "engine/operations/geometry.h"
#include "engine/operations/retouch.h"
#include "engine/text_list.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/random.h"
#include "platform/qt/cursors.h"
#include "platform/qt/event_loop.h"
#include "tools/frames_window.h"
#include "tools/pause_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

namespace {
// A tip that covers its whole square: every cell under a stamp falls to 0 at strength 100, so
// the box of a dab is the stamp's square with the margin, and the effect shows unblended there.
TBitmap SolidTip() {
  TBitmap tip(200, 200);
  tip.Fill(clBlack);
  return tip;
}

struct Retouch : WindowTest {
  TBitmap source = Gradient(120, 90), before = Smooth(120, 90);

  // A smooth picture, so that a JPEG snapshot of it comes back close.
  static TBitmap Smooth(int w, int h) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put(b, x, y, 40 + x, 30 + 2 * y, 180 - x / 2);
    return b;
  }

  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(source, before);
    ShowMainWindow();
    Form1->TrackBar3->setValue(100);
    Form1->CenterImages();
    // Effect 14 without soften and texture draws the source itself: the blend is plain to see.
    h.SetEffectIndex(14);
    Form4->CheckBox2->setChecked(false);
    Form4->CheckBox3->setChecked(false);
    Form4->hide();
    Form13->Image4->SetPicture(SolidTip());
    Form13->TrackBar1->setValue(20);
    Form13->TrackBar2->setValue(100);
    Form13->CheckBox1->setChecked(false);
  }
  void TearDown() override {
    if (h.RetouchMode) Form4->Button4Click();
    Form1->RetouchTimer.SetInterval(0);
    Form13->hide();
    Form4->hide();
    Form1->hide();
    SetLargestCursorSide(-1);
    WindowTest::TearDown();
  }

  int Steps() const { return Form1->History.HistoryCount(); }
  TBitmap& Result() { return Form1->Image2->Picture(); }

  // A mouse event on the result picture at picture position `at` (zoom 100 %), delivered as the
  // window system would.
  static void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                   Qt::MouseButtons held = Qt::NoButton) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
    QMouseEvent e(type, QPointF(at), QPointF(Form1->Image2->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(Form1->Image2, &e);
  }
  static void Click(QPoint at) {
    Send(QEvent::MouseButtonPress, at);
    Send(QEvent::MouseButtonRelease, at);
  }
  // Retouch mode on, as the parameters window's button does it.
  static void RetouchOn() {
    Form4->Button4Click();
    ASSERT_TRUE(AppHost::Instance().RetouchMode);
    AppHost::Instance().AbortRender = false;
  }
  // A dab of the 20-pixel solid brush at `at` leaves the effect in this square.
  static TRect Dab(QPoint at) { return Rect(at.x() - 10, at.y() - 10, at.x() + 10, at.y() + 10); }
  // Every pixel outside `r` as in `expected`.
  void ExpectOutsideUnchanged(const TBitmap& expected, const TRect& r) {
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x)
        if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) {
          ASSERT_EQ(Get(Result(), x, y), Get(expected, x, y)) << x << "," << y;
        }
  }
  // Inside `r` the result shows `drawing` (the effect of the source's `r` part).
  void ExpectShows(const TBitmap& drawing, const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        ASSERT_EQ(Get(Result(), x, y), Get(drawing, x - r.Left, y - r.Top)) << x << "," << y;
  }
};

TEST_F(Retouch, ModeOnRecordsOneStepAndOffNone) {
  Form4->show();
  const int steps = Steps();
  Form4->Button4Click();
  EXPECT_TRUE(h.RetouchMode);
  EXPECT_TRUE(Form13->isVisible());
  EXPECT_EQ(Steps(), steps + 1);
  // The mask has the result picture's size, not the zoomed control's.
  EXPECT_EQ(RetouchMask.Width(), 120);
  EXPECT_EQ(RetouchMask.Height(), 90);
  EXPECT_EQ(Form1->Image2->cursor().shape(), Qt::BitmapCursor);

  Form4->Button4Click();
  EXPECT_FALSE(h.RetouchMode);
  EXPECT_FALSE(Form13->isVisible());
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_EQ(Steps(), steps + 1);
  Form1->AppIdle();
  EXPECT_TRUE(RetouchMask.Empty());
}

// The first click right after "Manual brush", released while the stroke's start still waits
// for the parameters window to go: the end waits for the stop flag to fall and then draws the
// effect, not a blank patch. Undo takes the stroke back.
TEST_F(Retouch, QuickClickAfterManualBrushDrawsTheEffectAndUndoRemovesIt) {
  h.SetEffectIndex(1);
  Form4->show();
  Form4->Button4Click();
  ASSERT_TRUE(h.RetouchMode);
  const int steps = Steps();
  const QPoint at(60, 45);
  QApplication::postEvent(Form1->Image2, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                         QPointF(Form1->Image2->mapToGlobal(at)), Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
  Send(QEvent::MouseButtonPress, at);
  EXPECT_FALSE(Form4->isVisible());
  EXPECT_TRUE(Form1->RetouchStrokeActive);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(Form1->RenderGuarded());

  Form1->AppIdle();
  RandSeed = 7;  // the sketch draws from the generator as it finds it
  Form1->RetouchTimerTimer();
  EXPECT_FALSE(Form1->RetouchStrokeActive);
  EXPECT_FALSE(Form1->RenderGuarded());
  EXPECT_EQ(Steps(), steps + 1);

  // The pencil sketch of the source's box, drawn by hand as the stroke's end draws it: the
  // painted cells 50..69 and 35..54 with the margin, 10 before and 10 after the last cell.
  const TRect box = Rect(40, 25, 79, 64);
  TBitmap patch = CutPatch(source, box), drawing = patch;
  h.Busy = true;
  RandSeed = 7;
  RunPatchCase(*FindPatchCase(1), patch, drawing);
  h.Busy = false;
  ExpectShows(CutPatch(drawing, Rect(10, 10, 30, 30)), Dab(at));
  ExpectOutsideUnchanged(before, Dab(at));

  Form1->Annuler1Click();
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(At(Result(), x, y, c), At(before, x, y, c), 6) << x << "," << y;
}

TEST_F(Retouch, DoubleClickPaintsTwoDabsAndTwoButtonsOne) {
  RetouchOn();
  const int steps = Steps();
  const QPoint at(30, 30);
  Send(QEvent::MouseButtonPress, at);
  Send(QEvent::MouseButtonRelease, at);
  // A stroke's end leaves the preview's mark up until the program falls idle.
  Form1->AppIdle();
  Send(QEvent::MouseButtonDblClick, at);
  Send(QEvent::MouseButtonRelease, at);
  Form1->AppIdle();
  EXPECT_EQ(Steps(), steps + 2);
  ExpectShows(CutPatch(source, Dab(at)), Dab(at));

  Send(QEvent::MouseButtonPress, QPoint(80, 60));
  Send(QEvent::MouseButtonPress, QPoint(80, 60), Qt::RightButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, QPoint(80, 60), Qt::RightButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, QPoint(80, 60));
  Form1->AppIdle();
  EXPECT_EQ(Steps(), steps + 3);
  EXPECT_FALSE(Form1->RetouchStrokeActive);
  // A release without a stroke stamps nothing.
  const TBitmap now = Result();
  Send(QEvent::MouseButtonRelease, QPoint(10, 10));
  EXPECT_EQ(Result(), now);
  EXPECT_EQ(Steps(), steps + 3);
}

TEST_F(Retouch, DragStampsAlongTheWayAndTheTintIsGoneAfterTheEnd) {
  RetouchOn();
  Send(QEvent::MouseButtonPress, QPoint(20, 40));
  EXPECT_EQ(Result(), before);
  for (int x = 24; x <= 60; x += 4) Send(QEvent::MouseMove, QPoint(x, 40), Qt::NoButton, Qt::LeftButton);
  // The feedback: the solid brush turns red and blue up to 150 and green to 0.
  EXPECT_EQ(At(Result(), 40, 40, 1), 0);
  EXPECT_GE(At(Result(), 40, 40, 2), 150);
  // A move without the button held stamps nothing.
  const TBitmap tinted = Result();
  Send(QEvent::MouseMove, QPoint(100, 70));
  EXPECT_EQ(Result(), tinted);
  Send(QEvent::MouseButtonRelease, QPoint(60, 40));
  // The press stamps nothing itself; the line starts from it, one stamp per pixel at 100 %.
  const TRect painted = Rect(11, 30, 70, 50);
  ExpectShows(CutPatch(source, painted), painted);
  ExpectOutsideUnchanged(before, painted);
}

// A fast drag at zoom 25 %: the pointer jumps 13 screen pixels (52 picture pixels) between two
// events and again to the release. The brush paints the whole way from the press, a stamp every
// 4 picture pixels as a slow drag gives them, not dabs at the three positions.
TEST_F(Retouch, FastDragAtZoom25PaintsALine) {
  Form1->TrackBar3->setValue(25);
  RetouchOn();
  // Control x 2, 15 and 28 are picture x 8, 60 and 112; control y 10 is picture y 40.
  Send(QEvent::MouseButtonPress, QPoint(2, 10));
  Send(QEvent::MouseMove, QPoint(15, 10), Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, QPoint(28, 10));
  // Stamps at x = 12, 16, ..., 112, each 20 pixels wide.
  const TRect painted = Rect(2, 30, 120, 50);
  ExpectShows(CutPatch(source, painted), painted);
  ExpectOutsideUnchanged(before, painted);
}

// The text window's unconfirmed text is no part of the drawing. Switching the brush on and
// starting a stroke take it off; the window puts it back on the retouched result when it is
// activated again, and Cancel leaves the result without it. Undoing the stroke does not bring
// it back either.
TEST_F(Retouch, StrokeAcrossTheTextPreviewLeavesNoTextBehind) {
  Form4->CheckBox1->setChecked(false);
  Form9->LoadSettings(TSettings());
  Form9->Edit1->setText("Atelvion");
  Form9->show();
  ASSERT_TRUE(Form9->TextShown());
  RetouchOn();
  Form9->FormActivate();
  ASSERT_TRUE(Form9->TextShown());
  ASSERT_NE(Result(), before);
  // Across the text at the bottom right.
  const QPoint from(Form9->TextX + 4, Form9->TextY + 12), to(from.x() + 24, from.y());
  Send(QEvent::MouseButtonPress, from);
  Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, to);
  EXPECT_FALSE(Form1->RetouchStrokeActive);
  Form9->FormActivate();
  EXPECT_TRUE(Form9->TextShown());
  Form9->close();
  // The first stamp is one pixel on from the press.
  const TRect painted = Rect(from.x() - 9, from.y() - 10, std::min(to.x() + 10, 120), std::min(to.y() + 10, 90));
  ExpectShows(CutPatch(source, painted), painted);
  ExpectOutsideUnchanged(before, painted);

  Form1->Annuler1Click();
  int largest = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x)
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(At(Result(), x, y, c) - At(before, x, y, c)));
  EXPECT_LE(largest, 12);  // the snapshot's JPEG, no text
  Form9->LoadSettings(TSettings());
}

// Undo of a stroke on a picture opened from the command line, panned off-centre at 200 %: the
// pictures stay where the user left them and the status line keeps the picture's name.
TEST_F(Retouch, UndoOfAStrokeKeepsTheViewAndTheName) {
  const std::string file = ScratchPath("retouch-view.png").string();
  WriteImageFile(file, source);
  Form1->SourceFileName = "an older picture";
  ASSERT_TRUE(Form1->LoadImageFile(file));
  Form1->TrackBar3->setValue(200);
  Form1->Image1->move(15, 20);
  Form1->Image2->move(30, 40);
  const QString status = Form1->Label1->text();
  EXPECT_TRUE(status.startsWith("retouch-view.png - 120x90")) << status.toStdString();
  RetouchOn();
  const int steps = Steps();
  Click(QPoint(80, 60));
  Form1->AppIdle();
  ASSERT_EQ(Steps(), steps + 1);

  Form1->Annuler1Click();
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Form1->TrackBar3->value(), 200);
  EXPECT_EQ(Form1->Image1->geometry(), QRect(15, 20, 240, 180));
  EXPECT_EQ(Form1->Image2->geometry(), QRect(30, 40, 240, 180));
  EXPECT_EQ(Form1->Label1->text(), status);
}

// A release while the live preview or a render holds the busy marks is kept and ends the
// stroke once both fall; a press meanwhile starts nothing.
TEST_F(Retouch, ReleaseDuringTheBusyMarkEndsTheStrokeLater) {
  RetouchOn();
  const int steps = Steps();
  Send(QEvent::MouseButtonPress, QPoint(40, 40));
  h.PreviewBusy = true;
  Send(QEvent::MouseButtonRelease, QPoint(40, 40));
  EXPECT_TRUE(Form1->RetouchStrokeActive);
  EXPECT_GT(Form1->RetouchTimer.Interval(), 0);
  Form1->RetouchTimerTimer();
  EXPECT_EQ(Steps(), steps);
  // The dispatcher waits for the stroke.
  Form1->Timer1.SetInterval(400);
  h.PreviewBusy = false;
  bool ran = false;
  Form1->EffectMethodHook = [&](int) {
    ran = true;
    return MethodEnd::Finalize;
  };
  Form1->Timer1Timer();
  EXPECT_FALSE(ran);
  Form1->Timer1.SetInterval(0);
  Form1->EffectMethodHook = nullptr;

  Form1->RetouchTimerTimer();
  EXPECT_FALSE(Form1->RetouchStrokeActive);
  EXPECT_EQ(Form1->RetouchTimer.Interval(), 0);
  EXPECT_EQ(Steps(), steps + 1);
  ExpectShows(CutPatch(source, Dab(QPoint(40, 40))), Dab(QPoint(40, 40)));

  // A press while something renders starts no stroke.
  h.Busy = true;
  Send(QEvent::MouseButtonPress, QPoint(40, 40));
  EXPECT_FALSE(Form1->RetouchStrokeActive);
  h.Busy = false;
}

// The brush window closed in the middle of a drag: the stroke ends without drawing, the result
// is as before it, and the pane pans again at the next press.
TEST_F(Retouch, ClosingTheBrushWindowMidStrokeTakesItBackAndPanningWorks) {
  RetouchOn();
  const int steps = Steps();
  Send(QEvent::MouseButtonPress, QPoint(40, 40));
  Send(QEvent::MouseMove, QPoint(50, 40), Qt::NoButton, Qt::LeftButton);
  ASSERT_NE(Result(), before);
  Form13->close();
  EXPECT_FALSE(h.RetouchMode);
  EXPECT_FALSE(Form1->RetouchStrokeActive);
  EXPECT_FALSE(Form1->RenderGuarded());
  EXPECT_EQ(Result(), before);
  EXPECT_EQ(Steps(), steps);
  Send(QEvent::MouseButtonRelease, QPoint(50, 40));
  EXPECT_EQ(Steps(), steps);

  h.AbortRender = false;
  const QPoint start = Form1->Image2->pos();
  Send(QEvent::MouseButtonPress, QPoint(40, 40));
  EXPECT_TRUE(Form1->Panning);
  Send(QEvent::MouseButtonRelease, QPoint(40, 40));
  EXPECT_EQ(Form1->Image2->pos(), start);
}

// "Draw !" with the brush window open: retouch mode ends first, as for a crop, an open or a
// rotation, and painting 4 draws its painting over the whole result instead of leaving the copy
// of the photo the render started from, with its name, its HD and SVG buttons and one undo
// step. So do a right click on "Draw !" (painting over the drawing) and a script's row.
TEST_F(Retouch, DrawWithTheBrushWindowOpenEndsRetouchModeAndDraws) {
  const TBitmap photo = Scene(120, 90, 44);
  auto pressDraw = [](Qt::MouseButton button) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(5, 5), QPointF(Form4->SpeedButton1->mapToGlobal(QPoint(5, 5))), button,
                    type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Form4->SpeedButton1, &e);
    }
  };
  auto expectPainting = [&](const TBitmap& was) {
    EXPECT_FALSE(h.RetouchMode);
    EXPECT_FALSE(Form13->isVisible());
    EXPECT_NE(Result(), photo);
    EXPECT_NE(Result(), was);
    EXPECT_EQ(Form1->Label4->text().toStdString(), EffectName(7, CurrentText) + "   ");
  };
  LoadPanes(photo, photo);
  Form4->ListBox1->ItemIndex = EffectItem(7);
  Form4->ListBox1Click();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button == Qt::LeftButton ? "Draw !" : "a right click on Draw !");
    Form4->show();
    RetouchOn();
    const TBitmap was = Result();
    const int steps = Steps();
    pressDraw(button);
    EXPECT_FALSE(h.RetouchMode);
    EXPECT_FALSE(Form4->isVisible());
    h.AbortRender = false;  // the idle
    Form1->Timer1Timer();
    expectPainting(was);
    EXPECT_TRUE(Form4->StrokeButtonsShown());
    EXPECT_EQ(Steps(), steps + 1);
  }

  SCOPED_TRACE("a script's row");
  LoadPanes(photo, photo);
  Form4->CheckBox1->setChecked(false);
  Form4->CheckBox4->setChecked(false);
  EventLoop::Instance().OnIdle = [] { Form1->AppIdle(); };
  Form15->PauseMs = 10;
  Form14->Script.Clear();
  Form14->Script.SetRow(1, {"", "", "", "", "", "", "7"});
  RetouchOn();
  Form14->SpeedButton1Click();
  Form14->Timer2Timer();
  EventLoop::Instance().OnIdle = nullptr;
  ASSERT_FALSE(Form14->Running());
  expectPainting(photo);
  Form14->hide();
  ClearStrokeRecords();
}

// Turning the wheel mid-stroke sizes the brush window's slider, but the stroke keeps the brush
// it started with.
TEST_F(Retouch, WheelMidStrokeKeepsTheStartingBrush) {
  RetouchOn();
  Send(QEvent::MouseButtonPress, QPoint(60, 45));
  Form1->FormMouseWheel(-120);
  Form1->FormMouseWheel(-120);
  EXPECT_EQ(Form13->TrackBar1->value(), 30);
  EXPECT_EQ(RetouchBrushBitmap.Width(), 20);
  Send(QEvent::MouseButtonRelease, QPoint(60, 45));
  ExpectOutsideUnchanged(before, Dab(QPoint(60, 45)));
}

// A framed result (larger than the source both ways) takes the patch from the source shifted
// by half the size difference, at any zoom.
TEST_F(Retouch, FramedResultTakesTheSourceCentredAtZoom5) {
  LoadPanes(source, RandomPicture(4, 140, 110));
  Form1->TrackBar3->setValue(5);
  RetouchOn();
  // Picture position (60, 40) at zoom 5 % is control position (3, 2).
  Send(QEvent::MouseButtonPress, QPoint(3, 2));
  Send(QEvent::MouseButtonRelease, QPoint(3, 2));
  const TRect dab = Dab(QPoint(60, 40));
  ExpectShows(CutPatch(source, Rect(dab.Left - 10, dab.Top - 10, dab.Right - 10, dab.Bottom - 10)), dab);
}

// A dab at `at` shows, where the photo lies under the drawing (`overPhoto`), the photo's pixel
// `offset` up and left of it, and elsewhere the drawing as it was.
// `photo` is the picture the drawing lies over, the photo's pane's by default.
void ExpectDabFromThePhoto(QPoint at, TPoint offset, const TRect& overPhoto, const TBitmap& was,
                           const TBitmap& photo = Form1->Image1->Picture()) {
  const TBitmap& drawing = Form1->Image2->Picture();
  int fromPhoto = 0;
  for (int y = at.y() - 10; y < at.y() + 10; ++y)
    for (int x = at.x() - 10; x < at.x() + 10; ++x) {
      if (x < 0 || y < 0 || x >= drawing.Width() || y >= drawing.Height()) continue;
      if (x >= overPhoto.Left && x < overPhoto.Right && y >= overPhoto.Top && y < overPhoto.Bottom) {
        ASSERT_EQ(Get(drawing, x, y), Get(photo, x - offset.X, y - offset.Y)) << x << "," << y;
        ++fromPhoto;
      } else {
        ASSERT_EQ(Get(drawing, x, y), Get(was, x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(fromPhoto, 0);
}

// After a crop of the drawing or of the photo a stroke draws from the part of the photo under
// it, and undo and redo bring back where the drawing lay over the photo at the step they reach.
TEST_F(Retouch, StrokesAfterCropsAndTheirUndoDrawFromThePhotoUnderThem) {
  auto stroke = [this](QPoint at, TPoint offset, const TRect& overPhoto) {
    RetouchOn();
    const TBitmap was = Result();
    Click(at);
    // The press closed the parameters window, which stops its preview: the release waits for
    // the idle to clear the stop.
    Form1->AppIdle();
    Form1->RetouchTimerTimer();
    ASSERT_FALSE(Form1->RetouchStrokeActive);
    Form1->AppIdle();
    ExpectDabFromThePhoto(at, offset, overPhoto, was);
    Form4->Button4Click();  // retouch mode off, for the next crop
  };
  // The pictures as opened, so that undo comes back to them.
  Form1->SaveToHistory(kHistorySource);
  Form1->SaveToHistory(kHistoryResult);
  // The drawing cut to its part right of x 40 and below y 30: its (0, 0) lies over the photo's
  // (40, 30).
  Crop(Form1->Image2, {40, 30}, {119, 89});
  ASSERT_EQ(Result().Width(), 80);
  const int drawingCropped = Steps();
  // The photo cut to its part from (50, 40): the drawing's left and top ten pixels have no
  // photo under them any more and stay as they are.
  Crop(Form1->Image1, {50, 40}, {119, 89});
  ASSERT_EQ(Form1->Image1->Picture().Width(), 70);
  const int photoCropped = Steps();
  stroke({12, 15}, {10, 10}, Rect(10, 10, 80, 60));
  // Undone to the drawing's crop and redone: both crops hold again.
  while (Steps() > drawingCropped) Form1->Annuler1Click();
  Form1->Rtablir1Click();
  ASSERT_EQ(Steps(), photoCropped);
  stroke({12, 15}, {10, 10}, Rect(10, 10, 80, 60));
  // Undone to the drawing's crop: the whole photo is under the drawing again.
  while (Steps() > drawingCropped) Form1->Annuler1Click();
  stroke({30, 20}, {-40, -30}, Rect(0, 0, 80, 60));
  // Undone past it: the drawing as it was made, over the photo at the same place.
  while (Steps() > drawingCropped - 1) Form1->Annuler1Click();
  ASSERT_EQ(Result().Width(), 120);
  stroke({60, 45}, {0, 0}, Rect(0, 0, 120, 90));
}

// A resize of a framed drawing scales it by the photo's factors: the frame keeps its
// proportions, and a stroke afterwards still draws from the photo under it and leaves the
// frame as it is.
TEST_F(Retouch, ResizedFramedDrawingKeepsItsFrameForTheBrush) {
  Form4->CheckBox1->setChecked(false);  // no margin's rings to keep clear of
  // A 120 x 90 photo in a 150 x 120 drawing: 15 pixels of frame on every side.
  TBitmap framed(150, 120);
  framed.Fill(RGB(120, 70, 20));
  TCanvas(framed).Draw(15, 15, before);
  LoadPanes(source, framed);
  ASSERT_TRUE(Form1->resizesource(60, 45));
  EXPECT_EQ(Result().Width(), 75);
  EXPECT_EQ(Result().Height(), 60);
  EXPECT_EQ(h.ResultWidth, 75);
  EXPECT_EQ(h.ResultHeight, 60);
  // 7.5 pixels of frame, to even: the photo's (0, 0) under the drawing's (8, 8).
  RetouchOn();
  const TBitmap was = Result();
  Click({12, 30});
  Form1->AppIdle();
  Form1->RetouchTimerTimer();
  ASSERT_FALSE(Form1->RetouchStrokeActive);
  ExpectDabFromThePhoto({12, 30}, {8, 8}, Rect(8, 8, 68, 53), was);
}

// A click on the drawing that draws from the photo: it comes back once the stop that the
// press raised has fallen.
void ClickAndEnd(QPoint at) {
  Retouch::Click(at);
  Form1->AppIdle();
  Form1->RetouchTimerTimer();
  ASSERT_FALSE(Form1->RetouchStrokeActive);
}

// The dab at `at` shows the photo under its drawing pixels at three times or a third of the
// photo's scale: at three times the photo's pixel (x / 3, y / 3) in the middle pixel of each
// 3 x 3 block, at a third in every pixel the mean (rounded down) of the photo's 3 x 3 block
// around (3x + 1, 3y + 1). Outside the dab the drawing is as it was.
void ExpectDabAtScale(QPoint at, bool thrice, const TBitmap& was) {
  const TBitmap& photo = Form1->Image1->Picture();
  const TBitmap& drawing = Form1->Image2->Picture();
  int shown = 0;
  for (int y = 0; y < drawing.Height(); ++y)
    for (int x = 0; x < drawing.Width(); ++x) {
      if (x < at.x() - 10 || x >= at.x() + 10 || y < at.y() - 10 || y >= at.y() + 10) {
        ASSERT_EQ(Get(drawing, x, y), Get(was, x, y)) << x << "," << y;
      } else if (!thrice) {
        std::array<int, 3> mean{};
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) mean[std::size_t(c)] += Get(photo, 3 * x + i, 3 * y + j)[std::size_t(c)];
        for (int& v : mean) v /= 9;
        ASSERT_EQ(Get(drawing, x, y), mean) << x << "," << y;
        ++shown;
      } else if (x % 3 == 1 && y % 3 == 1) {
        ASSERT_EQ(Get(drawing, x, y), Get(photo, x / 3, y / 3)) << x << "," << y;
        ++shown;
      }
    }
  EXPECT_GT(shown, 0);
}

// A click at each of `points`, in retouch mode, each dab checked as ExpectDabAtScale does.
void DabsAtScale(std::initializer_list<QPoint> points, bool thrice) {
  for (QPoint at : points) {
    SCOPED_TRACE(at.x());
    Retouch::RetouchOn();
    const TBitmap was = Form1->Image2->Picture();
    ClickAndEnd(at);
    ExpectDabAtScale(at, thrice, was);
    Form4->Button4Click();  // retouch mode off
  }
}

// Painting 4 on the photo, as "Draw !" draws it, then its strokes replayed at 300 %: the
// drawing three times the photo's size. The brush then draws effect 14.
void DrawAndReplayAt300() {
  AppHost& h = AppHost::Instance();
  h.SetEffectIndex(7);
  h.AbortRender = false;
  Form1->Timer1Timer();
  ASSERT_FALSE(Strokes().StrokeList.empty());
  Form17->show();
  Form17->TrackBar1->setValue(300);
  Form17->Button1Click();
  ASSERT_EQ(Form1->Image2->Picture().Width(), 3 * Form1->Image1->Picture().Width());
  h.SetEffectIndex(14);
}

// After HD at 300 % strokes in the middle and at the corners draw from the photo under them,
// brought to the drawing's scale; the pairing comes back with the HD step when undo and redo
// reach it.
TEST_F(Retouch, StrokesOnTheHdPictureDrawFromThePhotoUnderThem) {
  const TBitmap photo = RandomPicture(41, 60, 40);
  LoadPanes(photo, photo);
  Form1->SaveToHistory(kHistorySource);
  Form1->SaveToHistory(kHistoryResult);
  ASSERT_NO_FATAL_FAILURE(DrawAndReplayAt300());
  Form1->Annuler1Click();
  ASSERT_EQ(Result().Width(), 60);
  Form1->Rtablir1Click();
  ASSERT_EQ(Result().Width(), 180);
  DabsAtScale({QPoint(90, 60), QPoint(3, 3), QPoint(176, 116)}, true);
  ClearStrokeRecords();
}

// Runs `rows` as a script with the finishing options as they are, waiting in the pause only
// as long as a render takes.
void RunScript(const std::vector<TScriptRow>& rows) {
  EventLoop::Instance().OnIdle = [] { Form1->AppIdle(); };
  Form15->PauseMs = 10;
  Form14->Script.Clear();
  for (std::size_t i = 0; i < rows.size(); ++i) Form14->Script.SetRow(int(i) + 1, rows[i]);
  Form14->SpeedButton1Click();
  Form14->Timer2Timer();
  EventLoop::Instance().OnIdle = nullptr;
  Form14->hide();
  ASSERT_FALSE(Form14->Running());
}
TScriptRow ScriptRow(int code) { return {"", "", "", "", "", "", std::to_string(code)}; }

// After a script that resizes one picture alone, a stroke draws from the photo at the scale
// between the two, also once the run has put its starting photo back: the drawing resized to a
// third, or drawn from the photo resized to three times its size.
TEST_F(Retouch, StrokeAfterAScriptResizesOnePictureDrawsFromThePhotoAtItsScale) {
  const TBitmap photo = RandomPicture(42, 120, 90);
  Form4->CheckBox1->setChecked(false);
  Form4->CheckBox4->setChecked(false);
  const struct {
    const char* script;
    std::vector<TScriptRow> rows;
    bool thrice;
  } cases[] = {
      {"Resize right image to a third", {{"", "40", "30", "", "", "", std::to_string(kScriptResizeRight)}}, false},
      {"Resize left image to three times its size, then an effect",
       {{"", "360", "270", "", "", "", std::to_string(kScriptResizeLeft)}, ScriptRow(14)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    LoadPanes(photo, before);
    ASSERT_NO_FATAL_FAILURE(RunScript(c.rows));
    ASSERT_EQ(Form1->Image1->Picture(), photo);
    ASSERT_EQ(Result().Width(), c.thrice ? 360 : 40);
    RetouchOn();
    const TBitmap was = Result();
    ClickAndEnd({20, 15});
    ExpectDabAtScale({20, 15}, c.thrice, was);
    Form4->Button4Click();
  }
}

// The script turns the drawing (and swaps the panes) and then puts back the photo it started
// from, unturned: a stroke across the drawing and one near its bottom, beyond the photo's
// height, draw from the photo's part under them, turned as the drawing is.
TEST_F(Retouch, StrokeAfterAScriptThatTurnsOrSwapsDrawsFromThePhotoTurned) {
  const TBitmap photo = RandomPicture(44, 120, 90);
  Form4->CheckBox1->setChecked(false);
  Form4->CheckBox4->setChecked(false);
  // Vintage photo: a drawing that differs from the photo everywhere the stroke may paint.
  const int vintage = 19;
  const struct {
    const char* script;
    std::vector<int> codes;
    int turns;  // quarter turns clockwise from the photo to the drawing
  } cases[] = {
      {"turned right", {vintage, kScriptRotateRight}, 1},
      {"turned left", {vintage, kScriptRotateLeft}, 3},
      {"turned twice", {vintage, kScriptRotateRight, kScriptRotateRight}, 2},
      // A swap leaves the photo in the drawing's pane; the last row draws over it again.
      {"turned, then swapped", {vintage, kScriptRotateRight, kScriptSwap, vintage}, 1},
      {"swapped, then turned", {vintage, kScriptSwap, kScriptRotateRight, vintage}, 1},
      {"swapped", {vintage, kScriptSwap, vintage}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    LoadPanes(photo, photo);
    std::vector<TScriptRow> rows;
    for (int code : c.codes) rows.push_back(ScriptRow(code));
    ASSERT_NO_FATAL_FAILURE(RunScript(rows));
    ASSERT_EQ(Form1->Image1->Picture(), photo);
    TBitmap turned = photo;
    for (int i = 0; i < c.turns; ++i) Rotate90InPlace(turned, 90);
    ASSERT_EQ(Result().Width(), turned.Width());
    h.SetEffectIndex(14);
    for (QPoint at : {QPoint(Result().Width() / 2, Result().Height() / 2), QPoint(30, Result().Height() - 8)}) {
      SCOPED_TRACE(at.y());
      RetouchOn();
      const TBitmap was = Result();
      ClickAndEnd(at);
      ExpectDabFromThePhoto(at, {0, 0}, Rect(0, 0, turned.Width(), turned.Height()), was, turned);
      Form4->Button4Click();
    }
  }
}

// A drag on the drawing from `from` to `to` that draws from the photo, ended once the stop
// that the press raised has fallen.
void DragAndEnd(QPoint from, QPoint to) {
  Retouch::Send(QEvent::MouseButtonPress, from);
  Retouch::Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Retouch::Send(QEvent::MouseButtonRelease, to);
  Form1->AppIdle();
  Form1->RetouchTimerTimer();
  ASSERT_FALSE(Form1->RetouchStrokeActive);
}

// A frame has no photo under it, whatever came before the stroke. A framed painting 4, then (or
// after HD and a swap first) a script that paints, resizes the drawing alone and frames it
// again: a stroke from the frame's top margin down into the drawing, or after R from its left
// margin across, leaves every pixel of the margin and of its two rings as it was, and paints
// every row (or column) of the drawing under the brush from the rings' inner edge on.
TEST_F(Retouch, StrokeFromTheFrameAfterAScriptKeepsTheFrameAndPaintsFromItsEdge) {
  const TBitmap photo = RandomPicture(45, 120, 90);
  Form4->CheckBox4->setChecked(false);
  struct FrameWas {
    bool on = Form4->CheckBox1->isChecked();
    int style = Form5->ListOfFrames->currentIndex(), margin = Form5->UpDown1->value();
    TColor fill = Form4->FrameFillColor;
    ~FrameWas() {
      Form4->CheckBox1->setChecked(on);
      Form5->ListOfFrames->setCurrentIndex(style);
      Form5->UpDown1->setValue(margin);
      Form4->FrameFillColor = fill;
    }
  } frameWas;
  // A solid black margin of 20: the 120 x 90 photo's drawing framed is 140 x 110.
  Form4->CheckBox1->setChecked(true);
  Form5->ListOfFrames->setCurrentIndex(0);
  Form5->UpDown1->setValue(20);
  Form4->FrameFillColor = clBlack;
  const auto hdAndSwap = [] {
    Form17->show();
    Form17->TrackBar1->setValue(200);
    Form17->Button1Click();
    ASSERT_EQ(Form1->Image2->Picture().Width(), 240);
    Form1->Swap1Click();
  };
  const struct {
    const char* steps;
    bool hd, turned;
  } cases[] = {
      {"script", false, false},
      {"HD, swap, script", true, false},
      {"HD, swap, script, R", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    LoadPanes(photo, photo);
    h.SetEffectIndex(7);
    h.AbortRender = false;
    Form1->Timer1Timer();
    ASSERT_EQ(Result().Width(), 140);
    if (c.hd) ASSERT_NO_FATAL_FAILURE(hdAndSwap());
    // The drawing 180 x 135 in a 20-pixel margin: 200 x 155, its rings at 10 and 11.
    ASSERT_NO_FATAL_FAILURE(RunScript({ScriptRow(7), {"", "180", "135", "", "", "", std::to_string(kScriptResizeRight)}}));
    ASSERT_EQ(Result().Width(), 200);
    TRect inside = Rect(12, 12, 188, 143);
    if (c.turned) {
      Form1->Rotateright1Click();
      inside = Rect(12, 12, 143, 188);
    }
    h.SetEffectIndex(14);
    RetouchOn();
    const TBitmap was = Result();
    // Down from the top margin at x 100, or across from the left margin at y 100: the brush
    // covers 90..109 across the stroke and the margin to 69 along it.
    if (c.turned) ASSERT_NO_FATAL_FAILURE(DragAndEnd({2, 100}, {60, 100}));
    else ASSERT_NO_FATAL_FAILURE(DragAndEnd({100, 2}, {100, 60}));
    int frameChanged = 0;
    for (int y = 0; y < was.Height(); ++y)
      for (int x = 0; x < was.Width(); ++x) {
        const bool isInside = x >= inside.Left && x < inside.Right && y >= inside.Top && y < inside.Bottom;
        if (!isInside && Get(Result(), x, y) != Get(was, x, y)) ++frameChanged;
      }
    EXPECT_EQ(frameChanged, 0);
    for (int along = 12; along < 70; ++along) {
      bool painted = false;
      for (int across = 90; across < 110; ++across) {
        const int x = c.turned ? along : across, y = c.turned ? across : along;
        painted = painted || Get(Result(), x, y) != Get(was, x, y);
      }
      EXPECT_TRUE(painted) << "nothing painted at " << along;
    }
    Form4->Button4Click();
    // The stroke's patch render holds the preview's mark until the program falls idle.
    Form1->AppIdle();
    ClearStrokeRecords();
  }
}

// R turns the HD picture and the photo together: strokes in the middle and at the corners
// still draw from the photo under them, at three times its scale.
TEST_F(Retouch, StrokesAfterHdAndATurnDrawFromThePhotoUnderThem) {
  const TBitmap photo = RandomPicture(41, 60, 40);
  LoadPanes(photo, photo);
  ASSERT_NO_FATAL_FAILURE(DrawAndReplayAt300());
  Form1->Rotateright1Click();
  ASSERT_EQ(Result().Width(), 120);
  ASSERT_EQ(Result().Height(), 180);
  ASSERT_EQ(Form1->Image1->Picture().Width(), 40);
  // The turned drawing is still the replay, and the status line says so with its new size.
  EXPECT_TRUE(Form1->Label1->text().endsWith("_HD - 120x180")) << Form1->Label1->text().toStdString();
  DabsAtScale({QPoint(60, 90), QPoint(3, 3), QPoint(116, 176)}, true);
  ClearStrokeRecords();
}

// L after a crop of the drawing: the drawing's (x, y) was its (79 - y, x) before the turn, over
// the photo's (119 - y, x + 30), which the turned photo holds at (x + 30, y).
TEST_F(Retouch, StrokeAfterACropAndATurnDrawsFromThePhotoUnderIt) {
  Crop(Form1->Image2, {40, 30}, {119, 89});
  ASSERT_EQ(Result().Width(), 80);
  Form1->Rotateleft1Click();
  ASSERT_EQ(Result().Width(), 60);
  ASSERT_EQ(Result().Height(), 80);
  RetouchOn();
  const TBitmap was = Result();
  ClickAndEnd({20, 40});
  ExpectDabFromThePhoto({20, 40}, {-30, 0}, Rect(0, 0, 60, 80), was);
}

// After HD at 300 % and a swap, the photo is the drawing over the HD picture at a third of its
// scale: every pixel a stroke draws shows the mean of the HD picture's 3 x 3 block under
// it. Undo and redo of the swap bring that back with its step.
TEST_F(Retouch, StrokesAfterHdAndASwapDrawFromThePictureUnderThem) {
  const TBitmap photo = RandomPicture(43, 60, 40);
  LoadPanes(photo, photo);
  ASSERT_NO_FATAL_FAILURE(DrawAndReplayAt300());
  const int hd = Steps();
  Form1->Swap1Click();
  ASSERT_EQ(Form1->Image1->Picture().Width(), 180);
  ASSERT_EQ(Result().Width(), 60);
  const int swapped = Steps();
  DabsAtScale({QPoint(30, 20), QPoint(2, 2), QPoint(57, 37)}, false);
  while (Steps() > hd) Form1->Annuler1Click();
  ASSERT_EQ(Result().Width(), 180);
  while (Steps() < swapped) Form1->Rtablir1Click();
  ASSERT_EQ(Result().Width(), 60);
  DabsAtScale({QPoint(30, 20)}, false);
  ClearStrokeRecords();
}

TEST_F(Retouch, ReleaseWhenTheEffectHasNoPatchCaseSaysSoAndChangesNothing) {
  const int missing = kEffectCount;
  ASSERT_EQ(FindPatchCase(missing), nullptr);
  h.SetEffectIndex(missing);
  RetouchOn();
  const int steps = Steps();
  Click(QPoint(60, 45));
  EXPECT_EQ(Result(), before);
  EXPECT_EQ(Steps(), steps);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0], EffectNotAvailableMessage(missing));
  EXPECT_FALSE(h.Busy);
  EXPECT_FALSE(h.PreviewBusy);
}

TEST_F(Retouch, WheelSizesTheBrushWithinItsRange) {
  struct Case {
    int from, delta, expected;
  } cases[] = {{7, 120, 5}, {5, 120, 5}, {99, 120, 94}, {197, -120, 199}, {199, -120, 199}, {99, 0, 99}};
  RetouchOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Form13->TrackBar1->setValue(c.from);
    Form1->FormMouseWheel(c.delta);
    EXPECT_EQ(Form13->TrackBar1->value(), c.expected);
    Form13->TrackBar1->setValue(c.from);
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form13->TrackBar1, &e);
    EXPECT_EQ(Form13->TrackBar1->value(), c.expected);
  }
}

TEST_F(Retouch, TipPreviewFollowsSizeAndStrength) {
  struct Case {
    int size, strength;
    QPoint corner;
    int centre, white;
  } cases[] = {{199, 100, {1, 1}, 0, 255}, {199, 5, {1, 1}, 242, 254}, {5, 100, {98, 98}, 0, 255},
               {5, 5, {98, 98}, 242, 254}};
  // The shape: black inside, white at its corners, so both ends of the strength map show.
  TBitmap tip = SolidTip();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (x < 50 && y < 50) Put(tip, x, y, 255, 255, 255);
  Form13->Image4->SetPicture(tip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size * 1000 + c.strength);
    Form13->TrackBar2->setValue(c.strength);
    Form13->TrackBar1->setValue(c.size);
    const TBitmap& preview = Form13->Image1->Picture();
    EXPECT_EQ(At(preview, c.corner.x(), c.corner.y(), 1), c.white);
    EXPECT_EQ(At(preview, c.corner.x() - 1, c.corner.y() - 1, 1), 255);
    EXPECT_EQ(At(preview, 100, 100, 1), c.centre);
  }
}

TEST_F(Retouch, CursorFollowsZoomAndIsDrawnOverThePaneWhenTooLarge) {
  RetouchOn();
  EXPECT_EQ(Form4->RetouchCursor.Width(), 17);  // zoom 100, size 20: 16 at least, plus one
  Form1->TrackBar3->setValue(200);
  EXPECT_EQ(Form4->RetouchCursor.Width(), 34);
  Form13->CheckBox1->click();
  EXPECT_EQ(Form4->RetouchCursor.Width(), 68);
  EXPECT_EQ(Form1->Image2->cursor().shape(), Qt::BitmapCursor);

  SetLargestCursorSide(64);
  Form1->ShowRetouchCursor(true);
  EXPECT_EQ(Form1->Image2->cursor().shape(), Qt::CrossCursor);
  Send(QEvent::MouseMove, QPoint(50, 50));
  auto ring = [] {
    for (QObject* o : Form1->ScrollBox2->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && w->size() == QSize(68, 68)) {
      return w;
    }
    return static_cast<QWidget*>(nullptr);
  };
  ASSERT_NE(ring(), nullptr);
  EXPECT_EQ(ring()->pos() + QPoint(34, 34), Form1->Image2->mapTo(Form1->ScrollBox2, QPoint(50, 50)));

  Form13->close();
  EXPECT_NE(Form1->Image2->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(ring(), nullptr);
}

// Near the pane's edges the pictures move while part of them lies beyond that edge.
TEST_F(Retouch, EdgeScrollingMovesOnlyWhilePartLiesBeyond) {
  LoadPanes(Gradient(1200, 900), Gradient(1200, 900));
  RetouchOn();
  const int bw = Form1->ScrollBox2->width(), bh = Form1->ScrollBox2->height();
  Form1->Image2->move(-100, -100);
  Form1->RetouchEdgeScroll(20, 20);
  EXPECT_EQ(Form1->Image2->pos(), QPoint(-100 + 11, -100 + 11));
  // The source follows, centred on the result.
  EXPECT_EQ(Form1->Image1->pos(), Form1->Image2->pos());
  Form1->RetouchEdgeScroll(bw - 10, bh - 10);
  EXPECT_EQ(Form1->Image2->pos(), QPoint(-89 - 14, -89 - 14));
  // Once the far edges are inside the pane the bottom and right edges stop.
  Form1->Image2->move(bw - 1200, bh - 900);
  Form1->RetouchEdgeScroll(bw - 10, bh - 10);
  EXPECT_EQ(Form1->Image2->pos(), QPoint(bw - 1200, bh - 900));
  // Away from the edges nothing moves.
  Form1->RetouchEdgeScroll(bw / 2, bh / 2);
  EXPECT_EQ(Form1->Image2->pos(), QPoint(bw - 1200, bh - 900));
}
}  // namespace
