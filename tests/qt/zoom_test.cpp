#include <gtest/gtest.h>

#include <QMouseEvent>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/scratch.h"
#include "common/test_pictures.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"
#include "qt/window_fixture.h"

namespace {
struct Zoom : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    LoadPanes(TBitmap(200, 100), TBitmap(300, 150));
    ShowMainWindow();
  }
  void TearDown() override {
    Form1->Timer3.SetInterval(0);
    Form1->AccelTimer.SetInterval(0);
    Form1->hide();
    WindowTest::TearDown();
  }
  static int Z() { return Form1->TrackBar3->value(); }
  static void SetZ(int z) { Form1->TrackBar3->setValue(z); }
  // Ticks of a held keypad key from zoom `from`.
  static std::vector<int> Hold(int from, bool in, int ticks) {
    SetZ(from);
    Form1->FormKeyDown(in ? Qt::Key_Plus : Qt::Key_Minus, true);
    std::vector<int> seen;
    for (int i = 0; i < ticks; ++i) {
      Form1->Timer3Timer();
      seen.push_back(Z());
    }
    Form1->FormKeyUp(in ? Qt::Key_Plus : Qt::Key_Minus, true);
    return seen;
  }
  static void Mouse(TImage* image, QEvent::Type type, QPoint screen, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(5, 5), QPointF(screen), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                  Qt::NoModifier);
    if (image == Form1->Image1) {
      if (type == QEvent::MouseButtonPress) Form1->Image1MouseDown(&e);
      if (type == QEvent::MouseMove) Form1->Image1MouseMove(&e);
      if (type == QEvent::MouseButtonRelease) Form1->Image1MouseUp(&e);
    } else {
      if (type == QEvent::MouseButtonPress) Form1->Image2MouseDown(&e);
      if (type == QEvent::MouseMove) Form1->Image2MouseMove(&e);
      if (type == QEvent::MouseButtonRelease) Form1->Image2MouseUp(&e);
    }
  }
};
}  // namespace

// The two panes' boxes and pictures.
static std::array<std::pair<QWidget*, TImage*>, 2> Panes() {
  return {{{Form1->ScrollBox1, Form1->Image1}, {Form1->ScrollBox2, Form1->Image2}}};
}

// Per pane, the picture's point (at the present zoom) under the box's centre.
static std::vector<QPoint> PointsUnderTheCentres() {
  std::vector<QPoint> under;
  for (auto [box, image] : Panes()) under.push_back(QPoint(box->width() / 2, box->height() / 2) - image->pos());
  return under;
}

// After a zoom by `scale`, pictures of `size` are where every zoom puts them: one that fits
// centred, a larger one keeping the point that was under the box's centre (`under`, before).
static void ExpectPlacedAsTheZoomPlaces(QSize size, const std::vector<QPoint>& under, double scale) {
  const auto panes = Panes();
  for (std::size_t i = 0; i < 2; ++i) {
    auto [box, image] = panes[i];
    ASSERT_EQ(image->size(), size);
    if (size.width() <= box->width())
      EXPECT_EQ(image->x(), box->width() / 2 - size.width() / 2);
    else
      EXPECT_NEAR(image->x() + under[i].x() * scale, box->width() / 2, 1);
    if (size.height() <= box->height())
      EXPECT_EQ(image->y(), box->height() / 2 - size.height() / 2);
    else
      EXPECT_NEAR(image->y() + under[i].y() * scale, box->height() / 2, 1);
  }
}

TEST_F(Zoom, ApplyingStretchesBothPicturesAroundTheirCentres) {
  Form1->CenterImages();
  const QPoint c1 = Form1->Image1->geometry().center(), c2 = Form1->Image2->geometry().center();
  SetZ(150);
  EXPECT_EQ(Form1->Image1->size(), QSize(300, 150));
  EXPECT_EQ(Form1->Image2->size(), QSize(450, 225));
  EXPECT_LE((Form1->Image1->geometry().center() - c1).manhattanLength(), 1);
  EXPECT_LE((Form1->Image2->geometry().center() - c2).manhattanLength(), 1);
  EXPECT_EQ(Form1->Label2->text(), "150 %");
  EXPECT_EQ(Form1->SkinEdit1->text(), "150");
}

