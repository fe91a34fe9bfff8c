// The panes' crop tool, text dragging and the full-screen view: the kept rectangle, the crop in
// the window with its question, undo step and refusal during a render, the overlay text dragged
// across the result, the fit of a picture to the screen, and the full-screen window's clicks
// and keys.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "common/test_pictures.h"
#include "parameters/parameters_window.h"
#include "qt/window_fixture.h"
#include "tools/full_screen_window.h"
#include "tools/text_window.h"

namespace {
// Picture rectangle as {left, top, right, bottom}.
std::array<int, 4> Box(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// CropRectangle turns the press and release points into a rectangle of a 10 x 8 picture whose
// right and bottom are exclusive. Both corners are kept whatever the drag's direction, each is
// clamped to the picture, and the result is at least one pixel. Worked: (2, 3) to (5, 6) gives {2,
// 3, 6, 7}, and a press at (12, 9) clamps to the last pixel (9, 7), giving {9, 7, 10, 8}.
TEST(CropRectangle, KeepsBothCornersClippedToThePictureAndAtLeastOnePixel) {
  struct Case {
    const char* what;
    TPoint start, end;
    std::array<int, 4> kept;
  } cases[] = {
      {"forward drag", {2, 3}, {5, 6}, {2, 3, 6, 7}},
      {"backward drag", {5, 6}, {2, 3}, {2, 3, 6, 7}},
      {"one pixel backward", {4, 4}, {3, 4}, {3, 4, 5, 5}},
      {"beyond the left", {3, 3}, {-5, 3}, {0, 3, 4, 4}},
      {"beyond the right", {3, 3}, {20, 3}, {3, 3, 10, 4}},
      {"beyond the top", {3, 3}, {3, -4}, {3, 0, 4, 4}},
      {"beyond the bottom", {3, 3}, {3, 50}, {3, 3, 4, 8}},
      {"from column 0 off the left", {0, 2}, {-3, 2}, {0, 2, 1, 3}},
      {"a click", {4, 4}, {4, 4}, {4, 4, 5, 5}},
      {"a click on the last column and row", {9, 7}, {9, 7}, {9, 7, 10, 8}},
      {"a press outside", {12, 9}, {12, 9}, {9, 7, 10, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Box(TForm1::CropRectangle(c.start, c.end, 10, 8)), c.kept);
  }
}

// FullScreenFit returns x, y, width and height for the shown picture. Worked: a 600 x 400 control
// (1.5) on a 1920 x 1080 screen (about 1.78) takes the full height, so it is 1080 x 1.5 = 1620
// wide, centred at x = 150. A 1600 x 1000 control (1.6) is within 0.2 of the screen's shape and
// fills it. A 2000 x 500 control takes the full width, 480 high at y = 300. A control without area
// uses the picture's shape, and with neither having area the result is a 1080 square at x = 420.
TEST(FullScreenFit, FillsCloseShapesAndFitsOthersCentred) {
  struct Case {
    const char* what;
    QSize screen, control, picture;
    QRect place;
  } cases[] = {
      {"wide control: the full width is too high", {1920, 1080}, {600, 400}, {600, 400}, {150, 0, 1620, 1080}},
      {"shapes within 0.2 fill the screen", {1920, 1080}, {1600, 1000}, {1600, 1000}, {0, 0, 1920, 1080}},
      {"very wide control", {1920, 1080}, {2000, 500}, {2000, 500}, {0, 300, 1920, 480}},
      {"portrait control", {1920, 1080}, {300, 600}, {300, 600}, {690, 0, 540, 1080}},
      {"portrait: the full height is too wide", {1080, 1920}, {900, 1000}, {900, 1000}, {0, 361, 1080, 1198}},
      {"control without area: the picture's shape", {1920, 1080}, {0, 0}, {300, 200}, {150, 0, 1620, 1080}},
      {"nothing with area: square", {1920, 1080}, {0, 5}, {0, 0}, {420, 0, 1080, 1080}},
      {"a line of a control: at least one pixel high", {1920, 1080}, {100000, 1}, {100000, 1}, {0, 540, 1920, 1}},
  };
  // In the single-line case 1920 x 1 / 100000 falls below one pixel, so the height is held at 1
  // and centred at y = 540.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TForm1::FullScreenFit(c.screen, c.control, c.picture), c.place);
  }
}

// Each pane test starts from two different random 300 x 240 pictures shown at 100 % and centred,
// so a control point and a picture point coincide.
struct PaneTools : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(RandomPicture(7, 300, 240), RandomPicture(8, 300, 240));
    ShowMainWindow();
    Form1->TrackBar3->setValue(100);
    Form1->TrackBar3Change();
    Form1->CenterImages();
  }
  void TearDown() override {
    // TearDown closes the full-screen window, drops the loading overlay and runs Timer2Timer so
    // FullScreenShown is cleared, then disarms the crop tool.
    if (Form7->isVisible()) Form7->close();
    Form7->HideOverlay();
    Form1->Timer2Timer();
    Form1->CropMode = false;
    Form4->hide();
    Form1->hide();
    WindowTest::TearDown();
  }
  // A mouse event at control position `at` of a pane's picture.
  static void Mouse(TImage* image, QEvent::Type type, QPoint at) {
    // Builds a left-button event, with the global position taken from the control, and calls the
    // pane's handler directly. Press and move carry the left button as held, while the release
    // carries none.
    QMouseEvent e(type, QPointF(at), QPointF(image->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    const bool source = image == Form1->Image1;
    if (type == QEvent::MouseButtonPress) source ? Form1->Image1MouseDown(&e) : Form1->Image2MouseDown(&e);
    if (type == QEvent::MouseMove) source ? Form1->Image1MouseMove(&e) : Form1->Image2MouseMove(&e);
    if (type == QEvent::MouseButtonRelease) source ? Form1->Image1MouseUp(&e) : Form1->Image2MouseUp(&e);
  }
  // Copies the w x h block at (left, top) pixel by pixel, which is the picture a crop is expected
  // to leave.
  static TBitmap Part(const TBitmap& b, int left, int top, int w, int h) {
    TBitmap out(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.SetPixel(x, y, b.Pixel(left + x, top + y));
    return out;
  }
};

TEST_F(PaneTools, SourceCropWithOkCutsTheRectangleAndRecordsASourceStep) {
  const TBitmap before = Form1->Image1->Picture();
  const TBitmap result = Form1->Image2->Picture();
  const int steps = Form1->History.HistoryCount();
  Form1->SourceFileName = "photo.jpg";
  h.SourceDpi = 300;
  Form4->show();
  // At 100 % the drag from (10, 20) to (250, 230) keeps both corners: 250 - 10 + 1 = 241 by 230 -
  // 20 + 1 = 211.
  Crop(Form1->Image1, {10, 20}, {250, 230}, true);

  // Exactly one question is asked, captioned "?", and the picture is cut after it.
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_EQ(dialogs.Questions[0], "Do you wish to crop the image?");
  EXPECT_EQ(dialogs.Captions[0], "?");
  EXPECT_TRUE(Form4->isVisible());  // closed for the question, back after it
  const TBitmap& after = Form1->Image1->Picture();
  ASSERT_EQ(after.Width(), 241);
  ASSERT_EQ(after.Height(), 211);
  EXPECT_TRUE(after == Part(before, 10, 20, 241, 211));
  EXPECT_TRUE(Form1->Image2->Picture() == result);
  // The cut sets the new source size and resizes the source control to match. It is recorded as a
  // source-kind step, and Label1 shows the name, size and dpi.
  EXPECT_EQ(Form1->SourceWidth, 241);
  EXPECT_EQ(Form1->SourceHeight, 211);
  EXPECT_EQ(Form1->Image1->size(), QSize(241, 211));
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 1);
  EXPECT_EQ(Form1->History.HistoryKind(steps + 1), kHistorySource);
  EXPECT_EQ(Form1->Label1->text(), "photo.jpg - 241x211 - 300 dpi");
  EXPECT_EQ(h.Origin, (TPoint{20, 5}));
  // The parameters window's preview timer is set to 500, and the crop tool ends disarmed with no
  // marquee left.
  EXPECT_EQ(Form4->Timer1.Interval(), 500);
  EXPECT_FALSE(Form1->CropMode);
  EXPECT_FALSE(Form1->Image1->HasMarquee());
}

TEST_F(PaneTools, CancelLeavesThePictureAsItWasAndDisarms) {
  const TBitmap before = Form1->Image1->Picture();
  const int steps = Form1->History.HistoryCount();
  Form1->CropStart();
  Mouse(Form1->Image1, QEvent::MouseButtonPress, {30, 30});
  Mouse(Form1->Image1, QEvent::MouseMove, {120, 90});
  // While dragging the rectangle is shown over the picture, never drawn into it.
  EXPECT_TRUE(Form1->Image1->HasMarquee());
  EXPECT_TRUE(Form1->Image1->Picture() == before);
  // The queued false answers the question raised on release, so nothing is cut, no step is added
  // and the tool disarms.
  dialogs.Answers.push_back(false);
  Mouse(Form1->Image1, QEvent::MouseButtonRelease, {120, 90});
  EXPECT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_TRUE(Form1->Image1->Picture() == before);
  EXPECT_EQ(Form1->History.HistoryCount(), steps);
  EXPECT_FALSE(Form1->CropMode);
  EXPECT_FALSE(Form1->Image1->HasMarquee());
  // Disarmed: the next press pans.
  Mouse(Form1->Image1, QEvent::MouseButtonPress, {30, 30});
  EXPECT_TRUE(Form1->Panning);
  Mouse(Form1->Image1, QEvent::MouseButtonRelease, {30, 30});
}

TEST_F(PaneTools, ResultCropRecordsAResultStepAndLeavesTheSource) {
  const TBitmap source = Form1->Image1->Picture();
  const TBitmap before = Form1->Image2->Picture();
  const int steps = Form1->History.HistoryCount();
  // Dragged backwards past the bottom-right corner: the last column and row are kept.
  Crop(Form1->Image2, {200, 100}, {400, 300}, true);
  // The picture is 300 x 240, so the release at (400, 300) is clamped to (299, 239). From (200,
  // 100) that keeps 100 x 140, recorded as a result-kind step.
  EXPECT_TRUE(Form1->Image2->Picture() == Part(before, 200, 100, 100, 140));
  EXPECT_EQ(h.ResultWidth, 100);
  EXPECT_EQ(h.ResultHeight, 140);
  EXPECT_TRUE(Form1->Image1->Picture() == source);
  EXPECT_EQ(Form1->History.HistoryKind(steps + 1), kHistoryResult);
}

// At 33 % a 101-pixel picture is shown 33 pixels wide: a drag beyond the control still reaches
// the picture's last column, and the control's last column lies on picture column 96.
TEST_F(PaneTools, CropAtLowZoomReachesThePicturesLastColumn) {
  LoadPanes(RandomPicture(9, 101, 51), RandomPicture(10, 101, 51));
  Form1->TrackBar3->setValue(33);
  Form1->TrackBar3Change();
  ASSERT_EQ(Form1->Image1->width(), 33);
  // Row 16 likewise maps to picture row 48, so the cut is 97 x 49.
  Crop(Form1->Image1, {0, 0}, {32, 16}, true);
  EXPECT_EQ(Form1->Image1->Picture().Width(), 97);
  EXPECT_EQ(Form1->Image1->Picture().Height(), 49);
  // Reloaded at the same zoom, a press at control (5, 5) maps to picture (15, 15). The release
  // beyond the control reaches the last column and row, giving 101 - 15 by 51 - 15.
  LoadPanes(RandomPicture(9, 101, 51), RandomPicture(10, 101, 51));
  Form1->TrackBar3Change();
  Crop(Form1->Image1, {5, 5}, {60, 40}, true);
  EXPECT_EQ(Form1->Image1->Picture().Width(), 101 - 15);
  EXPECT_EQ(Form1->Image1->Picture().Height(), 51 - 15);
}

TEST_F(PaneTools, PressDuringARenderIsRefusedAndTheToolStaysArmed) {
  const TBitmap before = Form1->Image1->Picture();
  Form1->CropStart();
  {
    // While the RenderSpan lives a render counts as running. Press, move and release are all
    // refused: there is no drag and no question, and CropMode stays on for a later drag.
    TForm1::RenderSpan span(*Form1);
    Mouse(Form1->Image1, QEvent::MouseButtonPress, {10, 10});
    Mouse(Form1->Image1, QEvent::MouseMove, {50, 50});
    Mouse(Form1->Image1, QEvent::MouseButtonRelease, {50, 50});
  }
  EXPECT_FALSE(Form1->CropDragging);
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_TRUE(Form1->Image1->Picture() == before);
  EXPECT_TRUE(Form1->CropMode);
  // Requested but not yet started counts too.
  Form1->RequestRender(400);
  Mouse(Form1->Image1, QEvent::MouseButtonPress, {10, 10});
  EXPECT_FALSE(Form1->CropDragging);
  Form1->Timer1.SetInterval(0);
}

// The inside of the rectangle is shown 55 % of the way to white, with a dotted black outline.
TEST_F(PaneTools, DraggedRectangleIsShownLightenedOverThePicture) {
  // A flat grey of 100 lets each shown pixel be checked against 100, the lightened 185 or black.
  TBitmap grey(300, 240);
  grey.Fill(RGB(100, 100, 100));
  LoadPanes(grey, grey);
  Form1->TrackBar3Change();
  Form1->CropStart();
  Mouse(Form1->Image1, QEvent::MouseButtonPress, {20, 20});
  Mouse(Form1->Image1, QEvent::MouseMove, {60, 50});
  const QImage shown = Form1->Image1->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(40, 35)), QColor(185, 185, 185));  // 100 + 55 % of 155
  EXPECT_EQ(QColor(shown.pixel(80, 80)), QColor(100, 100, 100));
  // The outline runs along the rectangle's outermost pixels, in black dots.
  int dots = 0;
  // Along row 20 and row 50, each pixel from x 20 to 60 must be black or lightened, with more than
  // 20 of them black. Row 19, just outside, stays 100, and the picture itself is never drawn on.
  for (int x = 20; x <= 60; ++x) {
    const int top = qRed(shown.pixel(x, 20)), bottom = qRed(shown.pixel(x, 50));
    EXPECT_TRUE((top == 0 || top == 185) && (bottom == 0 || bottom == 185)) << x;
    dots += (top == 0) + (bottom == 0);
  }
  EXPECT_GT(dots, 20);
  EXPECT_EQ(qRed(shown.pixel(40, 19)), 100);
  EXPECT_TRUE(Form1->Image1->Picture() == grey);
  // The release is answered no, so nothing is cut.
  dialogs.Answers.push_back(false);
  Mouse(Form1->Image1, QEvent::MouseButtonRelease, {60, 50});
}

