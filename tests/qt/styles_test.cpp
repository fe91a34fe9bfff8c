#include <gtest/gtest.h>

#include "engine/store/builtin_picture.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "qt/window_fixture.h"
#include "app/styles.h"
#include "platform/qt/image_control.h"
#include "parameters/parameters_window.h"
#include "tools/batch_window.h"
#include "tools/script_window.h"

namespace {
struct Styles : WindowTest {
  QTemporaryDir dir;
  void SetUp() override {
    WindowTest::SetUp();
    Form1->SettingsFile = std::filesystem::path(dir.path().toStdString()) / "Atelvion.ini";
  }
  // The style in use agrees with the number everywhere it shows.
  static void ExpectStyle(int number) {
    const WindowStyleInfo* s = FindWindowStyle(number);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Form1->SkinNumber, number);
    EXPECT_EQ(CurrentApplicationStyle(), s->name);
    EXPECT_EQ(qApp->style()->objectName(), s->name);
    EXPECT_EQ(qApp->palette().color(QPalette::Window), WindowStylePalette(number).color(QPalette::Window));
    EXPECT_EQ(Form1->Carbon1->isChecked(), number == 1);
    EXPECT_EQ(Form1->Slate1->isChecked(), number == 2);
    EXPECT_EQ(Form1->Obsidian1->isChecked(), number == 3);
    EXPECT_EQ(Form1->StyleArrow, s->arrow);
    EXPECT_EQ(Form1->StyleInnerShadow, s->innerShadow);
    EXPECT_EQ(Form1->StyleReflections[1], s->reflections[1]);
    EXPECT_EQ(Form1->DownArrow.Width(), 17);
    EXPECT_EQ(Form1->DownArrow.Height(), 19);
    EXPECT_EQ(Form1->NegativeMenuIcons, number == 1);
    // Exactly the style's own arrow, inner shadow and pair of reflections show, with pictures.
    for (int other = 1; other <= 3; ++other) {
      const WindowStyleInfo* o = FindWindowStyle(other);
      SCOPED_TRACE(o->caption);
      std::vector<TImage*> pictures = {Form4->findChild<TImage*>(o->arrow), Form4->findChild<TImage*>(o->innerShadow)};
      for (const char* r : o->reflections) pictures.push_back(Form1->findChild<TImage*>(r));
      for (TImage* p : pictures) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(!p->isHidden(), other == number);
        EXPECT_FALSE(p->Picture().Empty());
      }
    }
  }
};
}  // namespace

TEST_F(Styles, InsertCyclesFromCharcoalThroughObsidianAndSlate) {
  auto onTop = [](QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  Form1->Slate1Click();
  ExpectStyle(2);
  EXPECT_FALSE(onTop(Form14));  // only the dark Charcoal style puts the script window on top

  Form1->Carbon1Click();
  ExpectStyle(1);
  EXPECT_TRUE(onTop(Form14));
  Form4->show();
  for (int expected : {3, 2, 1}) {
    SCOPED_TRACE(expected);
    Form1->FormKeyDown(Qt::Key_Insert, false);
    ExpectStyle(expected);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form4->isVisible());
  }
  EXPECT_TRUE(onTop(Form2));
  EXPECT_TRUE(onTop(Form14));  // Slate left it as it was
  EXPECT_TRUE(Form1->ScrollBox1->acceptDrops());
  EXPECT_TRUE(dialogs.Messages.empty());
}

// During a render Insert does nothing, and a style chosen in the menu waits for the render's end.
TEST_F(Styles, DuringARenderInsertDoesNothingAndAChosenStyleWaits) {
  Form1->FirstIdle = false;
  Form1->Obsidian1Click();
  Form1->show();
  AppHost::Instance().Busy = true;
  Form1->NextWindowStyle();
  Form1->FormKeyDown(Qt::Key_Insert, false);
  Form1->Carbon1->trigger();
  ExpectStyle(3);
  Form1->AppIdle();  // the render has ended
  ExpectStyle(1);
  Form1->hide();
}

TEST_F(Styles, FirstIdleAppliesTheStoredStyle) {
  for (int number : {1, 2, 3}) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(CreateWindows({}));
    Form1->SettingsFile = std::filesystem::path(dir.path().toStdString()) / "Atelvion.ini";
    SetApplicationStyle(number == 1 ? "Obsidian" : "Charcoal Dark Slate");
    TSettings stored;
    stored.SkinNumber = number;
    ASSERT_TRUE(WriteSettings(Form1->SettingsFile, stored));
    Form1->AppIdle();
    ExpectStyle(number);
  }
}