TEST_F(Zoom, WhileRenderingOnlyTheLabelAndEditChange) {
  SetZ(100);
  AppHost::Instance().Busy = true;
  SetZ(250);
  EXPECT_EQ(Form1->Image1->size(), QSize(200, 100));
  EXPECT_EQ(Form1->Image2->size(), QSize(300, 150));
  EXPECT_EQ(Form1->Label2->text(), "250 %");
  EXPECT_EQ(Form1->SkinEdit1->text(), "250");
  // Neither the wheel nor a continuous-zoom tick changes the zoom meanwhile.
  Form1->FormMouseWheel(120);
  Form1->ZoomDirection = 3;
  Form1->Timer3Timer();
  EXPECT_EQ(Z(), 250);
}

TEST_F(Zoom, WheelStepsByTwoWithinTheBounds) {
  struct Case {
    int from, delta, expected;
  } cases[] = {{100, 120, 102},  {100, -120, 98},   {100, 0, 100}, {100, 15, 102},
               {999, 120, 1000}, {1000, 120, 1000}, {6, -120, 5},  {5, -120, 5}};
  for (const Case& c : cases) {
    SetZ(c.from);
    Form1->FormMouseWheel(c.delta);
    EXPECT_EQ(Z(), c.expected) << c.from << " " << c.delta;
  }
}

TEST_F(Zoom, KeypadZoomAcceleratesAndStartsSlowAgain) {
  EXPECT_EQ(Hold(100, true, 8), (std::vector<int>{103, 106, 109, 113, 117, 121, 126, 132}));
  EXPECT_EQ(Hold(100, false, 8), (std::vector<int>{98, 96, 94, 92, 89, 86, 83, 80}));
  EXPECT_EQ(Hold(20, false, 8), (std::vector<int>{20, 20, 20, 20, 19, 18, 17, 16}));
  EXPECT_EQ(Hold(995, true, 2), (std::vector<int>{1000, 1000}));
  EXPECT_EQ(Hold(5, false, 12).back(), 5);
  EXPECT_FALSE(Form1->KeyZoomActive);
  EXPECT_EQ(Form1->Timer3.Interval(), 0);
}

TEST_F(Zoom, KeypadRepeatsAreIgnoredWhileZooming) {
  SetZ(100);
  Form1->FormKeyDown(Qt::Key_Plus, true);
  EXPECT_EQ(Form1->Timer3.Interval(), 25);
  Form1->Timer3Timer();
  Form1->Timer3Timer();
  Form1->FormKeyDown(Qt::Key_Plus, true);   // a repeat
  Form1->FormKeyDown(Qt::Key_Minus, true);  // and the other key
  Form1->Timer3Timer();
  EXPECT_EQ(Z(), 109);
  EXPECT_EQ(Form1->ZoomDirection, 3);
  Form1->FormKeyUp(Qt::Key_Plus, true);
  // Not while rendering: the keypad neither starts a zoom then.
  AppHost::Instance().Busy = true;
  Form1->FormKeyDown(Qt::Key_Plus, true);
  EXPECT_FALSE(Form1->KeyZoomActive);
}

TEST_F(Zoom, ToolbarOperations) {
  struct Case {
    int from;
    bool in;
    int expected;
  } cases[] = {{100, false, 90},   {14, false, 14},  {15, false, 5},    {101, false, 5},
               {1000, false, 900}, {901, true, 901}, {900, true, 1000}, {5, true, 105}};
  for (const Case& c : cases) {
    SetZ(c.from);
    c.in ? Form1->ZoomStepIn() : Form1->ZoomStepOut();
    EXPECT_EQ(Z(), c.expected) << c.from << (c.in ? " in" : " out");
  }

  // Held with the left button: continuous at 10 ms; the right button only sets the direction.
  Form1->BeginContinuousZoom(3, Qt::RightButton);
  EXPECT_EQ(Form1->ZoomDirection, 3);
  EXPECT_EQ(Form1->Timer3.Interval(), 0);
  Form1->AccelTimer.SetInterval(100);
  Form1->BeginContinuousZoom(1, Qt::LeftButton);
  EXPECT_EQ(Form1->Timer3.Interval(), 10);
  EXPECT_EQ(Form1->AccelTimer.Interval(), 0);
  Form1->ZoomStep = 6;
  Form1->EndContinuousZoom();
  EXPECT_EQ(Form1->ZoomDirection, -1);
  EXPECT_EQ(Form1->ZoomStep, 1);
  EXPECT_EQ(Form1->Timer3.Interval(), 0);

  SetZ(300);
  Form1->ZoomActualSize();
  EXPECT_EQ(Z(), 100);
  EXPECT_EQ(Form1->Image1->x(), Form1->ScrollBox1->width() / 2 - 100);
}

