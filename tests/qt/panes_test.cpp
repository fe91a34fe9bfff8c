#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "qt/window_fixture.h"
#include "engine/operations/colour.h"

namespace {
struct Panes : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    ShowMainWindow();
  }
  void TearDown() override {
    Form1->hide();
    WindowTest::TearDown();
  }
  static QRect Geometry(const QWidget* w) { return w->geometry(); }
};
}  // namespace

TEST_F(Panes, LayoutFollowsTheSplitterAndClampsIt) {
  struct Case {
    int width, offset, expectedOffset;
  } cases[] = {{1000, 0, 0},        {1000, 100, 100}, {1000, -100, -100}, {1000, 1000, 490},
               {1000, -1000, -490}, {1001, 0, 0},     {1001, 1000, 490},  {1001, -1000, -490}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.offset);
    Form1->resize(c.width, 700);
    Form1->SplitOffset = c.offset;
    Form1->FormResize();
    const int W = c.width, S = c.expectedOffset;
    ASSERT_EQ(Form1->width(), W);
    EXPECT_EQ(Form1->SplitOffset, S);
    EXPECT_EQ(Form1->ResizeImage->x(), W / 2 - S - 4);
    EXPECT_EQ(Form1->ScrollBox1->x(), 4);
    EXPECT_EQ(Form1->ScrollBox1->width(), W / 2 - S - 7);
    EXPECT_EQ(Form1->ScrollBox2->x(), W / 2 - S + 3);
    EXPECT_EQ(Form1->ScrollBox2->width(), W / 2 + S + W % 2 - 8);
    EXPECT_EQ(Form1->ScrollBox1->height(), Form1->ScrollBox2->height());
    EXPECT_EQ(Form1->Panel2->y(), Form1->ScrollBox1->y() + Form1->ScrollBox1->height() + 5);
    // Frames lie one pixel outside what they surround.
    EXPECT_EQ(Form1->Shape2->geometry(), Form1->ScrollBox2->geometry().adjusted(-1, -1, 1, 1));
    EXPECT_EQ(Form1->Shape4->geometry(), Form1->Panel2->geometry().adjusted(-1, -1, 1, 1));
  }
}

TEST_F(Panes, ATooNarrowWindowEndsAtTheLowerBound) {
  // Only "-silent" lifts the minimum size; a hidden window takes the size as it is.
  Form1->hide();
  Form1->setMinimumSize(0, 0);
  Form1->resize(15, 300);
  ASSERT_EQ(Form1->width(), 15);
  Form1->SplitOffset = 0;
  Form1->FormResize();
  EXPECT_EQ(Form1->SplitOffset, 3);  // 10 - 15 div 2, applied after the upper bound of -3
}

TEST_F(Panes, TheWindowKeepsItsMinimumSize) { EXPECT_EQ(Form1->minimumSize(), QSize(770, 110)); }

TEST_F(Panes, BoundImagesKeepsSmallPicturesInsideAndLargeOnesCovering) {
  struct Case {
    int box, picture, left, expected;
  } cases[] = {
      {100, 40, -5, 0}, {100, 40, 70, 60},    {100, 40, 30, 30},     // smaller: stays inside
      {100, 150, 5, 0}, {100, 150, -60, -50}, {100, 150, -20, -20},  // larger: pane covered
      {100, 100, 1, 0}, {100, 100, -1, 0},                           // equal: exactly covering
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " " << c.picture << " " << c.left);
    // The same case on both axes of both panes.
    for (QWidget* box : {Form1->ScrollBox1, Form1->ScrollBox2}) box->resize(c.box, c.box);
    for (TImage* image : {Form1->Image1, Form1->Image2}) image->setGeometry(c.left, c.left, c.picture, c.picture);
    Form1->BoundImages();
    for (TImage* image : {Form1->Image1, Form1->Image2}) EXPECT_EQ(image->pos(), QPoint(c.expected, c.expected));
  }
}

TEST_F(Panes, SplitterReleaseMovesItAndADoubleClickCentresIt) {
  const int W = Form1->width();
  Form1->SplitOffset = 0;
  Form1->FormResize();
  Form1->ResizeImageMouseUp(-60);  // dropped 60 pixels left of the splitter's left edge
  EXPECT_EQ(Form1->SplitOffset, 64);
  EXPECT_EQ(Form1->ResizeImage->x(), W / 2 - 64 - 4);
  // Double-click, then the release of its second click, wherever it lands.
  Form1->ResizeImageDblClick();
  Form1->ResizeImageMouseUp(200);
  EXPECT_EQ(Form1->SplitOffset, 0);
  EXPECT_TRUE(Form1->GuideLines1.empty() && Form1->GuideLines2.empty());
}

