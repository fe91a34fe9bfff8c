// Paintings 3, 5, 6 and 9 and cartoon 1 in the program: each previews in the parameters window
// and draws through "Draw !"'s dispatcher, recorded under its name.
#include <gtest/gtest.h>

#include "qt/window_fixture.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"

namespace {
struct Paintings : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    TBitmap photo(300, 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 300; ++x) {
        std::uint8_t* p = photo.ScanLine(y) + x * 3;
        p[0] = std::uint8_t(x / 40 * 30);
        p[1] = std::uint8_t(y / 30 * 25 + x % 7);
        p[2] = std::uint8_t(200 - x / 3);
      }
    Form1->Image1->SetPicture(photo);
    Form1->Image2->SetPicture(photo);
    Form1->SourceWidth = 300;
    Form1->SourceHeight = 240;
    ShowMainWindow();
  }
  void TearDown() override {
    Form4->hide();
    Form1->hide();
    WindowTest::TearDown();
  }
};
}  // namespace

TEST_F(Paintings, PreviewAndDrawEach) {
  for (int effect : {6, 8, 9, 17, 27}) {
    SCOPED_TRACE(effect);
    // The live preview: chosen in the list, one tick of the preview timer.
    Form4->show();
    ClearFlags();
    Form4->ListBox1->ItemIndex = EffectItem(effect);
    Form4->ListBox1Click();
    ASSERT_EQ(h.EffectIndex(), effect);
    ClearFlags();
    h.PreviewResult = TBitmap(1, 1);
    Form4->Timer1Timer();
    EXPECT_EQ(h.PreviewResult.Width(), 220);
    EXPECT_FALSE(h.Busy);  // also after cartoon 1, whose preview runs with it set
    EXPECT_FALSE(h.PreviewBusy);

    // "Draw !": the dispatcher runs the effect and records the result by name.
    Form4->hide();
    ClearFlags();
    const int before = Form1->History.HistoryCount();
    const TBitmap source = Form1->Image1->Picture();
    Form1->Timer1.SetInterval(400);
    Form1->Timer1Timer();
    EXPECT_FALSE(h.Busy);
    EXPECT_EQ(Form1->History.HistoryCount(), before + 1);
    EXPECT_EQ(Form1->Label4->text().toStdString(),
              EffectName(effect, [](int id) { return EnglishText().Text(id); }) + "   ");
    EXPECT_EQ(Form1->Image1->Picture(), source);
    EXPECT_EQ(Form1->Image2->Picture().Width(), 300);
    EXPECT_NE(Form1->Image2->Picture(), source);
  }
}