TEST_F(Zoom, FitUsesTheWiderPane) {
  Form1->SplitOffset = 200;  // the result pane is the wider one
  Form1->FormResize();
  Form1->ZoomFit();
  const int w = Form1->PaintBox2->width(), h = Form1->PaintBox2->height();
  EXPECT_EQ(Z(), std::min(w * 100 / 300, h * 100 / 150));
  Form1->SplitOffset = -200;
  Form1->FormResize();
  Form1->ZoomFit();
  EXPECT_EQ(Z(), std::min(Form1->PaintBox1->width() * 100 / 200, Form1->PaintBox1->height() * 100 / 100));
}

TEST_F(Zoom, TypedValuesOutsideTheRangeAreRefused) {
  struct Case {
    const char* typed;
    int expected;
  } cases[] = {{"4", 100}, {"1001", 100}, {"", 100}, {"250", 250}, {"5", 5}, {"1000", 1000}, {"99999", 100}};
  for (const Case& c : cases) {
    SetZ(100);
    Form1->Label2Click();
    EXPECT_FALSE(Form1->SkinEdit1->isHidden());
    EXPECT_EQ(Form1->SkinEdit1->text(), "100");
    Form1->SkinEdit1->setText(c.typed);
    EXPECT_TRUE(Form1->SkinEdit1KeyPress(Qt::Key_Return));
    EXPECT_EQ(Z(), c.expected) << '"' << c.typed << '"';
  }
  Form1->Label2Click();
  EXPECT_TRUE(Form1->SkinEdit1KeyPress(Qt::Key_Escape));
  EXPECT_TRUE(Form1->SkinEdit1->isHidden());
  EXPECT_FALSE(Form1->SkinEdit1KeyPress(Qt::Key_7));
}

TEST_F(Zoom, DraggingEitherPictureMovesBoth) {
  Form1->CenterImages();
  const QPoint p1 = Form1->Image1->pos(), p2 = Form1->Image2->pos();
  Mouse(Form1->Image2, QEvent::MouseButtonPress, {100, 100});
  EXPECT_TRUE(Form1->Panning);
  EXPECT_FALSE(Form1->ResultHintEnabled);
  Mouse(Form1->Image2, QEvent::MouseMove, {130, 140});
  EXPECT_EQ(Form1->Image1->pos(), p1 + QPoint(30, 40));
  EXPECT_EQ(Form1->Image2->pos(), p2 + QPoint(30, 40));
  EXPECT_EQ(Form1->PanVelocityX, 60);
  EXPECT_EQ(Form1->PanVelocityY, 80);
  Mouse(Form1->Image2, QEvent::MouseButtonRelease, {130, 140});
  EXPECT_FALSE(Form1->Panning);
  EXPECT_EQ(Form1->AccelTimer.Interval(), 100);
}

TEST_F(Zoom, OnlyAFlingInBothDirectionsGlides) {
  struct Case {
    bool source;
    int dx, dy;
    bool glides;
  } cases[] = {{true, 30, 6, true},  {true, 30, 5, false},  {true, 5, 30, false},  {true, 30, -6, true},
               {false, 30, 4, true}, {false, 30, 3, false}, {false, -4, -4, true}, {false, 3, 30, false}};
  for (const Case& c : cases) {
    Form1->CenterImages();
    Form1->AccelTimer.SetInterval(0);
    TImage* image = c.source ? Form1->Image1 : Form1->Image2;
    Mouse(image, QEvent::MouseButtonPress, {300, 300});
    Mouse(image, QEvent::MouseMove, {300 + c.dx, 300 + c.dy});
    Mouse(image, QEvent::MouseButtonRelease, {300 + c.dx, 300 + c.dy});
    EXPECT_EQ(Form1->AccelTimer.Interval() == 100, c.glides) << c.source << " " << c.dx << " " << c.dy;
  }
}

