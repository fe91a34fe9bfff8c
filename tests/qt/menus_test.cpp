// The main window's commands: the menu bar and its shortcuts, the quick picture operations and
// the toolbar's position rule.
#include <gtest/gtest.h>

#include <QMenu>

#include "qt/window_fixture.h"
#include "engine/operations/colour.h"
#include "engine/operations/histogram.h"
#include "engine/text_list.h"
#include "tools/resize_window.h"

namespace {
// Fills each pixel's three bytes from its x, y and the seed, wrapping at 256, so the two seeds
// used in SetUp give different pictures. At (0, 0) with seed 1 the first byte is 1, which the
// invert test expects to become 254.
TBitmap Pattern(int w, int h, int seed) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.ScanLine(y) + x * 3;
      p[0] = std::uint8_t(x * 13 + seed);
      p[1] = std::uint8_t(y * 29 + x);
      p[2] = std::uint8_t(seed * 7 + x * y);
    }
  return b;
}

// Every test starts with a 7 x 5 source and a 9 x 4 result of different seeds. SourceWidth and
// SourceHeight are set to the source's size because the rotation, swap and resize checks read
// them.
struct Commands : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->Image1->SetPicture(Pattern(7, 5, 1));
    Form1->Image2->SetPicture(Pattern(9, 4, 2));
    Form1->SourceWidth = 7;
    Form1->SourceHeight = 5;
    ShowMainWindow();
  }
  void TearDown() override {
    Form1->hide();
    WindowTest::TearDown();
  }
  // Pictures are compared by hash, S for the source pane and R for the result pane, taken before
  // and after each command.
  static std::uint64_t S() { return PictureHash(Form1->Image1->Picture()); }
  static std::uint64_t R() { return PictureHash(Form1->Image2->Picture()); }
};