// Near the pane's edge, with the picture reaching beyond it, both pictures scroll 4 pixels.
TEST_F(PaneTools, DragNearThePanesEdgeScrollsBothPictures) {
  // A 3000 x 2000 picture at 100 % overhangs the pane, so Image1 starts with a negative x and can
  // scroll right.
  LoadPanes(TBitmap(3000, 2000), TBitmap(3000, 2000));
  Form1->TrackBar3Change();
  Form1->CenterImages();
  const QPoint p1 = Form1->Image1->pos(), p2 = Form1->Image2->pos();
  ASSERT_LT(p1.x(), 0);
  Form1->CropStart();
  const QPoint press = Form1->Image1->mapFrom(Form1->ScrollBox1, QPoint(100, 100));
  Mouse(Form1->Image1, QEvent::MouseButtonPress, press);
  // Moving to 5 pixels from the pane's left edge during a crop drag moves both controls 4 pixels
  // right together.
  Mouse(Form1->Image1, QEvent::MouseMove, Form1->Image1->mapFrom(Form1->ScrollBox1, QPoint(5, 100)));
  EXPECT_EQ(Form1->Image1->pos(), p1 + QPoint(4, 0));
  EXPECT_EQ(Form1->Image2->pos(), p2 + QPoint(4, 0));
  dialogs.Answers.push_back(false);
  Mouse(Form1->Image1, QEvent::MouseButtonRelease, Form1->Image1->mapFrom(Form1->ScrollBox1, QPoint(5, 100)));
}

