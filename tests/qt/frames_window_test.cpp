// The frames window: its controls by style, colours, frame numbers, the custom frame picture,
// modal showing from the parameters window, and the finishing step that frames each render.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <stdexcept>

#include "app/render/frame_step.h"
#include "common/test_pictures.h"
#include "engine/text_list.h"
#include "localisation/languages.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/memory.h"
#include "platform/qt/animated_strip.h"
#include "platform/qt/event_loop.h"
#include "qt/window_fixture.h"
#include "tools/frames_window.h"
#include "tools/text_window.h"

namespace {
// Fixture for the frames window: both panes get 60x40 random pictures (seeds 11 and 12), the
// source and result sizes are set to match, and the frame fill and line colours are set to black
// and white. The flags clearing after this drops the stop requests that the windows raised while
// they were built. TearDown hides the windows, unticks both parameter check boxes, removes the
// render hook and band painter, stores style 1 and then activates the frames window. That order
// matters because activation reads the stored style back into the list. Style picks an entry in
// the frames list.
struct FramesWindow : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    Form1->Image1->SetPicture(RandomPicture(11, 60, 40));
    Form1->Image2->SetPicture(RandomPicture(12, 60, 40));
    Form1->SourceWidth = 60;
    Form1->SourceHeight = 40;
    h.ResultWidth = 60;
    h.ResultHeight = 40;
    Form4->FrameFillColor = clBlack;
    Form4->FrameLineColor = clWhite;
    // The windows' construction raised stop requests of its own.
    ClearFlags();
  }
  void TearDown() override {
    Form5->hide();
    Form9->hide();
    Form4->hide();
    Form4->CheckBox1->setChecked(false);
    Form4->CheckBox4->setChecked(false);
    Form1->EffectMethodHook = nullptr;
    SetBandStrokePainter(nullptr);
    Form1->FrameStyleIndex = 1;
    Form5->FormActivate();
    WindowTest::TearDown();
  }
  // Choosing a list entry also stores that index as Form1->FrameStyleIndex, as the loop below
  // checks.
  void Style(int s) { Form5->ListOfFrames->setCurrentIndex(s); }
};
}  // namespace

// Each row gives, for style index 0 to 6, which optional controls must be visible: the line colour
// swatch and swap image, the realistic number, the tint number with its first slider, the panel
// gap, and the custom picture with its auto-fit box.
TEST_F(FramesWindow, ControlsShownByStyle) {
  struct Row {
    bool line, realistic, tint, panels, custom;
  } rows[7] = {{false, false, false, false, false}, {true, false, false, false, false},
               {false, true, false, false, false},  {false, false, true, false, false},
               {false, false, false, true, false},  {false, false, false, false, false},
               {false, false, false, false, true}};
  Form5->show();
  // Qt emits no change signal when an index is set to its current value, so selecting 6 first
  // makes the loop's first Style(0) a real change.
  Style(6);
  for (int s = 0; s < 7; ++s) {
    SCOPED_TRACE(s);
    Style(s);
    const Row& r = rows[s];
    EXPECT_TRUE(Form5->Shape1->isVisible());
    EXPECT_TRUE(Form5->UpDown1->isVisible());
    EXPECT_EQ(Form5->Shape2->isVisible(), r.line);
    EXPECT_EQ(Form5->Image2->isVisible(), r.line);
    EXPECT_EQ(Form5->UpDown2->isVisible(), r.realistic);
    EXPECT_EQ(Form5->UpDown3->isVisible(), r.tint);
    EXPECT_EQ(Form5->TrackBars[0]->isVisible(), r.tint);
    EXPECT_EQ(Form5->UpDown5->isVisible(), r.panels);
    EXPECT_EQ(Form5->CustomFramePicto->isVisible(), r.custom);
    EXPECT_EQ(Form5->AutoFitCheckBox->isVisible(), r.custom);
    EXPECT_FALSE(Form5->UpDown4->isVisible());
    EXPECT_EQ(Form1->FrameStyleIndex, s);
    // Every style change leaves the redraw timer at 500 ms.
    EXPECT_EQ(Form5->Timer1.Interval(), 500);
  }
  // A negative stored style shows style 0 when the window is activated.
  Form1->FrameStyleIndex = -3;
  // Activation turns the out-of-range stored value -3 into list index 0.
  Form5->FormActivate();
  EXPECT_EQ(Form5->ListOfFrames->currentIndex(), 0);
}