TEST_F(Zoom, InertiaDecaysAndANewPressStopsIt) {
  Form1->CenterImages();
  const QPoint start = Form1->Image1->pos();
  // The test drives the ticks itself: the timer keeps its interval but never fires on its own
  // inside the ticks' message pumps (a slow machine would otherwise add ticks).
  Form1->AccelTimer.SetEnabled(false);
  Form1->PanVelocityX = 12;
  Form1->PanVelocityY = -12;
  Form1->AccelTimer.SetInterval(100);
  std::vector<int> xs;
  while (Form1->AccelTimer.Interval() != 0 && xs.size() < 50) {
    Form1->AccelTimerTimer();
    xs.push_back(Form1->Image1->x() - start.x());
  }
  EXPECT_EQ(xs, (std::vector<int>{12, 22, 30, 36, 41, 45, 48, 50, 51}));
  EXPECT_EQ(Form1->Image1->y() - start.y(), -51);
  EXPECT_EQ(Form1->PanVelocityX, 0);

  Form1->PanVelocityX = 40;
  Form1->PanVelocityY = 40;
  Form1->AccelTimer.SetInterval(100);
  const QPoint before = Form1->Image1->pos();
  Mouse(Form1->Image1, QEvent::MouseButtonPress, {10, 10});
  Form1->AccelTimerTimer();
  EXPECT_EQ(Form1->Image1->pos(), before);
  Mouse(Form1->Image1, QEvent::MouseButtonRelease, {10, 10});
  EXPECT_EQ(Form1->AccelTimer.Interval(), 100);  // still armed; the release decided nothing new
  Form1->AccelTimerTimer();
  EXPECT_EQ(Form1->Image1->pos(), before);  // with no speed left it stops where it is
  EXPECT_EQ(Form1->AccelTimer.Interval(), 0);
}

TEST_F(Zoom, FullScreenCloseClearsTheDragFlagsOnce) {
  Form1->FullScreenShown = Form1->Panning = Form1->TextDragging = true;
  Form1->Timer2.SetInterval(300);
  Form1->Timer2Timer();
  EXPECT_FALSE(Form1->FullScreenShown || Form1->Panning || Form1->TextDragging);
  EXPECT_EQ(Form1->Timer2.Interval(), 0);
}