TEST_F(Commands, MenuBarCarriesTheCommandsWithTheirShortcuts) {
  struct Row {
    QAction* action;
    int text;
    QKeySequence key;
  } rows[] = {
      {Form1->Openpicture1, 1, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {Form1->Savedrawing1, 2, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Form1->Impression1, 4, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {Form1->Quitter1, 5, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {Form1->Annuler1, 12, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {Form1->Rtablir1, 13, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
      {Form1->Intervertir1, 217, QKeySequence(Qt::Key_F12)},
      {Form1->ResizeSource1, 9, QKeySequence(Qt::CTRL | Qt::Key_R)},
      {Form1->RotRight1, 10, QKeySequence(Qt::Key_R)},
      {Form1->RotLeft1, 11, QKeySequence(Qt::Key_L)},
      {Form1->AutoContrast1, 17, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {Form1->Invert1, 236, QKeySequence(Qt::CTRL | Qt::Key_I)},
      {Form1->Dessin1, 20, QKeySequence(Qt::Key_F10)},
      {Form1->Scripting1, 208, QKeySequence(Qt::Key_F5)},
      {Form1->Onlinehelp1, 24, QKeySequence(Qt::Key_F1)},
      {Form1->Coffee1, 29, QKeySequence(Qt::Key_F2)},
  };
  // The bar must hold exactly three menus. Their actions are pooled so each row only has to appear
  // in one of them, and its label must equal the English text of the row's id.
  const QList<QAction*> menus = Form1->ActionMainMenuBar1->actions();
  ASSERT_EQ(menus.size(), 3);
  QList<QAction*> all;
  for (QAction* m : menus) all += m->menu()->actions();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.action->text().toStdString(), EnglishText().Text(r.text));
    EXPECT_EQ(r.action->shortcut(), r.key);
    EXPECT_TRUE(all.contains(r.action));
  }
  EXPECT_EQ(Form1->ActionMainMenuBar2->actions().size(), 2);
}

TEST_F(Commands, RotationsThereAndBackRestoreExactly) {
  const std::uint64_t s = S(), r = R();
  const int steps = Form1->History.HistoryCount();
  // A right turn swaps both pictures' sides: the 7 x 5 source becomes 5 x 7 and the 9 x 4 result
  // becomes 4 wide. Two turns each way bring back both hashes and leave the history count where it
  // was.
  Form1->Rotateright1Click();
  EXPECT_EQ(Form1->SourceWidth, 5);
  EXPECT_EQ(Form1->SourceHeight, 7);
  EXPECT_EQ(h.ResultWidth, 4);
  Form1->Rotateright1Click();
  Form1->Rotateleft1Click();
  Form1->Rotateleft1Click();
  EXPECT_EQ(S(), s);
  EXPECT_EQ(R(), r);
  EXPECT_EQ(Form1->SourceWidth, 7);
  EXPECT_EQ(Form1->History.HistoryCount(), steps);
  // Nothing while a render runs.
  h.Busy = true;
  Form1->Rotateright1Click();
  EXPECT_EQ(S(), s);
}

TEST_F(Commands, InvertTwiceRestoresAndRecordsFourSteps) {
  const std::uint64_t s = S(), r = R();
  const int steps = Form1->History.HistoryCount();
  Form1->Invert1Execute();
  EXPECT_NE(S(), s);
  // Inverting maps each byte to 255 minus itself, so the first byte 1 becomes 254. The second
  // invert restores the hash, and the two inverts together add four history steps.
  EXPECT_EQ(Form1->Image1->Picture().ScanLine(0)[0], 255 - 1);
  Form1->Invert1Execute();
  EXPECT_EQ(S(), s);
  EXPECT_EQ(R(), r);
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 4);
}

TEST_F(Commands, SwapExchangesPicturesAndRecordsBoth) {
  const std::uint64_t s = S(), r = R();
  const int steps = Form1->History.HistoryCount();
  // The zoom set to 200 must survive the swap. After it the source is the old 9-wide result and
  // the result is the old 7-wide source, NewImage is set, Label4 is cleared and two steps are
  // recorded.
  Form1->TrackBar3->setValue(200);
  Form1->Swap1Click();
  EXPECT_EQ(S(), r);
  EXPECT_EQ(R(), s);
  EXPECT_EQ(Form1->SourceWidth, 9);
  EXPECT_EQ(h.ResultWidth, 7);
  EXPECT_EQ(Form1->TrackBar3->value(), 200);
  EXPECT_TRUE(Form1->NewImage);
  EXPECT_TRUE(Form1->Label4->text().isEmpty());
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 2);
}

// Equalisation, local contrast, then saturation and lightness, on the source alone.
TEST_F(Commands, AutomaticContrastChangesOnlyTheSource) {
  Form1->Image1->SetPicture(Pattern(40, 30, 3));
  // The same operations are run with the first two swapped, and the hashes are required to differ,
  // so the test checks the order and not just the set of operations.
  TBitmap expected = Form1->Image1->Picture(), otherOrder = expected;
  EqualizeHistogram(expected, 0.2f);
  BoostLocalContrast(expected, expected, 20);
  BoostSaturationAndLightness(expected, expected);
  BoostLocalContrast(otherOrder, otherOrder, 20);
  EqualizeHistogram(otherOrder, 0.2f);
  BoostSaturationAndLightness(otherOrder, otherOrder);
  ASSERT_NE(PictureHash(expected), PictureHash(otherOrder));
  const std::uint64_t r = R();
  const int steps = Form1->History.HistoryCount();
  // Only the source changes: the result's hash stays, Busy is clear afterwards and exactly one
  // step is added.
  Form1->Automaticcontrast1Click();
  EXPECT_EQ(S(), PictureHash(expected));
  EXPECT_EQ(R(), r);
  EXPECT_FALSE(h.Busy);
  EXPECT_EQ(Form1->History.HistoryCount(), steps + 1);
}

TEST_F(Commands, ResizeWithOneOrLessChangesNothing) {
  const std::uint64_t s = S();
  // A target width of 1 is refused, so the hash stays.
  Form1->resizesource(1, 50);
  EXPECT_EQ(S(), s);
  Form1->resizesource(800, 600);
  // Worked: the factors 800 / 7 and 600 / 5 scale the drawing to 9 x 800 / 7 = 1028.6, rounded to
  // 1029, and 4 x 600 / 5 = 480.
  EXPECT_EQ(Form1->Image1->Picture().Width(), 800);
  // The 9 x 4 drawing of the 7 x 5 photo goes by the photo's factors, each side rounded.
  EXPECT_EQ(Form1->Image2->Picture().Width(), 1029);
  EXPECT_EQ(Form1->Image2->Picture().Height(), 480);
  EXPECT_EQ(h.Origin.X, 300);
  EXPECT_EQ(h.Origin.Y, 0);
}

// The toolbar acts on the cursor's position in the window, not on the hovered icon: the
// window's x is measured against the icons' places in the toolbar as they stand.
TEST_F(Commands, ToolbarIconIndexFollowsThePosition) {
  // left is the toolbar panel's x in the main window, and left15 is the fifteenth icon's x inside
  // the toolbar.
  const int left = Form1->Panel1->x();
  const int left15 = Form1->Icons[14]->x();  // in the toolbar
  // The first fourteen icons lie on a 38-pixel pitch from x = 5: 5 and 42 fall in icon 1, 43 in
  // icon 2, and 5 + 38 x 13 in icon 14. From the fifteenth on, the positions follow the icons
  // themselves: left15 + 1 through + 37 give 15, + 38 gives 16, + 77 gives 17, and + 115 gives 0.
  struct Row {
    int x, index;
  } rows[] = {{5, 1},           {42, 1},           {43, 2},           {5 + 38 * 13, 14}, {left15 + 1, 15},
              {left15 + 37, 15}, {left15 + 38, 16}, {left15 + 77, 17}, {left15 + 115, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_EQ(Form1->IconIndexAt(r.x), r.index);
  }

  // The greyed undo takes no press; a press during a render does nothing.
  EXPECT_FALSE(Form1->Annuler1->isEnabled());
  // Icons[4] is hidden while there is nothing to undo. The press at left + 5 + 38 x 4 + 3 lies in
  // the fifth slot and leaves the result's hash unchanged.
  EXPECT_TRUE(Form1->Icons[4]->isHidden());
  const std::uint64_t r = R();
  Form1->highlightMouseDown(left + 5 + 38 * 4 + 3, Qt::LeftButton);
  EXPECT_EQ(R(), r);
  // After an invert the icon shows. A press with Busy set leaves redo greyed, and the same press
  // once Busy is cleared undoes and enables redo.
  Form1->Invert1Execute();
  EXPECT_FALSE(Form1->Icons[4]->isHidden());
  h.Busy = true;
  Form1->highlightMouseDown(left + 5 + 38 * 4 + 3, Qt::LeftButton);
  EXPECT_FALSE(Form1->Rtablir1->isEnabled());
  h.Busy = false;
  Form1->highlightMouseDown(left + 5 + 38 * 4 + 3, Qt::LeftButton);  // now it undoes
  EXPECT_TRUE(Form1->Rtablir1->isEnabled());
}
}  // namespace
