// The text window and the antialiased text: anchors, the preview and its exact removal, opacity,
// the fields, text left on a replaced result, OK, and the stored settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "common/test_pictures.h"
#include "engine/effects/stroke_records.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "platform/qt/event_loop.h"
#include "qt/window_fixture.h"
#include "tools/frames_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

namespace {
struct TextWindow : WindowTest {
  TBitmap original;
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    original = RandomPicture(21, 300, 200);
    LoadPanes(original, original);
    Form4->CheckBox1->setChecked(false);
    Form9->LoadSettings(TSettings());
    Form9->TrackBar1->setValue(255);
    Form9->CheckBox1->setChecked(true);
    Form9->Edit1->setText("Atelvion");
    ClearFlags();
  }
  void TearDown() override {
    Form9->close();
    Form4->CheckBox1->setChecked(false);
    Form9->LoadSettings(TSettings());
    WindowTest::TearDown();
  }
  TBitmap& Result() { return Form1->Image2->Picture(); }
  void Open() {
    Form9->show();
    ASSERT_TRUE(Form9->TextShown());
  }
  void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) EventLoop::Instance().ProcessMessages();
  }
};
}  // namespace

TEST_F(TextWindow, AnchorsWithAndWithoutAFrame) {
  Open();
  const TTextExtent e = Form9->MeasureText("Atelvion");
  ASSERT_GT(e.Width, 20);
  // Without settings: bottom right, x = W - tw - 3, y = H - th + 3.
  EXPECT_EQ(Form9->ScrollBar1->value(), 300 - e.Width - 3);
  EXPECT_EQ(Form9->ScrollBar2->value(), 200 - e.Height + 3);

  struct Case {
    int index, x, y;  // with a frame 300 wider and higher: corners 150 further in
  } cases[] = {{1, 3, 3},
               {3, 300 - e.Width - 3, 3},
               {5, (300 - e.Width) / 2, (200 - e.Height) / 2},
               {7, 3, 200 - e.Height + 3},
               {9, 300 - e.Width - 3, 200 - e.Height + 3}};
  for (bool framed : {false, true}) {
    if (framed) {
      // The framed drawing as the finishing step leaves it: 300 wider and higher, the window
      // opened on it.
      Form9->close();
      Form4->CheckBox1->setChecked(true);
      Form1->Image2->SetPicture(RandomPicture(22, 600, 500));
      h.ResultWidth = 600;
      h.ResultHeight = 500;
      Open();
      ASSERT_GE(Form9->ScrollBar1->maximum(), 600 - 3);
      ASSERT_GE(Form9->ScrollBar2->maximum(), 500 - 3);
    }
    for (const Case& c : cases) {
      Form9->ComboBox1->setCurrentIndex(c.index);
      const int in = framed ? 150 : 0;
      const int wantX = c.index == 5 ? (h.ResultWidth - e.Width) / 2 : c.x + in;
      const int wantY = c.index == 5 ? (h.ResultHeight - e.Height) / 2 : c.y + in;
      EXPECT_EQ(Form9->ScrollBar1->value(), wantX) << c.index << framed;
      EXPECT_EQ(Form9->ScrollBar2->value(), wantY) << c.index << framed;
      EXPECT_EQ(Form9->PositionIndex, c.index);
    }
  }
}

// With "Add frame" ticked, a drawing smaller than the photo on an axis (a framed drawing cut down)
// has no frame's inset there: the places keep to its edges as on an unframed drawing.
TEST_F(TextWindow, AnchorsOnADrawingSmallerThanThePhotoStayInside) {
  Form4->CheckBox1->setChecked(true);
  const struct {
    int width, height, ex, ey;  // the photo is 300 x 200
  } drawings[] = {{250, 150, 0, 0}, {360, 150, 30, 0}, {250, 260, 0, 30}};
  for (const auto& d : drawings) {
    SCOPED_TRACE(std::to_string(d.width) + " x " + std::to_string(d.height));
    Form9->close();
    Form1->Image2->SetPicture(RandomPicture(23, d.width, d.height));
    h.ResultWidth = d.width;
    h.ResultHeight = d.height;
    Open();
    const TTextExtent e = Form9->MeasureText("Atelvion");
    const int xs[3] = {d.ex + 3, (d.width - e.Width) / 2, d.width - d.ex - e.Width - 3};
    const int ys[3] = {d.ey + 3, (d.height - e.Height) / 2, d.height - d.ey - e.Height + 3};
    for (int index = 1; index <= 9; ++index) {
      Form9->ComboBox1->setCurrentIndex(index);
      EXPECT_EQ(Form9->ScrollBar1->value(), xs[(index - 1) % 3]) << index;
      EXPECT_EQ(Form9->ScrollBar2->value(), ys[(index - 1) / 3]) << index;
    }
  }
}