// Every zoom path after a pan: a picture that fits its pane is centred, one that does not keeps
// the picture point that lay under the pane's centre.
TEST_F(Zoom, EveryPathCentresAFittingPictureAndKeepsThePointUnderTheCentre) {
  LoadPanes(TBitmap(1600, 1200), TBitmap(1600, 1200));
  struct Path {
    const char* name;
    std::function<void()> zoom;
  } paths[] = {
      {"typed", [] {
         Form1->Label2Click();
         Form1->SkinEdit1->setText("25");
         Form1->SkinEdit1KeyPress(Qt::Key_Return);
       }},
      {"zoom-out icon", [] { Form1->ZoomStepOut(); }},
      {"zoom-in icon", [] { Form1->ZoomStepIn(); }},
      {"wheel", [] { Form1->FormMouseWheel(120); }},
      {"keypad", [] {
         Form1->FormKeyDown(Qt::Key_Plus, true);
         Form1->Timer3Timer();
         Form1->FormKeyUp(Qt::Key_Plus, true);
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    // 100 % by the middle icon, then a diagonal drag of 250 pixels.
    Form1->ZoomActualSize();
    Mouse(Form1->Image1, QEvent::MouseButtonPress, {300, 300});
    Mouse(Form1->Image1, QEvent::MouseMove, {550, 550});
    Mouse(Form1->Image1, QEvent::MouseButtonRelease, {550, 550});
    ASSERT_EQ(Form1->AccelTimer.Interval(), 100);  // so fast a drag glides on
    ASSERT_EQ(Form1->Image1->x(), Form1->ScrollBox1->width() / 2 - 800 + 250);
    // The picture points under the panes' centres.
    const std::vector<QPoint> under = PointsUnderTheCentres();
    path.zoom();
    // The zoom ends the glide: its ticks would carry the new view off to a corner.
    EXPECT_EQ(Form1->AccelTimer.Interval(), 0);
    const int z = Z();
    ASSERT_NE(z, 100);
    ExpectPlacedAsTheZoomPlaces(QSize(1600 * z / 100, 1200 * z / 100), under, z / 100.0);
  }
}

// Ten wheel notches in and ten out bring back the very view they started from, after a drag
// and at any zoom: no rounding creeps in along the way.
TEST_F(Zoom, AWheelRoundTripComesBackToTheSameView) {
  LoadPanes(TBitmap(1600, 1200), TBitmap(1500, 1100));
  const struct Case {
    int zoom;
    QPoint drag;
  } cases[] = {{100, {137, 59}}, {100, {-211, -173}}, {37, {-3, 0}}, {250, {401, 299}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    SetZ(c.zoom);
    Form1->CenterImages();
    Mouse(Form1->Image1, QEvent::MouseButtonPress, {300, 300});
    Mouse(Form1->Image1, QEvent::MouseMove, QPoint(300, 300) + c.drag);
    Mouse(Form1->Image1, QEvent::MouseButtonRelease, QPoint(300, 300) + c.drag);
    Form1->StopInertia();
    const QRect start[] = {Form1->Image1->geometry(), Form1->Image2->geometry()};
    for (int i = 0; i < 10; ++i) Form1->FormMouseWheel(120);
    for (int i = 0; i < 10; ++i) Form1->FormMouseWheel(-120);
    ASSERT_EQ(Z(), c.zoom);
    EXPECT_EQ(Form1->Image1->geometry(), start[0]);
    EXPECT_EQ(Form1->Image2->geometry(), start[1]);
  }
}

// Opening a picture at 200 %: while the dialog is up the old pictures are back at 100 % where
// any zoom puts them (a picture that fits centred, a larger one keeping the point under the
// pane's centre), not in a corner of the pane; afterwards the pictures are centred.
TEST_F(Zoom, OpeningAtAnotherZoomPlacesThePicturesAsTheZoomDoes) {
  struct Watch : ScriptedDialogs {
    std::function<void()> atDialog;
    std::optional<QString> OpenFile(const QString& t, const QString& s, const QString& f, QWidget* w) override {
      atDialog();
      return ScriptedDialogs::OpenFile(t, s, f, w);
    }
  } watch;
  const std::string newFile = ScratchPath("zoom_open.png").string();
  WriteImageFile(newFile, Grey(900, 700, 80));
  const auto panes = Panes();
  const struct Case {
    QSize old;
    std::optional<QString> answer;
  } cases[] = {{{200, 100}, std::nullopt}, {{1600, 1200}, QString::fromStdString(newFile)}};
  SetDialogs(&watch);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old.width());
    LoadPanes(TBitmap(c.old.width(), c.old.height()), TBitmap(c.old.width(), c.old.height()));
    SetZ(100);
    Form1->CenterImages();
    SetZ(200);
    const std::vector<QPoint> under = PointsUnderTheCentres();
    bool asked = false;
    watch.atDialog = [&] {
      asked = true;
      EXPECT_EQ(Z(), 100);
      ExpectPlacedAsTheZoomPlaces(c.old, under, 0.5);
    };
    watch.Files = {c.answer};
    Form1->Openpicture1Click();
    Form4->hide();
    EXPECT_TRUE(asked);
    for (auto [box, image] : panes)
      EXPECT_EQ(image->pos(), QPoint(box->width() / 2 - image->width() / 2, box->height() / 2 - image->height() / 2));
  }
  EXPECT_EQ(Form1->SourceWidth, 900);
  SetDialogs(&dialogs);
}

// Copying the drawing at 200 % brings the panes back to 100 % the same way.
TEST_F(Zoom, CopyingAtAnotherZoomPlacesThePicturesAsTheZoomDoes) {
  LoadPanes(TBitmap(1600, 1200), TBitmap(1600, 1200));
  SetZ(100);
  Form1->CenterImages();
  SetZ(200);
  const std::vector<QPoint> under = PointsUnderTheCentres();
  Form1->Copierledessindanslepressepapier1Click();
  EXPECT_EQ(Z(), 100);
  ExpectPlacedAsTheZoomPlaces(QSize(1600, 1200), under, 0.5);
}