TEST_F(PaneTools, DoubleClickShowsThePictureFittedUntilAClickOrKey) {
  // The full-screen window takes the primary screen's geometry. Its picture is placed by
  // FullScreenFit from the result control's size and the 300 x 240 picture, then scaled to that
  // width.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  Form1->Image2DblClick();
  ASSERT_TRUE(Form7->isVisible());
  EXPECT_TRUE(Form1->FullScreenShown);
  EXPECT_FALSE(Form1->ResultHintEnabled);
  EXPECT_EQ(Form7->geometry(), screen);
  const QRect place = TForm1::FullScreenFit(screen.size(), Form1->Image2->size(), QSize(300, 240));
  EXPECT_EQ(Form7->Image1->geometry(), place);
  EXPECT_EQ(Form7->Image1->Picture().Width(), place.width());

  struct Close {
    const char* what;
    std::function<void()> act;
  } ways[] = {
      {"a click beside the picture", [] { Form7->FormClick(); }},
      {"a click on the picture", [] { Form7->Image1Click(); }},
      {"a key",
       [] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
         QCoreApplication::sendEvent(Form7, &key);
       }},
  };
  // Each way of closing is tried after the source pane's double-click. Panning is set first to
  // show that closing clears it.
  for (const Close& way : ways) {
    SCOPED_TRACE(way.what);
    Form1->Image1DblClick();
    ASSERT_TRUE(Form7->isVisible());
    Form1->Panning = true;
    way.act();
    EXPECT_FALSE(Form7->isVisible());
    EXPECT_FALSE(Form1->Panning);
    // The flag stays up until the main window's one-shot timer.
    EXPECT_TRUE(Form1->FullScreenShown);
    // Closing arms Timer2 at 300, and one tick clears FullScreenShown and leaves the interval at
    // 0.
    EXPECT_EQ(Form1->Timer2.Interval(), 300);
    Form1->Timer2Timer();
    EXPECT_FALSE(Form1->FullScreenShown);
    EXPECT_EQ(Form1->Timer2.Interval(), 0);
  }
}