// The corner places keep clear of a frame by where the photo lies in the drawing, whatever made
// the drawing larger or smaller: on a framed drawing and a part cut from its middle they keep
// the frame's inset as before; on the HD picture replayed from a framed drawing, and on the
// script's enlargement of it, no frame surrounds the drawing and they stand at its corners.
// The finishing step of a new render places its text by the new drawing's frame, not by where
// the HD picture of the same size lay.
TEST_F(TextWindow, CornersKeepClearOfWhereThePhotoLiesInTheDrawing) {
  // A square photo: the HD picture at 200 % and the photo framed with a 200-pixel margin are both
  // 400 x 400, so only where the photo lies tells them apart.
  const TBitmap photo = RandomPicture(25, 200, 200);
  LoadPanes(photo, photo);
  ShowMainWindow();
  Form4->CheckBox1->setChecked(true);
  Form4->CheckBox4->setChecked(false);
  Form5->ListOfFrames->setCurrentIndex(0);
  const int margin = Form5->UpDown1->value();
  Form5->UpDown1->setValue(200);
  const TTextExtent e = Form9->MeasureText("Atelvion");
  auto draw = [this] {
    h.SetEffectIndex(7);  // painting 4
    h.AbortRender = false;
    Form1->Timer1Timer();
  };
  // "Top left" and "Bottom right" on the drawing shown, `in` pixels of frame on every side.
  auto expectCorners = [&](int size, int in) {
    ASSERT_EQ(Result().Width(), size);
    Form9->close();
    Open();
    Form9->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(Form9->ScrollBar1->value(), in + 3);
    EXPECT_EQ(Form9->ScrollBar2->value(), in + 3);
    Form9->ComboBox1->setCurrentIndex(9);
    EXPECT_EQ(Form9->ScrollBar1->value(), size - in - e.Width - 3);
    EXPECT_EQ(Form9->ScrollBar2->value(), size - in - e.Height + 3);
    Form9->close();
  };
  draw();
  {
    SCOPED_TRACE("framed");
    expectCorners(400, 100);
  }
  Form17->show();
  Form17->TrackBar1->setValue(200);
  Form17->Button1Click();
  {
    SCOPED_TRACE("HD of the framed drawing");
    expectCorners(400, 0);
  }
  Form14->resizerightimage(800, 800);
  {
    SCOPED_TRACE("HD enlarged by the script");
    expectCorners(800, 0);
  }
  Form1->Annuler1Click();
  Form4->CheckBox4->setChecked(true);  // the text written by the finishing step
  draw();
  Form4->CheckBox4->setChecked(false);
  {
    SCOPED_TRACE("the finishing step's text");
    ASSERT_EQ(Result().Width(), 400);
    EXPECT_EQ(Form9->ScrollBar1->value(), 400 - 100 - e.Width - 3);
    EXPECT_EQ(Form9->ScrollBar2->value(), 400 - 100 - e.Height + 3);
  }
  Form1->TrackBar3->setValue(100);
  Form1->CenterImages();
  Crop(Form1->Image2, {20, 20}, {379, 379});
  {
    SCOPED_TRACE("framed, then cut 20 pixels in on every side");
    expectCorners(360, 80);
  }
  Form5->UpDown1->setValue(margin);
  ClearStrokeRecords();
}