TEST_F(Panes, ArrowKeysSweepTheSplitterAndUpCentresIt) {
  const int W = Form1->width();
  Form1->FormKeyUp(Qt::Key_Left, false);
  EXPECT_EQ(Form1->SplitOffset, W / 2 - 10);
  const QRect right = Form1->ScrollBox2->geometry();
  // Already at the far left: the layout stays as it is.
  Form1->FormKeyUp(Qt::Key_Left, false);
  EXPECT_EQ(Form1->ScrollBox2->geometry(), right);
  Form1->FormKeyUp(Qt::Key_Right, false);
  EXPECT_EQ(Form1->SplitOffset, 10 - W / 2);
  EXPECT_EQ(Form1->ScrollBox2->width(), 10 + W % 2 - 8 + 0);
  Form1->FormKeyUp(Qt::Key_Up, false);
  EXPECT_EQ(Form1->SplitOffset, 0);
  EXPECT_TRUE(Form1->GuideLines1.empty() && Form1->GuideLines2.empty());
}

// While a menu is open its keys are the menu's alone. The platform may name the main window as
// the first receiver of such a key (while one menu of the bar gives way to the next, the
// keyboard is back with the window for a moment); the window acts only on a key it took the
// press of, out of any menu.
TEST_F(Panes, KeysOfAnOpenMenuLeaveTheSplitterAlone) {
  const int W = Form1->width();
  QMenu* edit = Form1->findChild<QMenu*>("Edit1");
  QWindow* window = Form1->windowHandle();
  ASSERT_TRUE(edit && window);
  const struct Case {
    const char* what;
    Qt::Key key;
    bool menuAtPress, menuAtRelease;
    int offset;
  } cases[] = {
      {"right arrow in an open menu", Qt::Key_Right, true, true, 100},
      {"space that picks a menu entry, released after the menu closed", Qt::Key_Space, true, false, 100},
      {"right arrow without a menu", Qt::Key_Right, false, false, 10 - W / 2},
      {"up arrow pressed before a menu opened", Qt::Key_Up, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form1->SplitOffset = 100;
    Form1->FormResize();
    if (c.menuAtPress) edit->popup(Form1->mapToGlobal(QPoint(40, 40)));
    QTest::keyPress(window, c.key);
    if (c.menuAtRelease) edit->popup(Form1->mapToGlobal(QPoint(40, 40)));
    else edit->hide();
    QTest::keyRelease(window, c.key);
    edit->hide();
    EXPECT_EQ(Form1->SplitOffset, c.offset);
  }
}

// Alt alone gives the keyboard to the menu bar, its first title marked; from then on, through
// the menus it opens and their submenus, and after Esc closes one of them, the arrows walk the
// menus and leave the splitter where it was. Once the bar lets the keyboard go (Esc), the
// arrows move the splitter again.
TEST_F(Panes, ArrowsAfterAltWalkTheMenusAndLeaveTheSplitterAlone) {
  QWindow* window = Form1->windowHandle();
  QMenuBar* bar = Form1->ActionMainMenuBar1;
  ASSERT_TRUE(window && bar);
  Form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  const QString edit = bar->actions()[1]->text(), help = bar->actions()[2]->text();
  const QString languages = Form1->findChild<QMenu*>("Changelangage1")->title();
  const int W = Form1->width();
  // A key as the user presses it; Alt as the desktop reports it alone, with its own modifier.
  auto press = [window](Qt::Key key) {
    if (key == Qt::Key_Alt) {
      QTest::keyPress(window, key, Qt::AltModifier);
      QTest::keyRelease(window, key);
    } else {
      QTest::keyClick(window, key);
    }
  };
  // The open menu's title, else the title the bar marks, else "none".
  auto marked = [bar] {
    if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) return open->title();
    return bar->activeAction() ? bar->activeAction()->text() : QString("none");
  };
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    QString marked;
    int offset;
  } cases[] = {
      {"Alt, Right", {Qt::Key_Alt, Qt::Key_Right}, edit, 100},
      {"Alt, Left", {Qt::Key_Alt, Qt::Key_Left}, help, 100},
      {"Alt, Right, Right, Esc, Esc", {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape},
       "none", 100},
      {"Alt, Left, Esc", {Qt::Key_Alt, Qt::Key_Left, Qt::Key_Escape}, "none", 100},
      {"Alt, Down, Right: the next menu opens", {Qt::Key_Alt, Qt::Key_Down, Qt::Key_Right}, edit, 100},
      {"a menu closed by Esc leaves its title marked", {Qt::Key_Alt, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Left},
       help, 100},
      {"Right into the language submenu",
       {Qt::Key_Alt, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, languages, 100},
      {"Right once the bar has let the keyboard go", {Qt::Key_Alt, Qt::Key_Escape, Qt::Key_Right}, "none",
       10 - W / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1->SplitOffset = 100;
    Form1->FormResize();
    for (Qt::Key key : c.keys) press(key);
    EXPECT_EQ(marked().toStdString(), c.marked.toStdString());
    EXPECT_EQ(Form1->SplitOffset, c.offset);
    // Esc closes whatever the keys left open, one menu at a time, then lets the bar go.
    for (int i = 0; i < 4 && marked() != "none"; ++i) press(Qt::Key_Escape);
    ASSERT_EQ(marked().toStdString(), "none");
  }
}

TEST_F(Panes, EndTogglesLongFileNamesExceptDuringARender) {
  Form1->LongFileNames = false;
  Form1->FormKeyUp(Qt::Key_End, false);
  Form1->FormKeyUp(Qt::Key_End, false);
  AppHost::Instance().Busy = true;
  Form1->FormKeyUp(Qt::Key_End, false);
  EXPECT_FALSE(Form1->LongFileNames);
  EXPECT_EQ(dialogs.Messages, (std::deque<std::string>{"Long filenames ON", "Long filenames OFF"}));
}

// The pane background: fill and hatch, then the shadow rows and columns darkened, then the two
// shadow strips blurred (which changes nothing in strips less than three pixels deep).
TEST(PaneBackground, ShadowDarkensTheRowsAndColumnsBelowAndRightOfThePicture) {
  struct Case {
    const char* name;
    bool dark, source;
    QRect picture;
  } cases[] = {
      {"depth 0, dark, source", true, true, {3, 4, 10, 34}},
      {"depth 2, light, source", false, true, {5, 2, 12, 70}},
      {"depth 2, dark, result", true, false, {5, 2, 12, 70}},
      {"partly outside the pane", true, false, {-4, -6, 30, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap base(24, 80), shadowed(24, 80);
    TForm1::DrawPaneBackground(base, c.dark, 1000, c.source, nullptr);
    TForm1::DrawPaneBackground(shadowed, c.dark, 1000, c.source, &c.picture);
    const int L = c.picture.x(), T = c.picture.y(), Wp = c.picture.width(), Hp = c.picture.height();
    const int d = Hp / 35;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 24; ++x) {
        int percent = 0;  // 0: unchanged
        for (int i = 0; i <= d; ++i) {
          const int slant = c.source ? i / 2 : 0;
          if (y == T + Hp + i && x >= L + 2 * d + slant && x < L + Wp + i + 1) percent = 5 * i - 35;
          if (x == L + Wp + i && y >= T + 2 * d + slant && y < T + Hp + i) percent = 5 * i - 35;
        }
        TBitmap pixel(1, 1);
        pixel.SetPixel(0, 0, base.Pixel(x, y));
        AdjustBrightness(pixel, percent);
        ASSERT_EQ(shadowed.Pixel(x, y), pixel.Pixel(0, 0)) << x << "," << y;
      }
  }
}

TEST(PaneBackground, StylesFillAndHatch) {
  TBitmap dark(16, 8), light(16, 8);
  TForm1::DrawPaneBackground(dark, true, 64, true, nullptr);
  TForm1::DrawPaneBackground(light, false, 64, true, nullptr);
  // Hatch lines run from (8i, 0) toward (8i - 32, 8): on row 0 at x = 0 and 8.
  EXPECT_EQ(dark.Pixel(0, 0), RGB(50, 50, 50));
  EXPECT_EQ(dark.Pixel(3, 0), RGB(44, 44, 44));
  EXPECT_EQ(light.Pixel(0, 0), RGB(154, 154, 154));  // line 0: even
  EXPECT_EQ(light.Pixel(8, 0), RGB(156, 156, 156));  // line 1: odd
  EXPECT_EQ(light.Pixel(3, 0), RGB(171, 171, 173));
}