TEST_F(PaneTools, NoFullScreenDuringARenderOrInRetouchMode) {
  // Busy blocks the double-click on both panes, and RetouchMode blocks the result's, so
  // FullScreenShown stays clear.
  h.Busy = true;
  Form1->Image1DblClick();
  Form1->Image2DblClick();
  EXPECT_FALSE(Form7->isVisible());
  h.Busy = false;
  h.RetouchMode = true;
  Form1->Image2DblClick();
  EXPECT_FALSE(Form7->isVisible());
  EXPECT_FALSE(Form1->FullScreenShown);
}

TEST_F(PaneTools, LoadingOverlayIgnoresClicksAndKeys) {
  // The overlay covers the main window with the picture control hidden and the moving strip shown.
  // Clicks and keys leave it up, and hiding it stops the strip.
  Form7->ShowOverlay(Form1);
  EXPECT_EQ(Form7->geometry(), Form1->geometry());
  EXPECT_FALSE(Form7->Image1->isVisible());
  EXPECT_TRUE(Form7->Image2->isVisible());
  // The strip moves in the middle.
  EXPECT_EQ(Form7->Image2->pos(), QPoint(Form7->width() / 2 - 110, Form7->height() / 2 - 7));
  EXPECT_TRUE(Form7->Image2->Running());
  Form7->FormClick();
  Form7->FormKeyDown();
  EXPECT_TRUE(Form7->isVisible());
  // Half of what the main window shows, half white.
  const QImage veil = Form7->grab().toImage();
  const QImage under = Form7->Backdrop.toImage();
  const QColor u(under.pixel(5, 5)), v(veil.pixel(5, 5));
  // Each veil pixel is the mean of the backdrop and white, within 1 for rounding: a backdrop red
  // of 100 gives 177.
  EXPECT_NEAR(v.red(), (u.red() + 255) / 2, 1);
  Form7->HideOverlay();
  EXPECT_FALSE(Form7->isVisible());
  EXPECT_FALSE(Form7->Image2->Running());
}
// Starts from the pane setup with default text settings and "Atelvion" typed, so the text window
// draws it on the result. original keeps the result from before the text, and TearDown restores
// the defaults.
struct TextDrag : PaneTools {
  TBitmap original;
  void SetUp() override {
    PaneTools::SetUp();
    original = Form1->Image2->Picture();
    Form4->CheckBox1->setChecked(false);
    Form9->LoadSettings(TSettings());
    Form9->Edit1->setText("Atelvion");
    Form9->show();
    ASSERT_TRUE(Form9->TextShown());
  }
  void TearDown() override {
    Form9->close();
    Form9->LoadSettings(TSettings());
    PaneTools::TearDown();
  }
  static TTextExtent Size() { return Form9->MeasureText(Form9->Edit1->text()); }
  // The middle of the text rectangle on the result control at zoom z.
  static QPoint TextMiddle(int z) {
    // Adds half the text's measured size to its top-left corner, in picture pixels, and scales the
    // point by z / 100. At 200 % each picture pixel spans two control pixels.
    return {(Form9->TextX + Size().Width / 2) * z / 100, (Form9->TextY + Size().Height / 2) * z / 100};
  }
};

