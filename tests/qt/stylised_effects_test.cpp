// Paintings 3, 5, 6 and 9, the cartoons and the abstract effect in the windows: the live preview
// and "Draw !" with the real engines, and the source pane's width that the abstract effect sizes
// its shapes by.
#include <gtest/gtest.h>

#include "qt/window_fixture.h"
#include "common/test_pictures.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"

namespace {

struct StylisedEffects : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(Gradient(120, 90), Gradient(120, 90));
    ShowMainWindow();
  }
  void TearDown() override {
    Form4->hide();
    Form1->Timer1.SetInterval(0);
    Form1->TrackBar3->setValue(100);
    Form1->hide();
    WindowTest::TearDown();
  }
};

}  // namespace

// Each effect previews into the parameters window with Busy clear at the end (also the
// cartoons, whose previews run with it set), then draws and leaves one undo step named after it.
TEST_F(StylisedEffects, PreviewAndDrawRecordedByName) {
  for (int effect : {6, 8, 9, 17, 18, 27, 29}) {
    SCOPED_TRACE(effect);
    Form4->show();
    Form4->ListBox1->ItemIndex = EffectItem(effect);
    Form4->ListBox1Click();
    ASSERT_EQ(h.EffectIndex(), effect);
    ClearFlags();
    h.PreviewResult = TBitmap(1, 1);
    Form4->Timer1Timer();
    EXPECT_EQ(h.PreviewResult.Width(), 220);
    EXPECT_FALSE(h.Busy);
    EXPECT_FALSE(h.PreviewBusy);
    EXPECT_NE(PictureHash(h.PreviewResult), PictureHash(TBitmap(220, 220)));

    Form4->hide();
    ClearFlags();
    const int before = Form1->History.HistoryCount();
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->History.HistoryCount(), before + 1);
    EXPECT_FALSE(h.Busy);
    EXPECT_EQ(Form1->Image2->Picture().Width(), 120);
    EXPECT_NE(PictureHash(Form1->Image2->Picture()), PictureHash(Form1->Image1->Picture()));
    const std::string name = EffectName(effect, [](int id) { return EnglishText().Text(id); });
    EXPECT_EQ(Form1->Label4->text().toStdString(), name + "   ");
    const auto& history = Form1->History;
    EXPECT_EQ(history.ResultSnapshotCaption(std::size_t(history.ResultSnapshotTop())), name);
  }
}

TEST_F(StylisedEffects, SourcePaneWidthFollowsTheZoom) {
  Form1->TrackBar3->setValue(150);
  EXPECT_EQ(h.SourcePaneWidth(), 180);
  Form1->TrackBar3->setValue(25);
  EXPECT_EQ(h.SourcePaneWidth(), 30);
  h.ZoomTo100();
  EXPECT_EQ(h.SourcePaneWidth(), 120);
}