// Style 5 is the brush stroke style that the Finishing tests paint in bands.
TEST_F(FramesWindow, TheWheelOverTheMarginRedrawsTheBrushStrokePreviewWhenItStops) {
  Form5->show();
  Style(5);
  // Zeroing the interval first means any interval or activity seen afterwards was set by the wheel
  // event.
  Form5->Timer1.SetInterval(0);
  QWidget* box = Form5->UpDown1;
  const int margin = Form5->UpDown1->value();
  const QPointF at(box->width() / 2.0, box->height() / 2.0);
  // An angle delta of (0, 120) is one upward notch, so the margin spin box steps once.
  QWheelEvent notch(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &notch);
  EXPECT_NE(Form5->UpDown1->value(), margin);
  EXPECT_TRUE(Form5->Timer1.Active());
  // The other styles redraw at the change itself.
  Style(0);
  Form5->Timer1.SetInterval(0);
  QApplication::sendEvent(box, &notch);
  EXPECT_EQ(Form5->Timer1.Interval(), 300);
}

TEST_F(FramesWindow, ColoursSwapAndDialogs) {
  Form4->FrameFillColor = RGB(1, 2, 3);
  Form4->FrameLineColor = RGB(4, 5, 6);
  Form5->Shape1->SetColour(Form4->FrameFillColor);
  Form5->Shape2->SetColour(Form4->FrameLineColor);
  // Clicking the swap image exchanges the fill and line colours and sets the redraw timer to 50
  // ms. A second click swaps them back.
  Form5->Image2Click();
  EXPECT_EQ(Form4->FrameFillColor, RGB(4, 5, 6));
  EXPECT_EQ(Form4->FrameLineColor, RGB(1, 2, 3));
  EXPECT_EQ(Form5->Timer1.Interval(), 50);
  Form5->Image2Click();
  EXPECT_EQ(Form4->FrameFillColor, RGB(1, 2, 3));
  EXPECT_EQ(Form4->FrameLineColor, RGB(4, 5, 6));

  // Cancelled: nothing changes; chosen: the colour and its swatch.
  dialogs.Colours = {std::nullopt, RGB(200, 100, 50)};
  // The first queued colour answer is a cancel, so the fill colour and its swatch keep RGB(1, 2,
  // 3).
  Form5->Shape1MouseDown();
  EXPECT_EQ(Form4->FrameFillColor, RGB(1, 2, 3));
  EXPECT_EQ(Form5->Shape1->Colour(), RGB(1, 2, 3));
  // The second answer is accepted. It reaches the stored line colour, the swatch and the settings
  // the renderer reads. The dialog count covers both openings, the cancelled one included.
  Form5->Shape2MouseDown();
  EXPECT_EQ(Form4->FrameLineColor, RGB(200, 100, 50));
  EXPECT_EQ(Form5->Shape2->Colour(), RGB(200, 100, 50));
  EXPECT_EQ(h.FrameSettings().LineColour, RGB(200, 100, 50));
  EXPECT_EQ(dialogs.ColourDialogs, 2);
}

TEST_F(FramesWindow, FrameNumbersNameTheirListItem) {
  Style(2);
  Form5->UpDown2->setValue(7);
  EXPECT_EQ(Form5->ListOfFrames->itemText(2), "Realistic frame 7");
  Style(0);
  Style(2);
  EXPECT_EQ(Form5->ListOfFrames->currentText(), "Realistic frame 7");
  Style(3);
  // The coloured frame number is held at 5, so asking for 9 gives 5, and the list item is renamed
  // to match.
  Form5->UpDown3->setValue(9);
  EXPECT_EQ(Form5->UpDown3->value(), 5);
  EXPECT_EQ(Form5->ListOfFrames->itemText(3), "Colored frame 5");
  // The settings snapshot keeps both numbers, so the realistic 7 survives while style 3 is chosen.
  const TFrameSettings s = h.FrameSettings();
  EXPECT_EQ(s.Style, 3);
  EXPECT_EQ(s.RealisticNumber, 7);
  EXPECT_EQ(s.ColouredNumber, 5);
  // One blank before the number in every language, Russian included.
  SetLanguage("Russian");
  Style(2);
  Form5->UpDown2->setValue(3);
  EXPECT_EQ(Form5->ListOfFrames->itemText(2).toStdString(), "Реалистичная рамка 3");
  // English and frame numbers 1 are put back so that later tests see the same item names.
  SetLanguage("English");
  Form5->UpDown2->setValue(1);
  Form5->UpDown3->setValue(1);
}

TEST_F(FramesWindow, EnterInTheMarginTakesTheValueAndCloses) {
  Form5->show();
  ASSERT_TRUE(Form5->isVisible());
  // The spin box's text is edited through the QLineEdit child that Qt gives it.
  QLineEdit* edit = Form5->UpDown1->findChild<QLineEdit*>();
  edit->setText("320");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  EXPECT_FALSE(Form5->isVisible());
  EXPECT_TRUE(Form5->Closing);
  // Return both takes the typed 320 and closes the window, marking it as closing.
  EXPECT_EQ(Form5->UpDown1->value(), 320);
  Form5->UpDown1->setValue(150);
}