TEST_F(TextDrag, PressOnTheTextDragsItAndMovesCentreItOnThePointer) {
  Form1->TrackBar3->setValue(200);
  Form1->TrackBar3Change();
  // Hovering the text shows the size-all cursor.
  Mouse(Form1->Image2, QEvent::MouseMove, TextMiddle(200));
  EXPECT_EQ(Form1->Image2->cursor().shape(), Qt::SizeAllCursor);
  Mouse(Form1->Image2, QEvent::MouseMove, {2, 2});
  EXPECT_NE(Form1->Image2->cursor().shape(), Qt::SizeAllCursor);

  // A press inside the text starts a text drag instead of panning and sets ComboBox1 and
  // PositionIndex to 0. A press beside the text pans and sets ComboBox1 to 9.
  Mouse(Form1->Image2, QEvent::MouseButtonPress, TextMiddle(200));
  EXPECT_TRUE(Form1->TextDragging);
  EXPECT_FALSE(Form1->Panning);
  EXPECT_EQ(Form9->ComboBox1->currentIndex(), 0);
  EXPECT_EQ(Form9->PositionIndex, 0);

  Mouse(Form1->Image2, QEvent::MouseMove, {200, 160});  // picture pixel (100, 80)
  // Moving to (200, 160) at 200 % centres the text on picture (100, 80): each scroll bar is that
  // point minus half the text's size. The edits mirror the bars, and TextX lands one below the
  // horizontal bar.
  EXPECT_EQ(Form9->ScrollBar1->value(), 100 - Size().Width / 2);
  EXPECT_EQ(Form9->ScrollBar2->value(), 80 - Size().Height / 2);
  EXPECT_EQ(Form9->Edit2->text().toInt(), Form9->ScrollBar1->value());
  EXPECT_EQ(Form9->Edit3->text().toInt(), Form9->ScrollBar2->value());
  // Drawn at the new place.
  EXPECT_TRUE(Form9->TextShown());
  EXPECT_EQ(Form9->TextX, Form9->ScrollBar1->value() - 1);
  Mouse(Form1->Image2, QEvent::MouseButtonRelease, {200, 160});
  EXPECT_FALSE(Form1->TextDragging);
}

TEST_F(TextDrag, PressBesideTheTextPans) {
  Mouse(Form1->Image2, QEvent::MouseButtonPress, {2, 2});
  EXPECT_TRUE(Form1->Panning);
  EXPECT_FALSE(Form1->TextDragging);
  EXPECT_EQ(Form9->ComboBox1->currentIndex(), 9);
  Mouse(Form1->Image2, QEvent::MouseButtonRelease, {2, 2});
}

// A crop of the result cuts the drawing, not the text still waiting for OK.
TEST_F(TextDrag, ResultCropLeavesTheUnconfirmedTextBehind) {
  // The result already differs from original because the text is drawn on it. The crop from (150,
  // 100) to (299, 239) keeps 150 x 140, and once the window closes the result equals that block of
  // original with no text.
  ASSERT_FALSE(Form1->Image2->Picture() == original);
  Crop(Form1->Image2, {150, 100}, {299, 239}, true);
  // The window may have put its text on the new result already; closing takes it off.
  Form9->close();
  EXPECT_TRUE(Form1->Image2->Picture() == Part(original, 150, 100, 150, 140));
}
}  // namespace