// A position of the user's own carried onto another drawing: where the text would reach beyond
// the drawing's right or bottom edge, it comes back until it lies whole inside (drawn at x - 1,
// y - 5), or starts at the edge where the drawing is too small for it; it never moves right or
// down, and a position where the text fits stays.
TEST_F(TextWindow, AUserPositionCarriedToASmallerDrawingKeepsTheTextInside) {
  const struct {
    int width, height, userX, userY;
    bool fitsX, fitsY;
  } cases[] = {
      {550, 400, 782, 300, false, true},  // a landscape drawing's x on a portrait one
      {550, 400, 520, 390, false, false},
      {300, 200, 200, 150, true, true},   // the drawing it was placed on
      {20, 12, 300, 200, false, false},   // smaller than the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.userX) + " on " + std::to_string(c.width));
    Form9->close();
    TSettings s;
    s.PositionIndex = 0;
    s.UserX = c.userX;
    s.UserY = c.userY;
    Form9->LoadSettings(s);
    Form1->Image2->SetPicture(RandomPicture(24, c.width, c.height));
    h.ResultWidth = c.width;
    h.ResultHeight = c.height;
    Open();
    const TTextExtent e = Form9->MeasureText("Atelvion");
    ASSERT_GT(e.Width, 31);  // beyond 550 from x = 520
    ASSERT_GT(e.Height, 15);  // beyond 400 from y = 390
    EXPECT_EQ(Form9->ScrollBar1->value(), c.fitsX ? c.userX : std::max(c.width - e.Width + 1, 1));
    EXPECT_EQ(Form9->ScrollBar2->value(), c.fitsY ? c.userY : std::max(c.height - e.Height + 5, 5));
    EXPECT_EQ(Form9->PositionIndex, 0);
  }
}

TEST_F(TextWindow, RightAnchorsMeasureAnItalicTextWithItsBlank) {
  Open();
  Form9->ComboBox1->setCurrentIndex(3);
  const int plain = Form9->ScrollBar1->value();
  TTextFont italic = Form9->FontDialog1;
  italic.Italic = true;
  dialogs.Fonts = {italic};
  Form9->BitBtn1Click();
  Form9->ComboBox1->setCurrentIndex(1);
  Form9->ComboBox1->setCurrentIndex(3);
  EXPECT_EQ(Form9->ScrollBar1->value(), 300 - Form9->MeasureText("Atelvion ").Width - 3);
  EXPECT_NE(Form9->ScrollBar1->value(), plain);
  // Bold italic is not "exactly italic": no blank.
  italic.Bold = true;
  dialogs.Fonts = {italic};
  Form9->BitBtn1Click();
  Form9->ComboBox1->setCurrentIndex(1);
  Form9->ComboBox1->setCurrentIndex(3);
  EXPECT_EQ(Form9->ScrollBar1->value(), 300 - Form9->MeasureText("Atelvion").Width - 3);
}

TEST(WriteAntiAlias, TouchesOnlyTheGlyphsInItsRectangle) {
  TTextFont font;
  font.Size = 14;
  font.Color = clWhite;
  const QString text = "Wgj";
  const TTextExtent e = MeasureText(font, text);
  // Where the glyphs land: the same text on black.
  TBitmap mask(120, 60);
  mask.Fill(clBlack);
  TForm1::WriteAntiAlias(mask, font, 20, 10, text);
  TBitmap b = RandomPicture(5, 120, 60);
  const TBitmap before = b;
  TForm1::WriteAntiAlias(b, font, 20, 10, text);
  int changed = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool touched = Get(mask, x, y) != (std::array<int, 3>{0, 0, 0});
      const bool inside = x >= 20 && x < 20 + e.Width + 10 && y >= 10 && y < 10 + e.Height;
      if (!touched || !inside) {
        ASSERT_EQ(Get(b, x, y), Get(before, x, y)) << x << "," << y;
      }
      changed += Get(b, x, y) != Get(before, x, y);
    }
  EXPECT_GT(changed, 20);
  // Partly outside the picture: the part on it as on a larger picture, nothing else.
  TBitmap big(200, 100);
  big.Fill(RGB(30, 60, 90));
  TBitmap small(60, 30);
  small.Fill(RGB(30, 60, 90));
  TForm1::WriteAntiAlias(big, font, 30, 25, text);
  TForm1::WriteAntiAlias(small, font, -10, -5, text);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(Get(small, x, y), Get(big, x + 40, y + 30)) << x << "," << y;
}