TEST_F(FramesWindow, CustomFramePictureIsAPngWithItsAlpha) {
  QTemporaryDir dir;
  const std::string png = dir.filePath("frame.png").toStdString(), jpg = dir.filePath("frame.jpg").toStdString();
  // The picture is 80x60 at 32 bits per pixel. The fourth byte of pixel 40 on row 30 is its alpha,
  // set to 17 so the loaded frame can be checked for kept transparency.
  TBitmap frame(80, 60, PixelFormat::pf32bit);
  frame.ScanLine(30)[40 * 4 + 3] = 17;
  WriteImageFile(png, frame);
  WriteImageFile(jpg, RandomPicture(3, 20, 20));
  const TBitmap before = Form1->TransparentFrame;

  // Two queued answers: the JPEG is rejected as not a PNG and the missing file also gives a
  // message. Neither changes the transparent frame.
  dialogs.Files = {QString::fromStdString(jpg), QString(dir.filePath("missing.png"))};
  Form5->CustomFramePictoClick();
  EXPECT_EQ(Form1->TransparentFrame, before);
  Form5->CustomFramePictoClick();
  EXPECT_EQ(Form1->TransparentFrame, before);
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_NE(dialogs.Messages[0].find("not a PNG"), std::string::npos);
  EXPECT_TRUE(Form5->isVisible());

  dialogs.Files = {QString::fromStdString(png)};
  Form5->CustomFramePictoClick();
  ASSERT_EQ(Form1->TransparentFrame.Width(), 80);
  EXPECT_EQ(Form1->TransparentFrame.ScanLine(30)[40 * 4 + 3], 17);
  // The earlier frame picture is put back for the tests that follow.
  Form1->TransparentFrame = before;
}

TEST_F(FramesWindow, FrameButtonShowsTheWindowModallyAndThenTheParameters) {
  Form4->show();
  bool modalSeen = false;
  // The timer fires inside the modal loop that Button2Click starts. It records that the frames
  // window is modal while the parameters window is hidden, then presses Button1 to end the loop.
  QTimer::singleShot(50, [&] {
    modalSeen = Form5->isVisible() && Form5->isModal() && !Form4->isVisible();
    Form5->Button1->click();
  });
  Form4->Button2Click();
  EXPECT_TRUE(modalSeen);
  // Closing with Button1 ticks the parameters window's frame box and turns framing on.
  EXPECT_TRUE(Form4->CheckBox1->isChecked());
  EXPECT_TRUE(h.FrameSettings().On);
  EXPECT_FALSE(Form5->isVisible());
  EXPECT_TRUE(Form4->isVisible());
}

TEST_F(FramesWindow, SettingsGoIntoTheControlsAndBack) {
  TSettings s;
  s.FrameStyleIndex = 5;
  s.RealisticFrame = 9;
  s.ColouredFrame = 4;
  s.SpareFrameNumber = 2;
  // The tint values sit at and inside the -255 to 255 ends, and StoreSettings must give them back
  // unchanged.
  s.TintRed = -12;
  s.TintGreen = 255;
  s.TintBlue = -255;
  s.FrameFillColor = 0x123456;
  s.FrameLineColor = 0x654321;
  // Margin and gap are loaded as text and reach the frame settings as the numbers 777 and 12.
  s.MarginText = "777";
  s.PanelGapText = "12";
  Form5->LoadSettings(s);
  EXPECT_EQ(Form4->FrameFillColor, 0x123456u);
  EXPECT_EQ(Form5->Shape2->Colour(), 0x654321u);
  const TFrameSettings f = h.FrameSettings();
  EXPECT_EQ(f.Style, 5);
  EXPECT_EQ(f.Margin, 777);
  EXPECT_EQ(f.Gap, 12);
  EXPECT_EQ(f.Tint[1], 255);
  TSettings back;
  Form5->StoreSettings(back);
  EXPECT_EQ(back.FrameStyleIndex, 5);
  EXPECT_EQ(back.RealisticFrame, 9);
  EXPECT_EQ(back.ColouredFrame, 4);
  EXPECT_EQ(back.SpareFrameNumber, 2);
  EXPECT_EQ(back.TintRed, -12);
  EXPECT_EQ(back.TintBlue, -255);
  EXPECT_EQ(back.FrameFillColor, 0x123456);
  EXPECT_EQ(back.FrameLineColor, 0x654321);
  EXPECT_EQ(back.MarginText, "777");
  EXPECT_EQ(back.PanelGapText, "12");
  // Default settings are loaded back so that later tests do not see these values.
  Form5->LoadSettings(TSettings());
}

