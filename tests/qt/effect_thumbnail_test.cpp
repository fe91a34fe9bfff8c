// The thumbnail popup beside the effect list: shown only when the settings ask for it, placed
// beside the list at the pointer's height, the highlighted item's picture, and the fade-in.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "parameters/effect_thumbnail_window.h"
#include "parameters/parameters_window.h"
#include "qt/window_fixture.h"

namespace {

struct ThumbnailPopup : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->Settings.ShowPreview = true;
    Form4->ListBox1->ItemIndex = Form4->ListBox1->HotItem = 1;
    // Where the screen has room for the sample on the list's right.
    Form4->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    Form4->show();
  }
  void TearDown() override {
    Form4->CloseList();
    Form4->hide();
    Form1->Settings.ShowPreview = true;
    WindowTest::TearDown();
  }
  // The list as it is drawn with item `hot` highlighted.
  static void Highlight(int hot) {
    Form4->ListBox1->HotItem = hot;
    Form4->ListBox1DrawItem();
  }
};

TEST_F(ThumbnailPopup, ShownWithTheListOnlyWhenTheSettingsAskForIt) {
  Form1->Settings.ShowPreview = false;
  Form4->OpenList();
  EXPECT_TRUE(Form4->ListBox1->isVisible());
  EXPECT_FALSE(Form16->isVisible());
  Form4->CloseList();

  Form1->Settings.ShowPreview = true;
  Form4->OpenList();
  EXPECT_TRUE(Form16->isVisible());
  EXPECT_EQ(Form16->x(), Form4->x() + Form4->ListBox1->x() + Form4->ListBox1->width() + 10);
  EXPECT_EQ(Form16->width(), 201);
  EXPECT_EQ(Form16->Image1->geometry(), QRect(3, 3, 195, 195));
  // Leaving the list, Esc or a choice close both.
  Form4->CloseList();
  EXPECT_FALSE(Form16->isVisible());
}

TEST_F(ThumbnailPopup, ShowsTheHighlightedItemsSampleAndNoneForAHeader) {
  ASSERT_EQ(Form16->ImageList1.size(), 30u);
  Form4->OpenList();
  const struct {
    int item, thumbnail;
  } cases[] = {{1, 0}, {17, 14}, {35, 29}, {21, -1}};
  for (const auto& c : cases) {
    Highlight(c.item);
    EXPECT_EQ(Form16->ShownThumbnail(), c.thumbnail) << c.item;
    if (c.thumbnail >= 0) EXPECT_TRUE(Form16->Image1->Picture() == Form16->ImageList1[std::size_t(c.thumbnail)]);
    else EXPECT_TRUE(Form16->Image1->Picture().Empty());
  }
}

TEST_F(ThumbnailPopup, FadesInAfterADelayAndEveryHideStartsAgain) {
  Form4->OpenList();
  EXPECT_EQ(Form16->Alpha, 0);
  EXPECT_TRUE(Form16->Timer1.Enabled());
  EXPECT_EQ(Form16->Timer1.Interval(), 750);
  for (int step = 1; step <= 45; ++step) {
    Form16->Timer1Timer();
    EXPECT_EQ(Form16->Timer1.Interval(), 30);
  }
  EXPECT_EQ(Form16->Alpha, 225);
  EXPECT_NEAR(Form16->windowOpacity(), 225 / 255.0, 0.01);
  Form16->Timer1Timer();
  EXPECT_FALSE(Form16->Timer1.Enabled());
  EXPECT_EQ(Form16->Timer1.Interval(), 750);

  Form4->CloseList();
  EXPECT_EQ(Form16->Alpha, 0);
  EXPECT_EQ(Form16->Timer1.Interval(), 750);
  Form4->OpenList();
  EXPECT_EQ(Form16->Alpha, 0);
  EXPECT_TRUE(Form16->Timer1.Enabled());
}

}  // namespace