TEST_F(Styles, AnUnknownStyleNameChangesNothing) {
  Form1->Slate1Click();
  EXPECT_FALSE(SetApplicationStyle("Windows 95"));
  EXPECT_EQ(CurrentApplicationStyle(), "Emerald Light Slate");
  EXPECT_EQ(FindWindowStyle(0), nullptr);
  EXPECT_EQ(FindWindowStyle(4), nullptr);
}

TEST_F(Styles, BuiltInPicturesOfStartUpAndStyles) {
  // Missing pictures would leave the windows with plain fallbacks; each is built in at the size
  // its window reads.
  struct Case {
    const char* file;
    int w, h;
    bool alpha;
  } cases[] = {
      {"Form1/Image1.jpg", 800, 600, false},      {"Form1/Image2.jpg", 800, 600, false},
      {"TSplashForm/Image2.png", 327, 315, false}, {"TSplashForm/Image3.png", 124, 124, true},
      {"TLoaderForm/Image1.png", 888, 111, true},  {"Form1/HAND.png", 32, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TBitmap b = BuiltinPicture(c.file, c.alpha ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    EXPECT_EQ(b.Width(), c.w);
    EXPECT_EQ(b.Height(), c.h);
  }
  for (int n : {1, 2, 3}) {
    const WindowStyleInfo* s = FindWindowStyle(n);
    EXPECT_EQ(BuiltinPicture(std::string("TForm4/") + s->innerShadow + ".png", PixelFormat::pf32bit).Width(), 220);
    for (const char* r : s->reflections)
      EXPECT_EQ(BuiltinPicture(std::string("Form1/") + r + ".png", PixelFormat::pf32bit).Height(), 24);
  }
  // The panes' pointing hand, its hot spot on the finger tip.
  QCursor hand = Form1->Image1->cursor();
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(hand.hotSpot(), QPoint(11, 1));
  EXPECT_EQ(Form1->Image2->cursor().shape(), Qt::BitmapCursor);
}

namespace {
// The contrast of two colours as the web's accessibility guidelines measure it (1 to 21).
double Contrast(QColor a, QColor b) {
  auto luminance = [](QColor c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// Coloured texts read in every style, whichever style came before: the batch window's
// "Process" keeps its maroon where the buttons are light, and the parameters window's link
// takes the link colour of the style in use.
TEST_F(Styles, ColouredTextsReadInEveryStyle) {
  for (int number : {2, 1, 3, 1, 2, 3}) {
    SCOPED_TRACE(number);
    number == 1 ? Form1->Carbon1Click() : number == 2 ? Form1->Slate1Click() : Form1->Obsidian1Click();
    const QPalette style = WindowStylePalette(number);
    Form2->Button5->ensurePolished();
    const QColor process = Form2->Button5->palette().color(QPalette::ButtonText);
    if (number == 2) {
      EXPECT_EQ(process, QColor(128, 0, 0));
    }
    EXPECT_GE(Contrast(process, style.color(QPalette::Button)), 4.5);
    EXPECT_EQ(Form2->Button5->font().bold(), true);
    Form4->Label3->ensurePolished();
    const QColor link = Form4->Label3->palette().color(QPalette::WindowText);
    EXPECT_EQ(link, style.color(QPalette::Link));
    EXPECT_GE(Contrast(link, style.color(QPalette::Window)), 4.5);
  }
}

// The script grid's pop-up menu shows its outline in every style: the border stands apart
// both from the menu's own background and from the grid it opens on.
TEST_F(Styles, TheScriptMenuHasAVisibleBorderInEveryStyle) {
  for (int number : {2, 1, 3, 1, 2, 3}) {
    SCOPED_TRACE(number);
    number == 1 ? Form1->Carbon1Click() : number == 2 ? Form1->Slate1Click() : Form1->Obsidian1Click();
    QApplication::processEvents();  // the hidden menu takes the new palette
    QMenu* menu = Form14->PopupMenu1;
    menu->ensurePolished();
    menu->adjustSize();
    const QImage shot = menu->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The left edge, at the height of the first item, beside its text.
    const int y = shot.height() / 4;
    const QColor border = shot.pixelColor(0, y), inside = shot.pixelColor(3, y);
    Form14->StringGrid1->viewport()->ensurePolished();
    const QColor grid = Form14->StringGrid1->viewport()->palette().color(QPalette::Base);
    EXPECT_GE(Contrast(border, inside), 3.0) << border.name().toStdString() << " " << inside.name().toStdString();
    EXPECT_GE(Contrast(border, grid), 3.0) << border.name().toStdString() << " " << grid.name().toStdString();
    // The same all round.
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, y), border);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0), border);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), border);
  }
}