TEST_F(TextWindow, PreviewErasesExactlyAndOpacityBlends) {
  Open();
  EXPECT_NE(Result(), original);
  Form9->EraseText();
  EXPECT_EQ(Result(), original);
  Form9->WriteText();
  const TBitmap opaque = Result();
  // Opacity 0 leaves the picture as it was; 255 is the plain drawing.
  Form9->TrackBar1->setValue(0);
  EXPECT_EQ(Result(), original);
  Form9->TrackBar1->setValue(255);
  EXPECT_EQ(Result(), opaque);
  Form9->TrackBar1->setValue(128);
  EXPECT_NE(Result(), opaque);
  EXPECT_NE(Result(), original);
  // Closing takes the preview off.
  Form9->Button3->click();
  EXPECT_FALSE(Form9->isVisible());
  EXPECT_EQ(Result(), original);
  // A text pushed off the top-left corner is blended only where it lies on the picture.
  Open();
  Form9->TrackBar1->setValue(100);
  Form9->ScrollBar1->setValue(Form9->ScrollBar1->minimum());
  Form9->ScrollBar2->setValue(-3);
  Form9->close();
  EXPECT_EQ(Result(), original);
}

TEST_F(TextWindow, TheShadowLiesOnePixelRightAndDownAndOpacityBlendsTheRectangle) {
  Open();
  const QString text = Form9->Edit1->text();
  for (bool shadowed : {true, false}) {
    Form9->CheckBox1->setChecked(shadowed);
    Form9->TrackBar1->setValue(255);
    Form9->TrackBar1->setValue(100);
    // The text in the font's colour over a black copy one pixel right and down, then each
    // channel of the rectangle (100 × drawn + 155 × before) div 255.
    const int x = Form9->TextX, y = Form9->TextY;
    TBitmap want = original;
    TTextFont font = Form9->CanvasFont;
    font.Color = clWhite;
    if (shadowed) {
      TTextFont shadow = font;
      shadow.Color = clBlack;
      TForm1::WriteAntiAlias(want, shadow, x + 1, y + 1, text);
    }
    TForm1::WriteAntiAlias(want, font, x, y, text);
    const TBitmap& back = Form9->TextBackground;
    ASSERT_GT(back.Width(), 0);
    for (int j = std::max(y, 0); j < std::min(y + back.Height(), want.Height()); ++j)
      for (int i = std::max(x, 0) * 3; i < std::min(x + back.Width(), want.Width()) * 3; ++i) {
        std::uint8_t& d = want.ScanLine(j)[i];
        d = std::uint8_t((100 * d + 155 * back.ScanLine(j - y)[i - x * 3]) / 255);
      }
    EXPECT_EQ(Result(), want) << "shadow " << shadowed;
  }
}

TEST_F(TextWindow, FieldsTakeOnlyNumbersInRange) {
  Open();
  // Taking a field in hand makes the position user defined.
  Form9->UserDefinedPosition();
  EXPECT_EQ(Form9->PositionIndex, 0);
  EXPECT_EQ(Form9->ComboBox1->currentIndex(), 0);
  struct Case {
    QString typed;
    int want;  // the scroll bar afterwards (-1: unchanged)
  } cases[] = {{"12", 12}, {"", 0}, {"-5", -1}, {"99999999999999999999", -1}, {"1e3", -1}, {"300", 300}, {"301", -1}};
  for (const Case& c : cases) {
    const int before = Form9->ScrollBar1->value();
    Form9->Edit2->setText(c.typed);
    Form9->CoordinateChange(1);
    const int now = Form9->ScrollBar1->value();
    EXPECT_EQ(now, c.want == -1 ? before : c.want) << c.typed.toStdString();
    EXPECT_EQ(Form9->Edit2->text(), QString::number(now)) << c.typed.toStdString();
    EXPECT_EQ(Form9->UserX, now);
  }
}