namespace {
struct Finishing : FramesWindow {
  int Steps() const { return Form1->History.HistoryCount(); }
  // Chooses effect 1 and installs a hook that fills the result with one colour and returns
  // Finalize, so that the finishing step frames and letters it. A single timer tick then runs the
  // render.
  void RenderWith(TColor colour) {
    h.SetEffectIndex(1);
    Form1->EffectMethodHook = [this, colour](int) {
      // The hook marks the host busy, as a running render would.
      h.Busy = true;
      Form1->Image2->Picture().Fill(colour);
      return MethodEnd::Finalize;
    };
    ASSERT_FALSE(h.AbortRender);
    ASSERT_FALSE(h.PreviewBusy);
    Form1->Timer1Timer();
  }
};
}  // namespace

TEST_F(Finishing, FramedAndLetteredWithOneUndoStep) {
  Form4->CheckBox1->setChecked(true);
  Form4->CheckBox4->setChecked(true);
  Style(0);
  Form5->UpDown1->setValue(20);
  Form9->Edit1->setText("Hi");

  const int before = Steps();
  RenderWith(RGB(0, 0, 255));
  // With a 20 margin the 60x40 result grows to 80x60, and the corner holds the black fill set in
  // SetUp.
  const TBitmap& r = Form1->Image2->Picture();
  ASSERT_EQ(r.Width(), 80);
  ASSERT_EQ(r.Height(), 60);
  EXPECT_EQ(Get(r, 0, 0), (std::array<int, 3>{0, 0, 0}));
  // The text lies in the picture's bottom right (white, shadowed): something changed there.
  bool lettered = false;
  // Rows 40 to 49 and columns 40 to 69 are searched for any pixel that is no longer the rendered
  // blue.
  for (int y = 40; y < 50 && !lettered; ++y)
    for (int x = 40; x < 70; ++x)
      if (Get(r, x, y) != (std::array<int, 3>{0, 0, 255})) lettered = true;
  EXPECT_TRUE(lettered);
  EXPECT_FALSE(Form9->isVisible());
  EXPECT_FALSE(Form9->TextShown());
  // Frame and text together add a single history step.
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(h.ResultWidth, 80);
}

TEST_F(Finishing, AFailingFrameEndsTheRenderAsFailed) {
  Form4->CheckBox1->setChecked(true);
  Style(5);
  Form5->UpDown1->setValue(20);
  bool veilShown = false;
  // The band painter throws out-of-memory. While it runs it notes whether the veil image is shown
  // and the animation is running.
  SetBandStrokePainter([&](TBitmap&, TBitmap&, int, int, int, int, int) {
    veilShown = !Form1->Image7->isHidden() && !Form1->Image6->isHidden() && Form1->Image6->Running();
    throw EOutOfMemory();
  });
  const TBitmap before = Form1->Image2->Picture();
  const int steps = Steps();
  RenderWith(RGB(0, 255, 0));
  EXPECT_TRUE(veilShown);
  // After the failure the result picture and the history are both unchanged, and exactly one
  // not-enough-memory message is shown.
  EXPECT_EQ(Form1->Image2->Picture(), before);
  EXPECT_EQ(Steps(), steps);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages.front(), kNotEnoughMemoryMessage);
  EXPECT_TRUE(Form1->Image7->isHidden());
  EXPECT_FALSE(Form1->Image6->Running());
  EXPECT_FALSE(h.FinalizeRunning);
  EXPECT_FALSE(h.Busy);
}

TEST_F(Finishing, BrushStrokeBandsShowTheVeilWhileTheyPaint) {
  Form4->CheckBox1->setChecked(true);
  Style(5);
  Form5->UpDown1->setValue(0);
  int bands = 0;
  bool quiet = true;
  // Each band paints its destination white. Recording the flag on every call proves that the
  // finishing flag and the veil stay on through every band.
  SetBandStrokePainter([&](TBitmap&, TBitmap& d, int, int, int, int, int) {
    ++bands;
    quiet = quiet && h.FinalizeRunning && !Form1->Image7->isHidden();
    d.Fill(clWhite);
  });
  RenderWith(RGB(0, 255, 0));
  EXPECT_EQ(bands, 4);
  EXPECT_TRUE(quiet);
  EXPECT_TRUE(Form1->Image7->isHidden());
  EXPECT_FALSE(h.FinalizeRunning);
  // With margin 0, pixel (30, 0) lies in a painted band and turns white, while the centre (30, 20)
  // keeps the rendered green.
  EXPECT_EQ(Get(Form1->Image2->Picture(), 30, 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Get(Form1->Image2->Picture(), 30, 20), (std::array<int, 3>{0, 255, 0}));
}