TEST_F(TextWindow, LettersReachTheFieldOnceEach) {
  Open();
  Form9->Edit1->clear();
  Form9->Edit1->setFocus();
  for (Qt::Key k : {Qt::Key_R, Qt::Key_L}) {
    const QString letter = k == Qt::Key_R ? "r" : "l";
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, letter), release(QEvent::KeyRelease, k, Qt::NoModifier, letter);
    QApplication::sendEvent(Form9->Edit1, &press);
    QApplication::sendEvent(Form9->Edit1, &release);
  }
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_R, Qt::ShiftModifier, "R");
  QApplication::sendEvent(Form9->Edit1, &shifted);
  EXPECT_EQ(Form9->Edit1->text(), "rlR");
  // While the window is open the letters are not the main window's rotation shortcuts.
  EXPECT_TRUE(Form1->RotRight1->shortcut().isEmpty());
  Form9->close();
  EXPECT_EQ(Form1->RotRight1->shortcut(), QKeySequence(Qt::Key_R));
  EXPECT_EQ(Form1->Collerpressepapier1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

TEST_F(TextWindow, AReplacedResultKeepsNoStaleText) {
  // Replaced under an open window (a render, undo, crop or resize): nothing of the old
  // picture is pasted onto the new one when the window closes.
  Open();
  TBitmap fresh(300, 200);
  fresh.Fill(RGB(0, 0, 255));
  Form1->Image2->SetPicture(fresh);
  EXPECT_FALSE(Form9->TextShown());
  Form9->close();
  EXPECT_EQ(Result(), fresh);

  // The open window draws its preview again on the new result, as a fresh activation; the
  // live preview of the parameters window leaves it alone, so Cancel takes it off.
  Open();
  Form1->Image2->SetPicture(fresh);
  Wait(400);
  ASSERT_TRUE(Form9->TextShown());
  EXPECT_NE(Result(), fresh);
  Form4->show();
  h.AbortRender = false;
  Form4->Timer1Timer();
  Form4->hide();
  EXPECT_TRUE(Form9->TextShown());
  Form9->Button3->click();
  EXPECT_EQ(Result(), fresh);

  // OK on a picture replaced since the last preview: the text on the new picture, no old pixels.
  Open();
  TBitmap red(300, 200);
  red.Fill(RGB(255, 0, 0));
  Form1->Image2->SetPicture(red);
  const int steps = Form1->History.HistoryCount();
  Form9->Button1Click();
  EXPECT_FALSE(Form9->isVisible());
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 1);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const std::array<int, 3> p = Get(Result(), x, y);
      ASSERT_TRUE(p[0] >= p[1] && p[1] == p[2]) << x << "," << y;  // red, white and black only mix
    }
  EXPECT_NE(Result(), red);
}

TEST_F(TextWindow, SettingsRoundTrip) {
  TSettings s;
  s.OverlayText = "Été à Paris";
  s.PositionIndex = 0;
  s.UserX = 42;
  s.UserY = 17;
  s.FontName = "DejaVu Serif";
  s.FontSize = 20;
  s.FontStyle = {true, true, false, true};
  s.FontColor = 0x00FF80;
  Form9->LoadSettings(s);
  Form1->Image2->SetPicture(RandomPicture(2, 400, 300));
  h.ResultWidth = 400;
  h.ResultHeight = 300;
  Form9->show();
  EXPECT_EQ(Form9->ScrollBar1->value(), 42);
  EXPECT_EQ(Form9->ScrollBar2->value(), 17);
  EXPECT_EQ(Form9->CanvasFont.Size, 20);
  EXPECT_EQ(Form9->CanvasFont.Color, 0x00FF80u);
  EXPECT_TRUE(Form9->CanvasFont.Strikeout);
  TSettings back;
  Form9->StoreSettings(back);
  EXPECT_EQ(back.OverlayText, s.OverlayText);
  EXPECT_EQ(back.PositionIndex, 0);
  EXPECT_EQ(back.UserX, 42);
  EXPECT_EQ(back.UserY, 17);
  EXPECT_EQ(back.FontName, s.FontName);
  EXPECT_EQ(back.FontSize, 20);
  EXPECT_EQ(back.FontStyle, s.FontStyle);
  EXPECT_EQ(back.FontColor, 0x00FF80);
  // Without a settings file the window shows white 12-point text and stores that.
  Form9->close();
  Form9->LoadSettings(TSettings());
  TSettings fresh;
  Form9->StoreSettings(fresh);
  EXPECT_EQ(fresh.FontColor, 0xFFFFFF);
  EXPECT_EQ(fresh.FontSize, 12);
  EXPECT_EQ(fresh.PositionIndex, 9);
}

TEST_F(TextWindow, NoDrawingWhileARenderIsRequestedOrRuns) {
  Open();
  const TBitmap shown = Result();
  Form1->RequestRender(400);
  Form9->Edit1->setText("Other");
  Form9->Button1Click();
  EXPECT_EQ(Result(), shown);
  EXPECT_TRUE(Form9->isVisible());
  Form1->Timer1.SetInterval(0);
  Form9->Edit1->setText("Other text");
  EXPECT_NE(Result(), shown);
  EXPECT_TRUE(Form9->TextShown());
}
